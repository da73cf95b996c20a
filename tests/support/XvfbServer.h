#pragma once
#include <string>

#include <sys/types.h>

// A private X server for one test program or benchmark run, so nothing else draws on its
// screen and test programs can run side by side. It becomes the process's DISPLAY.
//
// Its display number is chosen here, not by Xvfb (-displayfd): Xvfb takes the lowest number
// whose abstract socket is free, but an Xvfb that ends removes its socket file in
// /tmp/.X11-unix only after freeing that name, so a server started meanwhile on the same
// number can lose its file. Clients in a network namespace of their own (WebKit's sandboxed
// web process) reach the display only through that file. So the number comes from a range
// that scans from 0 do not reach, under a lock held until the server has ended, and the
// server is taken once its socket file leads to it.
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
    // Starts Xvfb on `number`; false when it does not come up there, with the socket file
    // that leads to it.
    bool start(int number, const std::string& screen);
    void endServer();

    pid_t pid_ = -1;
    int lock_ = -1;  // the displays' lock file, with the display number's byte locked while it runs
    std::string display_;
};
