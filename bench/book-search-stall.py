"""The longest stall of a book's main loop when the first search of the whole book comes right
after entering the book: the real executable on its own X server, with the loop probe preloaded
(bench-loop-probe.so), ">>" clicked, then at once Ctrl+Shift+F and a word typed. Reports the
longest stretch the main loop did not come back from, after the click and after the first key
of the search, in each round and their medians; asserts nothing.
  python3 bench/book-search-stall.py --book EXECUTABLE --probe build/bench/bench-loop-probe.so
      [--caption CAPTION] [--word WORD] [--rounds N] [--screenshot FILE]
--word "" enters the book without a search, for comparison.
Run it inside a private session bus (dbus-run-session), with PYTHONPATH naming build/layout."""
import argparse
import os
import shlex
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "gui"))
import harness  # noqa: E402


def stretches(log):
    """(end, length) of each stretch the probe wrote down, in nanoseconds of CLOCK_MONOTONIC."""
    with open(log) as f:
        return [tuple(int(v) for v in line.split()) for line in f if len(line.split()) == 2]


def longest(found, after):
    """The longest stretch that ended after `after` (ms)."""
    return max((length for end, length in found if end > after), default=0) / 1e6


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--book", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--caption", default=harness.CAPTION)
    parser.add_argument("--word", default="keeper")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--settle", type=float, default=4.0, help="seconds to wait for the answer")
    parser.add_argument("--screenshot")
    options = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="book-search-stall-")
    clicked, searched = [], []
    for round_ in range(options.rounds):
        log = os.path.join(folder, f"loop-{round_}.log")
        # The probe for the book alone: the harness's own helpers (xdotool) share its environment.
        start = os.path.join(folder, "start")
        with open(start, "w") as f:
            f.write(f"#!/bin/sh\nLD_PRELOAD={shlex.quote(os.path.abspath(options.probe))} "
                    f"BENCH_LOOP_LOG={shlex.quote(log)} exec {shlex.quote(os.path.abspath(options.book))}\n")
        os.chmod(start, 0o755)
        book = harness.Book(start, caption=options.caption)
        try:
            time.sleep(1)  # the cover settled, WebKit loaded
            click = time.monotonic_ns()
            book.click(*harness.ENTRY)
            key = time.monotonic_ns()
            if options.word:  # none: the book entered alone, for comparison
                book.xdotool("key", "ctrl+shift+f", "type", "--delay", "30", options.word)
            time.sleep(options.settle)
            if options.screenshot and round_ == options.rounds - 1:
                book.grab().save(options.screenshot)
            found = stretches(log)
        finally:
            book.close()
        clicked.append(longest(found, click))
        searched.append(longest(found, key))
        print(f"round {round_ + 1}: longest stall after the click {clicked[-1]:.1f} ms, "
              f"after the search's first key {searched[-1]:.1f} ms", flush=True)
    print(f"median of {options.rounds}: after the click {statistics.median(clicked):.1f} ms, "
          f"after the search's first key {statistics.median(searched):.1f} ms "
          f"(stretches of 8 ms and less are not recorded)")


if __name__ == "__main__":
    main()
