#pragma once
// The check that the media runtime is at least the version the player requires, and the
// update offered when it is older. Everything outside the program goes through the host.

#include "app/directx_setup_host.h"

enum DirectXSetupStringId : UINT {
    IDS_DX_SETUP_FILES_MISSING = 40000, // two lines; %1 the missing elements, %2 their packages
    IDS_DX_NOT_ADMIN = 40001,
    IDS_DX_UPDATE_INSTALLED = 40002,
    IDS_DX_OLDER_VERSION = 40003,       // "...\nYou need the version: "
    IDS_DX_INSTALL_FAILED = 40004,
    IDS_DX_WINDOWS_UNSUPPORTED = 40006,
    IDS_DX_NO_WORKING_DIRECTORY = 40007,
    IDS_DX_NO_DISK_SPACE = 40008,
    IDS_DX_RESTART = 40009,
};

// A version as one number: high half (major << 16) | minor, low half (release << 16) | build.
constexpr ULONGLONG MakeDirectXVersion(WORD major, WORD minor, WORD release = 0, WORD build = 0)
{
    return ULONGLONG((DWORD(major) << 16) | minor) << 32 | ((DWORD(release) << 16) | build);
}

class CDirectXSetup {
public:
    // `folder` holds the update's setup files; `owner` (null: the desktop) owns the setup's
    // windows and is not owned.
    CDirectXSetup(const QString& folder, QWidget* owner, IDirectXSetupHost& host = MediaRuntimeSetupHost());

    // The installed version; 0 when the runtime does not tell.
    ULONGLONG GetInstalledVersion() const;
    // Offers the update when the installed version is below the required one: true when a
    // setup ran to an accepted end, false when none was needed. Aborts by throwing a
    // CUserException, after its message if there is one.
    bool Check(DWORD requiredLow, DWORD requiredHigh);
    // Asks for a restart of the computer; true when one is under way.
    bool PromptReboot();

    // The last setup asked for a restart.
    bool NeedsRestart() const { return m_needsRestart; }

private:
    QString MessageText(UINT id) const;
    [[noreturn]] void Abort(UINT messageId) const;
    SetupCall RunSetup(int& result) const;

    QString m_folder;
    bool m_needsRestart = false;
    QWidget* m_owner;
    IDirectXSetupHost& m_host;
};
