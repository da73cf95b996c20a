/*
 * A GInputStream over bytes in memory that are never copied as a whole, only chunk by chunk into
 * the reader's buffer. Reads and skips both move one position through take(), and the end is
 * reported as a count of 0. The stream either borrows its bytes or, when made from GBytes, holds a
 * reference that finalize() drops.
 */
#include "platform/ResSchemeStream.h"

#include <algorithm>
#include <cstring>

namespace {
// One read or skip at a time (GIO refuses a second pending operation), so the position needs
// no lock although the reads run in worker threads.
struct BookResStream {
    // Must stay the first member: the casts between GInputStream and BookResStream rely on it.
    GInputStream parent;
    const char* data;
    gsize size;
    gsize position;
    GBytes* held;  // nullptr, or the bytes the data points into
};

struct BookResStreamClass {
    GInputStreamClass parent;
};

G_DEFINE_TYPE(BookResStream, book_res_stream, G_TYPE_INPUT_STREAM)

gsize take(BookResStream* stream, gsize count)
{
    // The position never passes the size, so the subtraction cannot wrap. With 10 bytes, position
    // 8 and count 4, this takes 2, and the next call takes 0.
    const gsize taken = std::min(count, stream->size - stream->position);
    stream->position += taken;
    return taken;
}

gssize readBytes(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error)
{
    if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
    auto* self = reinterpret_cast<BookResStream*>(stream);
    // Worked out before take() moves the position on.
    const char* from = self->data + self->position;
    const gsize taken = take(self, count);
    std::memcpy(buffer, from, taken);
    return static_cast<gssize>(taken);
}

gssize skipBytes(GInputStream* stream, gsize count, GCancellable* cancellable, GError** error)
{
    if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
    return static_cast<gssize>(take(reinterpret_cast<BookResStream*>(stream), count));
}

// Closing releases nothing; the bytes stay held until finalize().
gboolean closeStream(GInputStream*, GCancellable*, GError**) { return TRUE; }

void finalize(GObject* object)
{
    auto* self = reinterpret_cast<BookResStream*>(object);
    if (self->held) g_bytes_unref(self->held);
    // The parent's finalize must still run, to release what GInputStream and GObject own.
    G_OBJECT_CLASS(book_res_stream_parent_class)->finalize(object);
}

void book_res_stream_init(BookResStream* stream)
{
    stream->held = nullptr;
    stream->data = nullptr;
    stream->size = 0;
    stream->position = 0;
}

void book_res_stream_class_init(BookResStreamClass* type)
{
    // Only the blocking functions: GIO's asynchronous defaults run them in a worker thread.
    G_OBJECT_CLASS(type)->finalize = finalize;
    GInputStreamClass* stream = G_INPUT_STREAM_CLASS(type);
    stream->read_fn = readBytes;
    stream->skip = skipBytes;
    stream->close_fn = closeStream;
}
}  // namespace

GInputStream* ResSchemeStream::create(std::string_view bytes)
{
    auto* stream = static_cast<BookResStream*>(g_object_new(book_res_stream_get_type(), nullptr));
    stream->data = bytes.data();
    stream->size = bytes.size();
    return G_INPUT_STREAM(stream);
}

GInputStream* ResSchemeStream::create(GBytes* bytes)
{
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // g_bytes_get_data can give null for empty bytes, and memcpy wants a valid pointer even for a
    // count of 0.
    GInputStream* stream = create(std::string_view(data ? data : "", size));
    // This reference is the stream's own, so the caller still drops its own one, as
    // ResScheme::handle does right after creating the stream.
    reinterpret_cast<BookResStream*>(stream)->held = g_bytes_ref(bytes);
    return stream;
}
