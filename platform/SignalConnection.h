#pragma once
#include <glib-object.h>

// One handler connected to a GObject's signal, disconnected when this goes (or at
// disconnect()). The object must outlive the connection: declare it after the object's holder.
class SignalConnection {
public:
    SignalConnection() = default;
    SignalConnection(gpointer instance, const char* signal, GCallback handler, gpointer data,
                     GConnectFlags flags = GConnectFlags(0));
    ~SignalConnection() { disconnect(); }
    SignalConnection(SignalConnection&& other) noexcept;
    SignalConnection& operator=(SignalConnection&& other) noexcept;
    SignalConnection(const SignalConnection&) = delete;
    SignalConnection& operator=(const SignalConnection&) = delete;

    void disconnect();
    bool connected() const { return id_ != 0; }

private:
    gpointer instance_ = nullptr;
    gulong id_ = 0;
};
