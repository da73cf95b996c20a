#pragma once
#include <memory>
#include <string_view>

#include <glib.h>
#include <sigc++/signal.h>

#include "BookSearch.h"

// The book's search index as the executable carries it (data/index, packed), unpacked once in
// one of GIO's worker threads, so that neither the start nor the first search holds the main
// loop for it. Until it is ready the search is none, and a search typed meanwhile waits for
// signal_ready.
class BookSearchIndex {
public:
    // The packed index's bytes, which must outlive it; none for a book without an index.
    explicit BookSearchIndex(std::string_view packed);
    // The packed index the executable carries; none when it has none.
    static std::string_view carried();
    ~BookSearchIndex();
    BookSearchIndex(const BookSearchIndex&) = delete;
    BookSearchIndex& operator=(const BookSearchIndex&) = delete;

    // Starts unpacking, once, when the main loop is next idle.
    void prepare();
    // Whether the index is asked for and not yet ready; a search waits for it then.
    bool pending() const { return state_ == State::Waiting || state_ == State::Unpacking; }
    // The search once the index is unpacked; null before, and for a book without an index.
    const BookSearch* search() const { return search_.get(); }
    // Told on the main loop once the index is unpacked (or found damaged, when search() stays null).
    sigc::signal<void()>& signal_ready() { return ready_; }

private:
    struct Receiver;
    struct Job;
    enum class State { Idle, Waiting, Unpacking, Done };
    void start();
    void finish(std::shared_ptr<const BookSearch> search);

    std::string_view packed_;
    State state_ = State::Idle;
    std::shared_ptr<const BookSearch> search_;
    std::shared_ptr<Receiver> receiver_;  // the worker's answer reaches this only while it lives
    guint idle_ = 0;
    sigc::signal<void()> ready_;
};
