#pragma once
#include <string>

#include <sys/types.h>

// The benchmark's own X server, so nothing else draws on the screen it watches.
class XvfbDisplay {
public:
    explicit XvfbDisplay(const std::string& screen);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& name() const { return name_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};
