#pragma once
// A seekable byte stream in the shape of COM's IStream (the subset the system uses),
// and the in-memory stream that stands where the platform offers a stream over global memory.

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

#include <cstddef>
#include <span>

enum STREAM_SEEK : DWORD { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
enum STATFLAG : DWORD { STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1 };

struct STATSTG {
    ULONGLONG cbSize = 0;
};

class IStream : public IUnknown {
public:
    // Reads up to `size` bytes; fewer at the end of the stream (S_FALSE when short).
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    // Writes `size` bytes at the position, growing the stream as needed.
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;
    virtual HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) = 0;
    virtual HRESULT SetSize(ULONGLONG size) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
};

// {0000000C-0000-0000-C000-000000000046}
inline constexpr IID IID_IStream { 0x0000000C, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };

// A new memory stream holding a copy of `initial`, positioned at 0.
ComPtr<IStream> CreateMemoryStream(std::span<const std::byte> initial = {});
