/*
 * Maps failure codes to string-table texts through two constant tables, one for the media
 * runtime's codes and one for generic COM, storage and Win32 codes. Both public functions run the
 * same linear search and return an empty string for a code without an entry. CComException relies
 * on that: without a described cause it asks the media table first, then the system table, and
 * makes up a generic text last.
 */
#include "platform/errors/error_text.h"

#include "platform/errors/media_errors.h"
#include "res/strings.h"

#include <array>
#include <utility>

namespace {

using TextEntry = std::pair<HRESULT, UINT>;

// The array length is deduced, so a new row needs no count. Without its row here, 0x80040209 would
// end up in the generic text as "IDispatch error #9".
constexpr std::array kMediaRuntimeTexts {
    TextEntry { VFW_E_INVALIDMEDIATYPE, IDS_ERR_INVALID_MEDIA_TYPE },
    TextEntry { VFW_E_ALREADY_CONNECTED, IDS_ERR_ALREADY_CONNECTED },
    TextEntry { VFW_E_NOT_CONNECTED, IDS_ERR_NOT_CONNECTED },
    TextEntry { VFW_E_CANNOT_CONNECT, IDS_ERR_CANNOT_CONNECT },
    TextEntry { VFW_E_CANNOT_RENDER, IDS_ERR_CANNOT_RENDER },
    TextEntry { VFW_E_NOT_STOPPED, IDS_ERR_NOT_STOPPED },
    TextEntry { VFW_E_WRONG_STATE, IDS_ERR_WRONG_STATE },
    TextEntry { VFW_E_TIMEOUT, IDS_ERR_TIMEOUT },
    TextEntry { VFW_E_INVALID_FILE_FORMAT, IDS_ERR_INVALID_FILE_FORMAT },
    TextEntry { VFW_E_UNKNOWN_FILE_TYPE, IDS_ERR_UNKNOWN_FILE_TYPE },
    TextEntry { VFW_E_NOT_IN_GRAPH, IDS_ERR_NOT_IN_GRAPH },
    TextEntry { VFW_E_UNSUPPORTED_STREAM, IDS_ERR_UNSUPPORTED_STREAM },
};

// E_FAIL, for example, misses in the media table and is found here.
constexpr std::array kSystemTexts {
    TextEntry { E_NOTIMPL, IDS_SYS_NOTIMPL },
    TextEntry { E_NOINTERFACE, IDS_SYS_NOINTERFACE },
    TextEntry { E_POINTER, IDS_SYS_POINTER },
    TextEntry { E_ABORT, IDS_SYS_ABORT },
    TextEntry { E_FAIL, IDS_SYS_FAIL },
    TextEntry { E_UNEXPECTED, IDS_SYS_UNEXPECTED },
    TextEntry { E_ACCESSDENIED, IDS_SYS_ACCESSDENIED },
    TextEntry { E_OUTOFMEMORY, IDS_SYS_OUTOFMEMORY },
    TextEntry { E_INVALIDARG, IDS_SYS_INVALIDARG },
    TextEntry { HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), IDS_SYS_FILE_NOT_FOUND },
    TextEntry { HRESULT_FROM_WIN32(ERROR_TIMEOUT), IDS_SYS_TIMEOUT },
    TextEntry { HRESULT_FROM_WIN32(ERROR_OPEN_FAILED), IDS_SYS_OPEN_FAILED },
    TextEntry { CLASS_E_NOAGGREGATION, IDS_SYS_NOAGGREGATION },
    TextEntry { STG_E_INVALIDFUNCTION, IDS_SYS_STG_INVALID_FUNCTION },
    TextEntry { STG_E_FILENOTFOUND, IDS_SYS_STG_FILE_NOT_FOUND },
    TextEntry { STG_E_INVALIDPOINTER, IDS_SYS_STG_INVALID_POINTER },
    TextEntry { STG_E_READFAULT, IDS_SYS_STG_READ_FAULT },
    TextEntry { STG_E_FILEALREADYEXISTS, IDS_SYS_STG_NOT_A_STORAGE },
};

// A template because the tables differ in length and therefore in type.
template <typename Table>
QString Lookup(const Table& table, HRESULT hr)
{
    for (const auto& [code, id] : table) {
        if (code == hr)
            return LoadString(id);
    }
    return {};
}

} // namespace

QString MediaRuntimeErrorText(HRESULT hr) { return Lookup(kMediaRuntimeTexts, hr); }

QString SystemErrorText(HRESULT hr) { return Lookup(kSystemTexts, hr); }
