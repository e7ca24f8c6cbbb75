#pragma once
// The counted base of objects that several owners share by a plain reference count: the
// owner that brings the count to 0 or below destroys the object.

#include "platform/types.h"

#include <utility>

class CCounted {
public:
    virtual ~CCounted() = default;

    LONG m_refCount = 0;
};

// One counted reference; the last one dropped deletes the object.
template <typename T>
class CCountedRef {
public:
    CCountedRef() = default;
    explicit CCountedRef(T* object) : m_object(object) { AddRef(); }
    CCountedRef(const CCountedRef& other) : m_object(other.m_object) { AddRef(); }
    CCountedRef& operator=(const CCountedRef& other)
    {
        CCountedRef copy(other);
        std::swap(m_object, copy.m_object);
        return *this;
    }
    ~CCountedRef() { Release(); }

    T* operator->() const { return m_object; }
    T* Get() const { return m_object; }

private:
    void AddRef()
    {
        if (m_object)
            ++m_object->m_refCount;
    }
    void Release()
    {
        if (m_object && --m_object->m_refCount <= 0)
            delete m_object;
        m_object = nullptr;
    }

    T* m_object = nullptr;
};
