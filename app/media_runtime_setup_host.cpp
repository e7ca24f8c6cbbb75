// The runtime check's host on this platform. The media runtime comes from the distribution's
// packages, which the package manager installs with the administrator's rights: no setup of
// it can run from inside the program. So an update's setup files are never there, and the
// user is told which packages to install instead.

#include "app/directx_setup_host.h"
#include "res/strings.h"

#include <QMessageBox>

namespace {

constexpr UINT kButtonMask = 0x0F;
constexpr UINT kIconMask = 0xF0;

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & kIconMask) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

class CMediaRuntimeSetupHost final : public IDirectXSetupHost {
public:
    QString ReadVersionValue() override { return MediaRuntimeVersionValue(); }
    QList<MediaElement> MissingParts() override { return MissingMediaElements(); }
    bool SetupFileExists(const QString&) override { return false; }
    SetupCall RunSetup(const QString&, QWidget*, const QString&, DWORD, int&) override { return SetupCall::NoLibrary; }
    std::optional<int> PromptReboot() override { return std::nullopt; }

    int MessageBox(const QString& text, UINT type) override
    {
        const bool question = (type & kButtonMask) == MB_OKCANCEL;
        // Before the main window, the box has no owner.
        QMessageBox box(IconOf(type), LoadString(IDS_APP_NAME), text, question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
    }
};

} // namespace

IDirectXSetupHost& MediaRuntimeSetupHost()
{
    static CMediaRuntimeSetupHost host;
    return host;
}
