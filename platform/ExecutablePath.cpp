#include "platform/ExecutablePath.h"

#include <cerrno>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* selfLink = "/proc/self/exe";
constexpr std::string_view deletedSuffix = " (deleted)";

std::string readSelfLink()
{
    // readlink gives no length up front: grow the buffer until the result fits.
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(selfLink, buffer.data(), buffer.size());
        if (length < 0) throw std::system_error(errno, std::generic_category(), "readlink /proc/self/exe");
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool namesRunningImage(const std::string& path)
{
    struct stat image {};
    struct stat file {};
    return ::stat(selfLink, &image) == 0 && ::stat(path.c_str(), &file) == 0 && image.st_dev == file.st_dev &&
           image.st_ino == file.st_ino;
}

}  // namespace

std::string ExecutablePath::current()
{
    std::string path = readSelfLink();
    // A file really named "... (deleted)" still names the running image: keep it.
    if (path.ends_with(deletedSuffix) && !namesRunningImage(path)) path.resize(path.size() - deletedSuffix.size());
    return path;
}
