#include "BookSearchIndex.h"

#include <cstdio>
#include <exception>
#include <string>

#include <gio/gio.h>

#include "BuildSettings.h"
#include "platform/MainLoopFailure.h"

// In the executable's own bytes, which live as long as the program.
std::string_view BookSearchIndex::carried()
{
    GBytes* bytes = g_resources_lookup_data(BOOK_RESOURCE_PREFIX "/data/index", G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (!bytes) return {};
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    g_bytes_unref(bytes);  // the resource's own bytes stay: they are the executable's
    return {data, size};
}

struct BookSearchIndex::Receiver {
    BookSearchIndex* index;
};

// What one unpacking takes to the worker and brings back.
struct BookSearchIndex::Job {
    std::string_view packed;
    std::weak_ptr<Receiver> receiver;
    std::shared_ptr<const BookSearch> search;
    std::string failure;
};

BookSearchIndex::BookSearchIndex(std::string_view packed)
    : packed_(packed), receiver_(std::make_shared<Receiver>(Receiver{this}))
{
}

BookSearchIndex::~BookSearchIndex()
{
    if (idle_) g_source_remove(idle_);
}

void BookSearchIndex::prepare()
{
    if (state_ != State::Idle) return;
    if (packed_.empty()) {
        state_ = State::Done;
        return;
    }
    state_ = State::Waiting;
    // After what the reader's action has to show, such as the frame that opens the book.
    idle_ = g_idle_add_full(
        G_PRIORITY_LOW,
        +[](gpointer self) {
            auto* index = static_cast<BookSearchIndex*>(self);
            index->idle_ = 0;
            index->start();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void BookSearchIndex::start()
{
    state_ = State::Unpacking;
    auto* job = new Job{packed_, receiver_, nullptr, {}};
    // In GIO's pool, which may start a thread for it: asked for once WebKit is loaded, as
    // starting a thread waits for the loader's lock while a library is being loaded.
    GTask* task = g_task_new(
        nullptr, nullptr,
        +[](GObject*, GAsyncResult* result, gpointer) {
            auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
            if (!job->failure.empty()) std::fprintf(stderr, "%s\n", job->failure.c_str());
            if (const auto receiver = job->receiver.lock()) try {
                    receiver->index->finish(std::move(job->search));
                } catch (...) {
                    MainLoopFailure::report(std::current_exception());
                }
        },
        nullptr);
    g_task_set_task_data(task, job, +[](gpointer job) { delete static_cast<Job*>(job); });
    g_task_run_in_thread(task, +[](GTask* task, gpointer, gpointer data, GCancellable*) {
        auto* job = static_cast<Job*>(data);
        try {
            job->search = BookSearch::unpack(job->packed);
        } catch (const std::exception& e) {
            job->failure = std::string("The book's search index cannot be read: ") + e.what();
        } catch (...) {
            job->failure = "The book's search index cannot be read";
        }
        g_task_return_boolean(task, TRUE);
    });
    g_object_unref(task);
}

void BookSearchIndex::finish(std::shared_ptr<const BookSearch> search)
{
    search_ = std::move(search);
    state_ = State::Done;
    ready_.emit();
}
