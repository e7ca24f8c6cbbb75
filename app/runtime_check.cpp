/*
 * Turns the outcome of the setup object's version check into one answer for start-up: a needed
 * restart or a caught exception gives false, anything else true.
 */
#include "app/runtime_check.h"

#include "app/directx_setup.h"
#include "platform/errors/exception.h"

namespace {

// The player needs 4.8.0.0.
constexpr DWORD kRequiredLow = 0;
// Major version in the upper 16 bits, minor in the lower: 4 and 8.
constexpr DWORD kRequiredHigh = 0x40008;

} // namespace

bool RunDirectXCheck()
{
    return RunDirectXCheck(MediaRuntimeSetupHost());
}

bool RunDirectXCheck(IDirectXSetupHost& host)
{
    try {
        CDirectXSetup setup(QStringLiteral("DirectX"), nullptr, host);
        if (setup.Check(kRequiredLow, kRequiredHigh) && setup.NeedsRestart()) {
            setup.PromptReboot();
            return false;
        }
        return true;
    } catch (const CUserException&) {
        return false;
    } catch (const CException& e) {
        e.ReportError(MB_ICONSTOP);
        return false;
    }
}
