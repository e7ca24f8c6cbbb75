#pragma once
// Owning pointer for GStreamer objects: holds one reference, dropped on destruction.

#include <gst/gst.h>

#include <utility>

template <typename T>
class GstPtr {
public:
    GstPtr() = default;
    GstPtr(std::nullptr_t) { }
    GstPtr(const GstPtr& other) : m_object(other.m_object) { Ref(); }
    GstPtr(GstPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) { }
    ~GstPtr() { Unref(); }

    GstPtr& operator=(GstPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    // Adopts a reference the caller owns (the result of a transfer-full call). A floating
    // reference is sunk first, so the pointer always owns a full one.
    static GstPtr Adopt(T* object)
    {
        GstPtr ptr;
        ptr.m_object = object;
        if (object && g_object_is_floating(object))
            gst_object_ref_sink(object);
        return ptr;
    }
    // Takes a new reference on a borrowed object.
    static GstPtr Share(T* object)
    {
        GstPtr ptr;
        ptr.m_object = object;
        ptr.Ref();
        return ptr;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void Reset() { GstPtr().Swap(*this); }
    void Swap(GstPtr& other) noexcept { std::swap(m_object, other.m_object); }

private:
    void Ref()
    {
        if (m_object)
            gst_object_ref(m_object);
    }
    void Unref()
    {
        if (T* object = std::exchange(m_object, nullptr))
            gst_object_unref(object);
    }

    T* m_object = nullptr;
};
