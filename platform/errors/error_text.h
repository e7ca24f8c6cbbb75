#pragma once
// Texts of the failure codes: the media runtime's own (codes this system raises) and the
// system's message table (the generic COM and Win32 codes), both from the string table.

#include "platform/com/hresult.h"

#include <QString>

enum ErrorStringId : UINT {
    IDS_ERR_NOT_CONNECTED = 41000,
    IDS_ERR_CANNOT_CONNECT = 41001,
    IDS_ERR_CANNOT_RENDER = 41002,
    IDS_ERR_NOT_STOPPED = 41003,
    IDS_ERR_WRONG_STATE = 41004,
    IDS_ERR_TIMEOUT = 41005,
    IDS_ERR_INVALID_FILE_FORMAT = 41006,
    IDS_ERR_UNKNOWN_FILE_TYPE = 41007,
    IDS_ERR_NOT_IN_GRAPH = 41008,
    IDS_ERR_UNSUPPORTED_STREAM = 41009,
    IDS_ERR_INVALID_MEDIA_TYPE = 41010,
    IDS_ERR_ALREADY_CONNECTED = 41011,

    IDS_SYS_NOTIMPL = 41050,
    IDS_SYS_NOINTERFACE = 41051,
    IDS_SYS_POINTER = 41052,
    IDS_SYS_ABORT = 41053,
    IDS_SYS_FAIL = 41054,
    IDS_SYS_UNEXPECTED = 41055,
    IDS_SYS_ACCESSDENIED = 41056,
    IDS_SYS_OUTOFMEMORY = 41057,
    IDS_SYS_INVALIDARG = 41058,
    IDS_SYS_FILE_NOT_FOUND = 41059,
    IDS_SYS_NOAGGREGATION = 41060,
    IDS_SYS_STG_INVALID_FUNCTION = 41061,
    IDS_SYS_STG_FILE_NOT_FOUND = 41062,
    IDS_SYS_STG_INVALID_POINTER = 41063,
    IDS_SYS_STG_READ_FAULT = 41064,
    IDS_SYS_STG_NOT_A_STORAGE = 41065,
    IDS_SYS_TIMEOUT = 41066,
    IDS_SYS_OPEN_FAILED = 41067,

    IDS_MISSING_DECODER = 41100,   // "The %1 is not installed." (%1: "MPEG-4 Video decoder")
    IDS_INSTALL_PACKAGE = 41101,   // "Install the package %1 to play it."
    IDS_NOT_A_FILE = 41102,        // "%1 is not a file."
};

// The media runtime's text of `hr`; empty when it has none.
QString MediaRuntimeErrorText(HRESULT hr);

// The system message table's text of `hr`; empty when it has none.
QString SystemErrorText(HRESULT hr);
