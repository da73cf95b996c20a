#pragma once
#include <utility>

#include <glib-object.h>

// Owns one reference to a GObject of a C library (WebKit), released on destruction.
template <typename T>
class GObjectHolder {
public:
    GObjectHolder() = default;
    // Takes over a full reference; a floating one is sunk first.
    explicit GObjectHolder(T* object) : object_(object)
    {
        if (object_ && g_object_is_floating(object_)) g_object_ref_sink(object_);
    }
    GObjectHolder(const GObjectHolder&) = delete;
    GObjectHolder& operator=(const GObjectHolder&) = delete;
    GObjectHolder(GObjectHolder&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectHolder& operator=(GObjectHolder&& other) noexcept
    {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    ~GObjectHolder() { reset(); }

    static GObjectHolder share(T* object)
    {
        return GObjectHolder(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
    }

    void reset()
    {
        if (object_) g_object_unref(std::exchange(object_, nullptr));
    }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};
