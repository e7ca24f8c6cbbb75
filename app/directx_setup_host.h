#pragma once
// What the runtime check reaches outside the program: the runtime's version and what it
// lacks, the setup files and library of an update, the restart prompt and the message boxes.
// Start-up uses the media runtime's host; tests put a stand-in in its place.

#include "platform/media/runtime_parts.h"
#include "platform/types.h"
#include "platform/win32_dialogs.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The parts an update installs: the core, the display drivers and the sound drivers.
inline constexpr DWORD DSETUP_DDRAWDRV = 0x00000008;
inline constexpr DWORD DSETUP_DSOUNDDRV = 0x00000010;
inline constexpr DWORD DSETUP_DXCORE = 0x00010000;
inline constexpr DWORD DSETUP_DIRECTX = DSETUP_DXCORE | DSETUP_DDRAWDRV | DSETUP_DSOUNDDRV;

// Results of the setup function.
enum SetupResult : int {
    DSETUP_SUCCESS_RESTART = 1,
    DSETUP_SUCCESS = 0,
    DSETUPERR_BADWINDOWSVERSION = -1,
    DSETUPERR_SOURCEFILENOTFOUND = -2,
    DSETUPERR_OUTOFDISKSPACE = -6,
    DSETUPERR_CANTFINDDIR = -8,
    DSETUPERR_USERHITCANCEL = -12,
    DSETUPERR_NEWERVERSION = -14,
    DSETUPERR_NOTADMIN = -15,
};

// How far loading the setup library and calling its setup function came.
enum class SetupCall { NoLibrary, NoFunction, Called };

// Set in the restart prompt's result while the restart is under way.
inline constexpr int SPFILEQ_REBOOT_IN_PROGRESS = 0x4;

class IDirectXSetupHost {
public:
    // The runtime's "Version" value; empty when it has none.
    virtual QString ReadVersionValue() = 0;
    // The elements the runtime lacks, for the message that says where to get them.
    virtual QList<MediaElement> MissingParts() = 0;
    virtual bool SetupFileExists(const QString& path) = 0;
    // Loads `library`, calls its setup function with the owner's window (the desktop's when
    // null), `folder` (null when empty) and `flags`, and frees the library. `result` is the
    // function's result when it was called.
    virtual SetupCall RunSetup(const QString& library, QWidget* owner, const QString& folder, DWORD flags, int& result) = 0;
    // The system's restart prompt: its result (-1 when it failed), nothing where there is none.
    virtual std::optional<int> PromptReboot() = 0;
    // A message box of `type` (MB_ buttons and icon): IDOK or IDCANCEL.
    virtual int MessageBox(const QString& text, UINT type) = 0;

protected:
    virtual ~IDirectXSetupHost() = default;
};

// The host of this platform: the media runtime with the elements the player needs.
IDirectXSetupHost& MediaRuntimeSetupHost();
