#pragma once
// The deinterlace filter's identities and its configuration interface, through which the
// engine sets the method, the interpolation and the sharpen level (values as CFieldProcessor
// defines them).

#include "deinterlace/com_persist.h"
#include "platform/errors/media_errors.h"

// {B3175432-8DCD-4BED-B1B0-B22FE9F547BE}
inline constexpr CLSID CLSID_DeInterlaceFilter { 0xB3175432, 0x8DCD, 0x4BED,
    { 0xB1, 0xB0, 0xB2, 0x2F, 0xE9, 0xF5, 0x47, 0xBE } };
// {D49EB41B-3A4B-4112-939D-26874DFF608D}
inline constexpr IID IID_IDeInterlaceConfig { 0xD49EB41B, 0x3A4B, 0x4112,
    { 0x93, 0x9D, 0x26, 0x87, 0x4D, 0xFF, 0x60, 0x8D } };
// {DE6F98FE-3413-4662-8864-D4FD7FF64620}
inline constexpr CLSID CLSID_DeInterlacePropertyPage { 0xDE6F98FE, 0x3413, 0x4662,
    { 0x88, 0x64, 0xD4, 0xFD, 0x7F, 0xF6, 0x46, 0x20 } };

class IDeInterlaceConfig : public IUnknown {
public:
    virtual HRESULT GetMethod(int* method) = 0;
    // 0..4; put in force at the next frame.
    virtual HRESULT SetMethod(int method) = 0;
    virtual HRESULT GetInterpolation(int* interpolation, int* sharpen) = 0;
    // interpolation 0..2, sharpen 0..5; a sharpen level without interpolation 2 is stored as
    // 0 and answered with S_FALSE.
    virtual HRESULT SetInterpolation(int interpolation, int sharpen) = 0;
    // S_OK when SetInterpolation would store the pair unchanged, else S_FALSE.
    virtual HRESULT CheckInterpolation(int interpolation, int sharpen) = 0;
    // Duration of one output frame in 100-ns units, following a method change at once.
    virtual HRESULT GetOutputFrameTime(REFERENCE_TIME* time) = 0;
    // Whether the method in force (not the requested one) doubles the frame rate.
    virtual HRESULT IsDoubleFrameRate(BOOL* isDouble) = 0;
    virtual HRESULT GetDiagnostics(BOOL* on) = 0;
    virtual HRESULT SetDiagnostics(BOOL on) = 0;
};
