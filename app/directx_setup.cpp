/*
 * Compares the installed runtime version, packed into one 64-bit number, with a required one, and
 * runs an update when it is older. Check leads the way: it reads the version, looks for the setup
 * files, asks the user, runs the setup and turns the result into a return value, a message or a
 * CUserException. The restart flag is updated only after the setup function was really called, so
 * ask for it after Check has returned true.
 */
#include "app/directx_setup.h"

#include "platform/errors/exception.h"
#include "res/strings.h"

#include <QStringList>

#include <array>
#include <cstdio>
#include <utility>

namespace {

constexpr QChar kSeparator = u'/';
constexpr int kVersionValueBytes = 255;

// What a failed setup tells the user; any result not listed is a failed installation.
constexpr std::array<std::pair<int, UINT>, 5> kFailureMessages { {
    { DSETUPERR_NOTADMIN, IDS_DX_NOT_ADMIN },
    { DSETUPERR_CANTFINDDIR, IDS_DX_NO_WORKING_DIRECTORY },
    { DSETUPERR_OUTOFDISKSPACE, IDS_DX_NO_DISK_SPACE },
    { DSETUPERR_SOURCEFILENOTFOUND, IDS_DX_SETUP_FILES_MISSING },
    { DSETUPERR_BADWINDOWSVERSION, IDS_DX_WINDOWS_UNSUPPORTED },
} };

UINT FailureMessage(int result)
{
    for (const auto& [code, message] : kFailureMessages) {
        if (code == result)
            return message;
    }
    return IDS_DX_INSTALL_FAILED;
}

// The second line says where the runtime comes from: each missing element with its
// package, and the packages to install.
QString SetupFilesMissingText(const QList<MediaElement>& missing)
{
    QStringList elements;
    QStringList packages;
    for (const MediaElement& element : missing) {
        const QString package = QString::fromLatin1(element.package);
        elements.append(QStringLiteral("%1 (%2)").arg(QLatin1String(element.factory), package));
        // Elements that share a package name it once, in the order of first appearance.
        if (!packages.contains(package))
            packages.append(package);
    }
    return LoadString(IDS_DX_SETUP_FILES_MISSING).arg(elements.join(QStringLiteral(", ")), packages.join(u' '));
}

} // namespace

CDirectXSetup::CDirectXSetup(const QString& folder, QWidget* owner, IDirectXSetupHost& host)
    : m_folder(folder), m_owner(owner), m_host(host)
{
    // With the separator at the end, file names can be appended directly. An empty folder stays
    // empty, which makes those names relative.
    if (!m_folder.isEmpty() && !m_folder.endsWith(kSeparator))
        m_folder += kSeparator;
}

ULONGLONG CDirectXSetup::GetInstalledVersion() const
{
    const QByteArray value = m_host.ReadVersionValue().toLatin1().left(kVersionValueBytes);
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    // Fields the text lacks keep their 0, so "4.9" counts as 4.9.0.0. Text that does not start
    // with a number gives 0, which is below every required version but 0 itself.
    if (std::sscanf(value.constData(), "%d.%d.%d.%d", &major, &minor, &release, &build) < 1)
        return 0;
    return MakeDirectXVersion(WORD(major), WORD(minor), WORD(release), WORD(build));
}

bool CDirectXSetup::Check(DWORD requiredLow, DWORD requiredHigh)
{
    if (GetInstalledVersion() >= (ULONGLONG(requiredHigh) << 32 | requiredLow))
        return false;

    // The text shows the minor and release numbers: high 0x00040009 with low 0x00010000 reads
    // "9.1".
    const QString text = LoadString(IDS_DX_OLDER_VERSION) + u' '
        + QString::asprintf("%d.%d", int(requiredHigh & 0xFFFF), int(requiredLow >> 16));
    if (!m_host.SetupFileExists(m_folder + QStringLiteral("dxsetup.exe"))
        || !m_host.SetupFileExists(m_folder + QStringLiteral("DSetup.dll"))) {
        m_host.MessageBox(text + QStringLiteral("\n\n") + MessageText(IDS_DX_SETUP_FILES_MISSING), MB_ICONWARNING | MB_OK);
        throw CUserException();
    }
    if (m_host.MessageBox(text + u'\n' + LoadString(IDS_DX_UPDATE_INSTALLED), MB_ICONINFORMATION | MB_OKCANCEL) != IDOK)
        throw CUserException();

    int result = 0;
    switch (RunSetup(result)) {
    // Abort does not return, so these two cases cannot run on into the next one.
    case SetupCall::NoLibrary:
        Abort(IDS_DX_SETUP_FILES_MISSING);
    case SetupCall::NoFunction:
        Abort(IDS_DX_INSTALL_FAILED);
    case SetupCall::Called:
        break;
    }

    m_needsRestart = false;
    switch (result) {
    case DSETUP_SUCCESS_RESTART:
        m_needsRestart = true;
        break;
    case DSETUP_SUCCESS:
    // A newer version already in place meets the requirement, so it counts as success.
    case DSETUPERR_NEWERVERSION:
        break;
    case DSETUPERR_USERHITCANCEL:
        throw CUserException();
    default:
        Abort(FailureMessage(result));
    }
    return true;
}

SetupCall CDirectXSetup::RunSetup(int& result) const
{
    // The setup takes the folder without its separator.
    const QString folder = m_folder.isEmpty() ? QString() : m_folder.chopped(1);
    return m_host.RunSetup(m_folder + QStringLiteral("DSetup.dll"), m_owner, folder, DSETUP_DIRECTX, result);
}

bool CDirectXSetup::PromptReboot()
{
    const std::optional<int> result = m_host.PromptReboot();
    if (!result) {
        m_host.MessageBox(LoadString(IDS_DX_RESTART), MB_ICONINFORMATION | MB_OK);
        return false;
    }
    // -1 has every bit set and would pass the bit test, so failure is ruled out first.
    return *result != -1 && (*result & SPFILEQ_REBOOT_IN_PROGRESS) != 0;
}

QString CDirectXSetup::MessageText(UINT id) const
{
    return id == IDS_DX_SETUP_FILES_MISSING ? SetupFilesMissingText(m_host.MissingParts()) : LoadString(id);
}

void CDirectXSetup::Abort(UINT messageId) const
{
    m_host.MessageBox(MessageText(messageId), MB_ICONWARNING | MB_OK);
    throw CUserException();
}
