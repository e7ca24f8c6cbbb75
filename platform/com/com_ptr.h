#pragma once
// Owning smart pointer for COM-style interfaces: holds one reference, released on destruction.

#include <utility>

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) { }
    // Takes a new reference on `object`.
    explicit ComPtr(T* object) : m_object(object) { AddRef(); }
    ComPtr(const ComPtr& other) : m_object(other.m_object) { AddRef(); }
    ComPtr(ComPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) { }
    ~ComPtr() { Release(); }

    ComPtr& operator=(const ComPtr& other)
    {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }

    // Adopts a reference the caller already owns (the result of a creating call).
    static ComPtr Attach(T* object)
    {
        ComPtr ptr;
        ptr.m_object = object;
        return ptr;
    }
    // Hands the reference to the caller, who must release it.
    T* Detach() { return std::exchange(m_object, nullptr); }

    // For out parameters: drops the current reference and exposes the slot.
    T** GetAddressOf()
    {
        Release();
        return &m_object;
    }

    void Reset() { ComPtr().Swap(*this); }
    void Swap(ComPtr& other) noexcept { std::swap(m_object, other.m_object); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void AddRef()
    {
        if (m_object)
            m_object->AddRef();
    }
    void Release()
    {
        if (T* object = std::exchange(m_object, nullptr))
            object->Release();
    }

    T* m_object = nullptr;
};
