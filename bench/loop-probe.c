/* Preloaded into the book by the benchmark (LD_PRELOAD, with BENCH_LOOP_LOG naming a file):
   a timeout of 1 ms on the default main context records each stretch longer than 8 ms
   between two of its runs, that is, a main loop that did not come back for that long. Each
   line is the stretch's end and its length, in nanoseconds of CLOCK_MONOTONIC, written as it
   ends (the benchmark kills the program). The book's children (WebKit's processes) get
   neither variable. */
#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int logFile = -1;
static gint64 last;

static gint64 now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (gint64)t.tv_sec * 1000000000 + t.tv_nsec;
}

static gboolean tick(gpointer unused)
{
    (void)unused;
    const gint64 t = now();
    if (t - last > 8000000) {
        char line[64];
        const int n = snprintf(line, sizeof line, "%lld %lld\n", (long long)t, (long long)(t - last));
        if (write(logFile, line, n) < 0) return G_SOURCE_REMOVE;
    }
    last = t;
    return G_SOURCE_CONTINUE;
}

__attribute__((constructor)) static void start(void)
{
    const char* path = getenv("BENCH_LOOP_LOG");
    if (path) logFile = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    unsetenv("BENCH_LOOP_LOG");
    unsetenv("LD_PRELOAD");
    if (logFile < 0) return;
    last = now();
    g_timeout_add_full(G_PRIORITY_HIGH, 1, tick, NULL, NULL);
}
