// The runtime check's host on this platform. The media runtime comes from the distribution's
// packages, which the package manager installs with the administrator's rights: no setup of
// it can run from inside the program. So an update's setup files are never there, and the
// user is told which packages to install instead.

#include "app/directx_setup_host.h"
#include "ui/message_box.h"

namespace {

class CMediaRuntimeSetupHost final : public IDirectXSetupHost {
public:
    QString ReadVersionValue() override { return MediaRuntimeVersionValue(); }
    QList<MediaElement> MissingParts() override { return MissingMediaElements(); }
    bool SetupFileExists(const QString&) override { return false; }
    SetupCall RunSetup(const QString&, QWidget*, const QString&, DWORD, int&) override { return SetupCall::NoLibrary; }
    std::optional<int> PromptReboot() override { return std::nullopt; }

    // Before the main window, the box has no owner.
    int MessageBox(const QString& text, UINT type) override { return ShowMessageBox(text, type, nullptr); }
};

} // namespace

IDirectXSetupHost& MediaRuntimeSetupHost()
{
    static CMediaRuntimeSetupHost host;
    return host;
}
