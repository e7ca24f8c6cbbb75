/*
 * Implements a seekable byte stream over a growing byte vector, with one position shared by reads
 * and writes. The creating function returns the object with its first reference already counted,
 * and the last Release deletes it. The position may lie beyond the end: reading there yields
 * nothing, while writing first extends the vector.
 */
#include "platform/com/stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

// Streams are shared by reference count (settings values, filters); calls on one stream
// are not synchronised, as with the platform's memory streams.
class MemoryStream final : public IStream {
public:
    explicit MemoryStream(std::span<const std::byte> initial) : m_bytes(initial.begin(), initial.end()) { }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // Kept in a local because the member is gone after the delete.
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        if (!buffer && size)
            return STG_E_INVALIDPOINTER;
        // Without the comparison the subtraction would wrap for a position beyond the end.
        const std::size_t available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
        const std::size_t count = std::min<std::size_t>(size, available);
        if (count)
            std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        if (read)
            *read = static_cast<ULONG>(count);
        // Asking for 8 bytes with 5 left copies 5 and returns S_FALSE; asking for 0 returns S_OK
        // even at the end.
        return count == size ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override
    {
        if (!buffer && size)
            return STG_E_INVALIDPOINTER;
        try {
            // Grows only when the write passes the end. At position 12 of a 10-byte stream, 3
            // bytes make it 15 long, and the gap at 10 and 11 is zero-filled.
            if (m_position + size > m_bytes.size())
                m_bytes.resize(m_position + size);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        if (size)
            std::memcpy(m_bytes.data() + m_position, buffer, size);
        m_position += size;
        if (written)
            *written = size;
        return S_OK;
    }

    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) override
    {
        LONGLONG base = 0;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_position); break;
        case STREAM_SEEK_END: base = static_cast<LONGLONG>(m_bytes.size()); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        // Refuses a target before the start or past the LONGLONG range, leaving the position
        // alone. From the end of 10 bytes, -4 lands on 6 and -11 fails.
        if (move < -base || (move > 0 && base > std::numeric_limits<LONGLONG>::max() - move))
            return STG_E_INVALIDFUNCTION;
        m_position = static_cast<std::size_t>(base + move);
        if (newPosition)
            *newPosition = m_position;
        return S_OK;
    }

    HRESULT SetSize(ULONGLONG size) override
    {
        try {
            // The position stays put, even when the cut leaves it beyond the new end.
            m_bytes.resize(size);
        } catch (const std::exception&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        stat->cbSize = m_bytes.size();
        return S_OK;
    }

private:
    ~MemoryStream() override = default;

    std::atomic<ULONG> m_refs { 1 };
    std::vector<std::byte> m_bytes;
    std::size_t m_position = 0;
};

} // namespace

ComPtr<IStream> CreateMemoryStream(std::span<const std::byte> initial)
{
    // Attach adopts the count of 1 the object starts with; the constructor from a raw pointer
    // would add a second that nobody releases.
    return ComPtr<IStream>::Attach(new MemoryStream(initial));
}
