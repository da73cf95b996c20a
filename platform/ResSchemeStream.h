#pragma once
#include <string_view>

#include <gio/gio.h>

// The stream a res document is served through: it reads bytes that stay in memory for the
// whole run (the executable's own data) in place, and GIO cannot poll it. WebKit then reads
// it in GIO's worker threads, a chunk at a time, and shows the document as it comes in; a
// pollable memory stream is read on the main loop, and a large document appeared only once
// the whole of it had been read.
class ResSchemeStream {
public:
    // A new stream (a full reference) over the bytes, which must outlive it.
    static GInputStream* create(std::string_view bytes);
    // A new stream over the bytes, holding a reference to them for as long as it lives
    // (a compressed file's bytes are decompressed for each request).
    static GInputStream* create(GBytes* bytes);
};
