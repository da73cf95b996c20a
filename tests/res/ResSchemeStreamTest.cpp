/*
 * Checks that a ResSchemeStream hands back exactly the bytes it was created from, through GIO's
 * asynchronous and blocking calls. A generated pattern supplies the bytes. The asynchronous test
 * drains the stream on a main loop and compares the result with that pattern; the others call GIO
 * directly and check counts, the end of the stream and cancellation.
 */
#include "platform/ResSchemeStream.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/GObjectHolder.h"

namespace {

// Bytes that tell every position apart, about the size of a book 100 times the usual.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    // i * 7 alone repeats every 256 bytes; i / 251 shifts later stretches, so misplaced chunks
    // show. Offset 0 gives 0, offset 256 gives 1793 & 0xFF = 1 and offset 8192 gives 32.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Reads the stream to its end as WebKit does: asynchronously, a chunk at a time, on a main loop.
std::string readAsWebKitDoes(GInputStream* stream)
{
    struct Reading {
        GMainLoop* loop;
        char chunk[8192];
        std::string bytes;
        bool failed = false;
    } reading{g_main_loop_new(nullptr, FALSE), {}, {}};
    struct Next {
        static void read(GInputStream* stream, Reading* reading)
        {
            g_input_stream_read_async(stream, reading->chunk, sizeof reading->chunk, G_PRIORITY_DEFAULT, nullptr,
                                      done, reading);
        }
        static void done(GObject* source, GAsyncResult* result, gpointer data)
        {
            auto* reading = static_cast<Reading*>(data);
            const gssize count = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
            // Zero is the end of the stream and a negative count an error; both must quit the
            // loop, or the caller would wait forever.
            if (count <= 0) {
                reading->failed = count < 0;
                g_main_loop_quit(reading->loop);
                return;
            }
            reading->bytes.append(reading->chunk, static_cast<std::size_t>(count));
            read(G_INPUT_STREAM(source), reading);
        }
    };
    // `reading` lives on this stack frame, which is enough because the loop runs until the last
    // callback has quit it.
    Next::read(stream, &reading);
    g_main_loop_run(reading.loop);
    g_main_loop_unref(reading.loop);
    EXPECT_FALSE(reading.failed);
    return reading.bytes;
}

TEST(ResSchemeStream, CannotBePolledSoGioReadsItInAWorkerThread)
{
    const std::string bytes = pattern(16);
    GObjectHolder<GInputStream> stream(ResSchemeStream::create(bytes));
    EXPECT_FALSE(G_IS_POLLABLE_INPUT_STREAM(stream.get()));
}

TEST(ResSchemeStream, AsynchronousReadsGiveEveryByteInOrder)
{
    // Around the 8192-byte chunk: nothing at all, one byte, exactly one full chunk, one byte more,
    // then hundreds of chunks.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{8192}, std::size_t{8193},
                                   std::size_t{7'400'000}}) {
        SCOPED_TRACE(size);
        const std::string bytes = pattern(size);
        GObjectHolder<GInputStream> stream(ResSchemeStream::create(bytes));
        const std::string read = readAsWebKitDoes(stream.get());
        EXPECT_EQ(read.size(), bytes.size());
        // Compared as a bool, since EXPECT_EQ would print megabytes on a mismatch.
        EXPECT_TRUE(read == bytes);
        EXPECT_TRUE(g_input_stream_close(stream.get(), nullptr, nullptr));
    }
}

TEST(ResSchemeStream, SkipsAndStopsAtTheEnd)
{
    const std::string bytes = pattern(100);
    GObjectHolder<GInputStream> stream(ResSchemeStream::create(bytes));
    EXPECT_EQ(g_input_stream_skip(stream.get(), 90, nullptr, nullptr), 90);
    char rest[64];
    // Asks for 64 bytes with 10 left after the skip: a short count, not an error.
    EXPECT_EQ(g_input_stream_read(stream.get(), rest, sizeof rest, nullptr, nullptr), 10);
    EXPECT_EQ(std::string(rest, 10), bytes.substr(90));
    EXPECT_EQ(g_input_stream_read(stream.get(), rest, sizeof rest, nullptr, nullptr), 0);
    EXPECT_EQ(g_input_stream_skip(stream.get(), 5, nullptr, nullptr), 0);
}

TEST(ResSchemeStream, ACancelledReadFails)
{
    const std::string bytes = pattern(100);
    GObjectHolder<GInputStream> stream(ResSchemeStream::create(bytes));
    GObjectHolder<GCancellable> cancellable(g_cancellable_new());
    g_cancellable_cancel(cancellable.get());
    char chunk[10];
    GError* error = nullptr;
    EXPECT_EQ(g_input_stream_read(stream.get(), chunk, sizeof chunk, cancellable.get(), &error), -1);
    EXPECT_TRUE(g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED));
    g_clear_error(&error);
    // The cancelled read left the stream usable: without the cancellable, the same request
    // succeeds.
    EXPECT_EQ(g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, nullptr), 10);
}

}  // namespace
