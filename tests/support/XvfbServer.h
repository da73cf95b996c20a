#pragma once
#include <string>

#include <sys/types.h>

// A private X server for one test program or benchmark run, so nothing else draws on its
// screen and test programs can run side by side. It becomes the process's DISPLAY.
class XvfbServer {
public:
    explicit XvfbServer(const std::string& screen = "1280x1024x24");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }
    pid_t pid() const { return pid_; }
    void stop();

private:
    pid_t pid_ = -1;
    std::string display_;
};
