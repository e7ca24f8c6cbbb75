// The runtime check's flow through a stand-in host: the installed version, every setup
// result, the question, the restart prompt and the folder of the setup files.

#include "app/directx_setup.h"
#include "app/runtime_check.h"
#include "platform/errors/exception.h"
#include "platform/locale/locale.h"
#include "res/strings.h"

#include "tests/app/message_box_answer.h"
#include "tests/row_name.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr DWORD kRequiredLow = 0;
// The high half of the required version, two 16-bit fields: 0x0004 and 0x0008. With the low half 0
// the whole is 0x0004'0008'0000'0000, exactly what "4.08" reads as, so that value is the lowest
// that needs no update.
constexpr DWORD kRequiredHigh = 0x40008;

const QString kOlderVersion = QStringLiteral("You have an older version of DirectX installed.\nYou need the version:  8.0");
// Two of the three missing elements share a package, so the list names gstreamer1.0-plugins-good
// twice but the install command names it once, in order of first appearance.
const QString kDownload = QStringLiteral(
    "Could not find the DirectX setup files.\n"
    "Missing in the media runtime GStreamer: qtdemux (gstreamer1.0-plugins-good), mpegpsdemux (gstreamer1.0-plugins-bad), "
    "avidemux (gstreamer1.0-plugins-good). Install the Debian packages as administrator: "
    "apt install gstreamer1.0-plugins-good gstreamer1.0-plugins-bad");

struct Box {
    QString text;
    UINT type;
    // Lets whole vectors of boxes be compared, which checks texts, flags, order and number in one
    // expectation.
    bool operator==(const Box&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Box; a
// failed comparison then prints the flags and text.
void PrintTo(const Box& box, std::ostream* out)
{
    *out << "{" << box.type << ", \"" << box.text.toStdString() << "\"}";
}

// The world outside the program as a row sets it up, and what the check did with it.
class CSetupStandIn final : public IDirectXSetupHost {
public:
    // From here to duringSetup are the inputs, to be set before the check runs. The defaults
    // describe an empty version value, setup files in place, a user who agrees and a setup that
    // succeeds.
    QString version;
    bool setupFiles = true;
    int answer = IDOK;
    SetupCall call = SetupCall::Called;
    int result = DSETUP_SUCCESS;
    // Empty stands for a system without a restart prompt, which differs from a prompt that
    // returned 0.
    std::optional<int> reboot;
    std::function<void()> duringSetup;

    QStringList filesAsked;
    QString library;
    QString folder;
    QWidget* owner = nullptr;
    DWORD flags = 0;
    bool rebootPrompted = false;
    std::vector<Box> boxes;

    QString ReadVersionValue() override { return version; }
    QList<MediaElement> MissingParts() override
    {
        return { { "qtdemux", "gstreamer1.0-plugins-good" }, { "mpegpsdemux", "gstreamer1.0-plugins-bad" },
                 { "avidemux", "gstreamer1.0-plugins-good" } };
    }
    bool SetupFileExists(const QString& path) override
    {
        filesAsked.append(path);
        return setupFiles;
    }
    SetupCall RunSetup(const QString& setupLibrary, QWidget* setupOwner, const QString& setupFolder, DWORD setupFlags, int& setupResult) override
    {
        // The arguments are kept before duringSetup runs, so they are recorded even when that
        // callback throws.
        library = setupLibrary;
        owner = setupOwner;
        folder = setupFolder;
        flags = setupFlags;
        if (duringSetup)
            duringSetup();
        // Written whatever `call` says: a NoLibrary row still hands back result 0, so the check
        // must look at the call before it trusts the result.
        setupResult = result;
        return call;
    }
    std::optional<int> PromptReboot() override
    {
        rebootPrompted = true;
        return reboot;
    }
    int MessageBox(const QString& text, UINT type) override
    {
        boxes.push_back({ text, type });
        // Only a box with a Cancel button gets the row's answer. IDCANCEL therefore declines the
        // question and cannot leak into a plain warning, which is answered with OK.
        return (type & MB_OKCANCEL) ? answer : int(IDOK);
    }
};

class DirectXSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_locale = GetThreadLocale();
        // The locale belongs to the thread and outlives the test, hence the saved value that
        // TearDown puts back.
        SetThreadLocale(kLcidEnglishUs);
    }
    void TearDown() override { SetThreadLocale(m_locale); }

private:
    LCID m_locale = 0;
};

struct VersionCase {
    const char* name;
    const char* value;
    ULONGLONG version;
};

class DirectXSetupVersion : public DirectXSetup, public ::testing::WithParamInterface<VersionCase> { };

TEST_P(DirectXSetupVersion, ReadsTheRuntimesValue)
{
    CSetupStandIn host;
    host.version = QString::fromLatin1(GetParam().value);
    EXPECT_EQ(CDirectXSetup(QStringLiteral("DirectX"), nullptr, host).GetInstalledVersion(), GetParam().version);
}

// Each field fills 16 bits from the top and is read as decimal despite leading zeros: "0400" is
// 400, or 0x190. Absent fields count as 0, and text after a number is dropped, so "9.0c" reads as
// 9.0. A value without a number gives 0, which is below the requirement.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectXSetupVersion,
    ::testing::Values(VersionCase { "FourFields", "4.08.00.0400", 0x0004'0008'0000'0190ull },
                      VersionCase { "TwoFields", "4.08", 0x0004'0008'0000'0000ull },
                      VersionCase { "OneField", "4", 0x0004'0000'0000'0000ull },
                      VersionCase { "TextAfterANumber", "9.0c", 0x0009'0000'0000'0000ull },
                      VersionCase { "NoValue", "", 0 },
                      VersionCase { "NoNumber", "DirectX", 0 }),
    RowName());

// Folds the three ways Check can end into one value: false, true, or a thrown CUserException.
enum class Outcome { NotNeeded, Updated, Aborted };

struct FlowCase {
    const char* name;
    const char* version;
    int answer;
    SetupCall call;
    int result;
    bool asks;       // the update is offered
    UINT message;    // shown after the question; 0 none
    Outcome outcome;
    bool restart;
    bool startsUp;
};

class DirectXSetupFlow : public DirectXSetup, public ::testing::WithParamInterface<FlowCase> { };

TEST_P(DirectXSetupFlow, FollowsTheSetupsResult)
{
    const FlowCase& row = GetParam();
    auto prepare = [&row](CSetupStandIn& host) {
        host.version = QString::fromLatin1(row.version);
        host.answer = row.answer;
        host.call = row.call;
        host.result = row.result;
    };
    CSetupStandIn host;
    prepare(host);
    CDirectXSetup setup(QStringLiteral("DirectX"), nullptr, host);
    // This start value stands when Check throws CUserException, since the assignment is then never
    // reached. An exception of another type is not caught here and fails the test.
    Outcome outcome = Outcome::Aborted;
    try {
        outcome = setup.Check(kRequiredLow, kRequiredHigh) ? Outcome::Updated : Outcome::NotNeeded;
    } catch (const CUserException&) {
    }
    EXPECT_EQ(outcome, row.outcome);
    EXPECT_EQ(setup.NeedsRestart(), row.restart);

    std::vector<Box> expected;
    if (row.asks)
        expected.push_back({ kOlderVersion + QStringLiteral("\nThe DirectX update has been installed."), MB_OKCANCEL | MB_ICONINFORMATION });
    // The missing-files text carries the list of elements and packages, so it is compared with the
    // complete literal; the other messages are the plain resource strings.
    if (row.message)
        expected.push_back({ row.message == IDS_DX_SETUP_FILES_MISSING ? kDownload : LoadString(row.message), MB_ICONWARNING });
    EXPECT_EQ(host.boxes, expected);

    // Start-up in the same world: a restart is asked for, and where the system has no prompt,
    // the user is told to restart.
    CSetupStandIn again;
    prepare(again);
    EXPECT_EQ(RunDirectXCheck(again), row.startsUp);
    EXPECT_EQ(again.rebootPrompted, row.restart);
    if (row.restart) {
        // The rows leave `reboot` empty, so the prompt reports that it does not exist and this box
        // takes its place. It comes last, after the question.
        EXPECT_EQ(again.boxes.back(), (Box { QStringLiteral("Please re-start your computer."), MB_ICONINFORMATION }));
    }
}

constexpr auto kCalled = SetupCall::Called;

// An empty version reads as 0 and "4.07.00.0700" as 0x0004'0007'0000'02BC, both below the
// requirement, so those rows reach the question. Result -14 counts as an update, and -12 aborts
// without a further message. Result -9 has no message of its own and gets the general failure
// text. With result 1 the update succeeds, yet start-up stops for the restart.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectXSetupFlow,
    ::testing::Values(
        FlowCase { "CurrentVersion", "4.08.00.0400", IDOK, kCalled, 0, false, 0, Outcome::NotNeeded, false, true },
        FlowCase { "TwoFieldVersionNeedsNoUpdate", "4.08", IDOK, kCalled, 0, false, 0, Outcome::NotNeeded, false, true },
        FlowCase { "NewerVersion", "4.09.00.0904", IDOK, kCalled, 0, false, 0, Outcome::NotNeeded, false, true },
        FlowCase { "CancelInTheQuestion", "", IDCANCEL, kCalled, 0, true, 0, Outcome::Aborted, false, false },
        FlowCase { "NoSetupLibrary", "4.07.00.0700", IDOK, SetupCall::NoLibrary, 0, true, IDS_DX_SETUP_FILES_MISSING, Outcome::Aborted, false, false },
        FlowCase { "NoSetupFunction", "", IDOK, SetupCall::NoFunction, 0, true, IDS_DX_INSTALL_FAILED, Outcome::Aborted, false, false },
        FlowCase { "SuccessWithRestart", "", IDOK, kCalled, 1, true, 0, Outcome::Updated, true, false },
        FlowCase { "Success", "4.07.00.0700", IDOK, kCalled, 0, true, 0, Outcome::Updated, false, true },
        FlowCase { "NewerVersionInstalled", "", IDOK, kCalled, -14, true, 0, Outcome::Updated, false, true },
        FlowCase { "UserCancelled", "", IDOK, kCalled, -12, true, 0, Outcome::Aborted, false, false },
        FlowCase { "NotAdministrator", "", IDOK, kCalled, -15, true, IDS_DX_NOT_ADMIN, Outcome::Aborted, false, false },
        FlowCase { "NoWorkingDirectory", "", IDOK, kCalled, -8, true, IDS_DX_NO_WORKING_DIRECTORY, Outcome::Aborted, false, false },
        FlowCase { "NoDiskSpace", "", IDOK, kCalled, -6, true, IDS_DX_NO_DISK_SPACE, Outcome::Aborted, false, false },
        FlowCase { "SetupFilesNotFound", "", IDOK, kCalled, -2, true, IDS_DX_SETUP_FILES_MISSING, Outcome::Aborted, false, false },
        FlowCase { "WindowsNotSupported", "", IDOK, kCalled, -1, true, IDS_DX_WINDOWS_UNSUPPORTED, Outcome::Aborted, false, false },
        FlowCase { "OtherFailure", "", IDOK, kCalled, -9, true, IDS_DX_INSTALL_FAILED, Outcome::Aborted, false, false }),
    RowName());

TEST_F(DirectXSetup, WithoutTheSetupFilesTheUserIsToldWhatToInstall)
{
    CSetupStandIn host;
    host.setupFiles = false;
    EXPECT_FALSE(RunDirectXCheck(host));
    // Here the older-version text and the download text share a single warning, with no question
    // before it. In the flow rows the files exist, so the question comes first and the failure
    // gets its own box.
    EXPECT_EQ(host.boxes, (std::vector<Box> { { kOlderVersion + QStringLiteral("\n\n") + kDownload, MB_ICONWARNING } }));
    EXPECT_TRUE(host.library.isEmpty()) << "nothing is run";
}

struct FolderCase {
    const char* name;
    const char* folder;
    const char* program;
    const char* library;
    const char* passed; // null: no folder
};

class DirectXSetupFolder : public DirectXSetup, public ::testing::WithParamInterface<FolderCase> { };

TEST_P(DirectXSetupFolder, HoldsTheSetupFiles)
{
    const FolderCase& row = GetParam();
    CSetupStandIn host;
    QWidget owner;
    CDirectXSetup(QString::fromLatin1(row.folder), &owner, host).Check(kRequiredLow, kRequiredHigh);
    EXPECT_EQ(host.filesAsked, QStringList({ QString::fromLatin1(row.program), QString::fromLatin1(row.library) }));
    EXPECT_EQ(host.library, QString::fromLatin1(row.library));
    EXPECT_EQ(host.folder, QString::fromLatin1(row.passed));
    // QString compares a null string equal to an empty one, so the line above cannot tell "no
    // folder" from an empty folder name.
    EXPECT_EQ(host.folder.isNull(), row.passed == nullptr);
    EXPECT_EQ(host.owner, &owner);
    EXPECT_EQ(host.flags, 0x10018u) << "the core, display and sound drivers";
}

// A trailing separator is neither doubled in the file paths nor passed on with the folder. An
// empty folder gives bare file names without a leading slash.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectXSetupFolder,
    ::testing::Values(FolderCase { "Named", "DirectX", "DirectX/dxsetup.exe", "DirectX/DSetup.dll", "DirectX" },
                      FolderCase { "WithSeparator", "media/DirectX/", "media/DirectX/dxsetup.exe", "media/DirectX/DSetup.dll", "media/DirectX" },
                      FolderCase { "Empty", "", "dxsetup.exe", "DSetup.dll", nullptr }),
    RowName());

struct RebootCase {
    const char* name;
    std::optional<int> prompt;
    bool underWay;
};

class DirectXSetupReboot : public DirectXSetup, public ::testing::WithParamInterface<RebootCase> { };

TEST_P(DirectXSetupReboot, IsUnderWayWhenThePromptSaysSo)
{
    CSetupStandIn host;
    host.reboot = GetParam().prompt;
    EXPECT_EQ(CDirectXSetup(QString(), nullptr, host).PromptReboot(), GetParam().underWay);
    EXPECT_EQ(host.boxes.size(), GetParam().prompt ? 0u : 1u) << "a missing prompt asks the user";
}

// Value 5 contains the bit of 4, so the restart must be found by testing that bit and not by
// equality. In -1 that bit is set too, so a failed prompt has to be ruled out first. Only the
// missing prompt brings up a box; a failed one stays silent.
INSTANTIATE_TEST_SUITE_P(Cases, DirectXSetupReboot,
                         ::testing::Values(RebootCase { "NoPrompt", std::nullopt, false },
                                           RebootCase { "PromptFailed", -1, false },
                                           RebootCase { "NoRestart", 0, false },
                                           RebootCase { "RestartUnderWay", 4, true },
                                           RebootCase { "RestartAmongOtherFlags", 5, true }),
                         RowName());

TEST_F(DirectXSetup, AnyOtherFailureIsReportedWithTheStopIcon)
{
    CSetupStandIn host;
    host.version = QStringLiteral("4.07");
    // "4.07" is too old, so the check gets as far as RunSetup, where this throws in the middle of
    // the flow.
    host.duringSetup = [] { ThrowComException(E_FAIL); };
    // This failure is shown in a real QMessageBox and not through the host. The answerer must
    // exist before the check starts, because the modal box blocks until its timer clicks the
    // button.
    CMessageBoxAnswer answer;
    EXPECT_FALSE(RunDirectXCheck(host));
    ASSERT_EQ(answer.Boxes().size(), 1u);
    EXPECT_EQ(answer.Boxes()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(answer.Boxes()[0].text.endsWith(QStringLiteral("Code: 0x80004005"))) << answer.Boxes()[0].text.toStdString();
}

} // namespace
