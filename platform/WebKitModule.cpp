#include "platform/WebKitModule.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <gmodule.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/AddressNotice.h"
#include "platform/ExternalBrowser.h"
#include "platform/Mailer.h"
#include "platform/MainLoopFailure.h"

// The module's bytes, placed in the executable by the build (WebKitModuleBytes.c).
extern "C" const unsigned char book_webkit_module[];
extern "C" const unsigned char book_webkit_module_end[];

namespace {
std::mutex loading;
WebEngineFactory* factory = nullptr;  // set once the module is loaded
WebEnginePreparation* preparation = nullptr;
WebEngineStartStep* startSteps = nullptr;

[[noreturn]] void fail(const std::string& reason)
{
    const std::string problem = "WebKit cannot be loaded: " + reason;
    // Also for whoever started the book from a terminal or a script.
    g_printerr("%s: %s\n", g_get_application_name(), problem.c_str());
    throw std::runtime_error(problem);
}

// A file in memory holding the module's bytes, closed when this goes.
class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("book-webkit", MFD_CLOEXEC))
    {
        if (fd_ < 0) fail(std::string("no memory file: ") + std::strerror(errno));
        const unsigned char* next = book_webkit_module;
        while (next < book_webkit_module_end) {
            const ssize_t written = write(fd_, next, book_webkit_module_end - next);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) fail(std::string("the memory file cannot be written: ") + std::strerror(errno));
            next += written;
        }
    }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};
}  // namespace

void WebKitModule::load()
{
    const std::lock_guard lock(loading);
    if (factory) return;
    const MemoryFile file;
    // Through GModule, which holds its lock while the loader runs: a library of WebKit's
    // that opens a module from its constructor (libsoup does) then waits for no other
    // thread's g_module_open. Every symbol is bound now (no G_MODULE_BIND_LAZY), and the
    // module's names stay its own (G_MODULE_BIND_LOCAL).
    GModule* module = g_module_open(file.path().c_str(), G_MODULE_BIND_LOCAL);
    if (!module) fail(g_module_error());
    // Never unloaded: WebKit keeps threads and objects of its own until the process ends.
    g_module_make_resident(module);
    gpointer entry = nullptr;
    if (g_module_symbol(module, BOOK_WEB_ENGINE_PREPARE, &entry))
        preparation = reinterpret_cast<WebEnginePreparation*>(entry);
    if (g_module_symbol(module, BOOK_WEB_ENGINE_START_STEP, &entry))
        startSteps = reinterpret_cast<WebEngineStartStep*>(entry);
    if (!g_module_symbol(module, BOOK_WEB_ENGINE_FACTORY, &entry) || !entry)
        fail("the module has no " BOOK_WEB_ENGINE_FACTORY);
    factory = reinterpret_cast<WebEngineFactory*>(entry);
}

bool WebKitModule::loaded()
{
    const std::lock_guard lock(loading);
    return factory != nullptr;
}

bool WebKitModule::startStep(unsigned step)
{
    load();
    return startSteps && startSteps(step);
}

std::unique_ptr<WebEngine> WebKitModule::newEngine()
{
    load();
    return std::unique_ptr<WebEngine>(
        factory({&ExternalBrowser::open, &Mailer::openLink, &AddressNotice::showWindowLimit}));
}

namespace {
struct Waiter {
    std::function<void(std::exception_ptr)> done;
};
struct Finished {
    std::weak_ptr<Waiter> waiter;
    std::exception_ptr failure;
};

gboolean finish(gpointer data)
{
    const std::unique_ptr<Finished> finished(static_cast<Finished*>(data));
    if (const auto waiter = finished->waiter.lock()) try {
            waiter->done(finished->failure);
        } catch (...) {
            MainLoopFailure::report(std::current_exception());
        }
    return G_SOURCE_REMOVE;
}

// The loading threads still running. Never destroyed: the last thread may still be leaving
// the lock as the program ends.
struct BackgroundLoads {
    std::mutex lock;
    std::condition_variable ended;
    unsigned running = 0;
};
BackgroundLoads& backgroundLoads = *new BackgroundLoads;
}  // namespace

std::shared_ptr<void> WebKitModule::loadInBackground(std::function<void(std::exception_ptr failure)> done)
{
    auto waiter = std::make_shared<Waiter>(Waiter{std::move(done)});
    {
        const std::lock_guard lock(backgroundLoads.lock);
        ++backgroundLoads.running;
    }
    std::thread([weak = std::weak_ptr<Waiter>(waiter)] {
        auto* finished = new Finished{weak, nullptr};
        try {
            load();
            if (preparation) preparation();
        } catch (...) {
            finished->failure = std::current_exception();
        }
        g_idle_add_full(G_PRIORITY_DEFAULT, finish, finished, nullptr);
        const std::lock_guard lock(backgroundLoads.lock);
        --backgroundLoads.running;
        backgroundLoads.ended.notify_all();
    }).detach();
    return waiter;
}

void WebKitModule::waitForBackgroundLoads()
{
    std::unique_lock lock(backgroundLoads.lock);
    backgroundLoads.ended.wait(lock, [] { return backgroundLoads.running == 0; });
}
