#pragma once
// The COM persistence and property-page interfaces the deinterlace filter offers, in the
// shape of their documented definitions (the subset of methods this system implements).

#include "platform/com/stream.h"

#include <cstdlib>

// 0 or 1 (GLib's FALSE and TRUE have the same values).
using BOOL = int;

// Memory handed across an interface, freed by the receiver with CoTaskMemFree.
inline void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size); }
inline void CoTaskMemFree(void* memory) { std::free(memory); }

class IPersist : public IUnknown {
public:
    virtual HRESULT GetClassID(CLSID* classId) = 0;
};

class IPersistStream : public IPersist {
public:
    // S_OK when there are unsaved changes, else S_FALSE.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULONGLONG* size) = 0;
};

// A counted array of GUIDs; pElems is allocated with CoTaskMemAlloc.
struct CAUUID {
    ULONG cElems = 0;
    GUID* pElems = nullptr;
};

class ISpecifyPropertyPages : public IUnknown {
public:
    virtual HRESULT GetPages(CAUUID* pages) = 0;
};

// {0000010C-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersist { 0x0000010C, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
// {00000109-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersistStream { 0x00000109, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
// {B196B28B-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_ISpecifyPropertyPages { 0xB196B28B, 0xBAB4, 0x101A,
    { 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07 } };
