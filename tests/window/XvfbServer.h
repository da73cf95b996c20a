#pragma once
#include <string>

#include <sys/types.h>

// A private X server for one test program, so tests never share a display and can run in
// parallel.
class XvfbServer {
public:
    explicit XvfbServer(const std::string& screen = "1280x1024x24");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }
    void stop();

private:
    pid_t pid_ = -1;
    std::string display_;
};
