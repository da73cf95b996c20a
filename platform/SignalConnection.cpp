/*
 * Ties a GObject signal handler to a C++ object's lifetime: a nonzero id_ means connected, and
 * moves pass that id on so that one object at most disconnects it.
 */
#include "platform/SignalConnection.h"

#include <utility>

SignalConnection::SignalConnection(gpointer instance, const char* signal, GCallback handler, gpointer data,
                                   GConnectFlags flags)
    : instance_(instance), id_(g_signal_connect_data(instance, signal, handler, data, nullptr, flags))
{}

SignalConnection::SignalConnection(SignalConnection&& other) noexcept
    : instance_(std::exchange(other.instance_, nullptr)), id_(std::exchange(other.id_, 0))
{}

SignalConnection& SignalConnection::operator=(SignalConnection&& other) noexcept
{
    if (this != &other) {
        // The handler held so far goes first; overwriting its id would leave it connected.
        disconnect();
        instance_ = std::exchange(other.instance_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void SignalConnection::disconnect()
{
    if (id_) g_signal_handler_disconnect(instance_, std::exchange(id_, 0));
    instance_ = nullptr;
}
