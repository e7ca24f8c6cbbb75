/*
 * Exercises application start-up by preparing process-wide state (the thread's language, the
 * user's registry hive, a command line), running one start-up step of CPlayerApp or a complete
 * run, and comparing the state left behind. The single steps are static calls, so those checks
 * need no application object. Steps build on each other: the language is set before texts and the
 * decimal separator are read, and the registry key before the hive file's path is asked for. The
 * last test joins the parts, closing the main dialog from a timer and reading a saved setting back
 * from the registry.
 */
#include "app/main_dlg.h"
#include "app/player_app.h"
#include "platform/locale/locale.h"
#include "platform/win32_dialogs.h"
#include "platform/profile/app_profile.h"
#include "platform/registry/registry.h"
#include "res/strings.h"
#include "settings/setting_keys.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include "tests/row_name.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Restores the process's language and C locale after a test changed them.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override { m_locale = GetThreadLocale(); }
    void TearDown() override
    {
        SetThreadLocale(m_locale);
        // The C library's locale belongs to the whole process, and a German one left in place
        // would give later tests a decimal comma. "C" is the locale a program starts with, so
        // nothing has to be saved for it.
        std::setlocale(LC_ALL, "C");
    }

private:
    LCID m_locale = 0;
};

// Where the option should take effect, before and after differ, so doing nothing fails the row.
// Where it should be ignored they are equal: "-L=deu" starts in English and must stay there.
struct LanguageCase {
    const char* name;
    const char* commandLine;
    LCID before;
    LCID after;
};

class StartUpLanguage : public StartUp, public ::testing::WithParamInterface<LanguageCase> { };

TEST_P(StartUpLanguage, FollowsOptionL)
{
    const LanguageCase& row = GetParam();
    SetThreadLocale(row.before);
    CPlayerApp::ApplyLanguageOption(CCmdLine(row.commandLine));
    EXPECT_EQ(GetThreadLocale(), row.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpLanguage,
    ::testing::Values(
        LanguageCase { "English", "-l=eng", kLcidGermanGermany, kLcidEnglishUs },
        LanguageCase { "German", "-l=deu clip.avi", kLcidEnglishUs, kLcidGermanGermany },
        LanguageCase { "ValueInCapitals", "-l=ENG", kLcidGermanGermany, kLcidEnglishUs },
        LanguageCase { "NameInCapitalsIsAnotherOption", "-L=deu", kLcidEnglishUs, kLcidEnglishUs },
        LanguageCase { "UnknownLanguage", "-l=fra", kLcidGermanGermany, kLcidGermanGermany },
        LanguageCase { "NoValue", "-l", kLcidEnglishUs, kLcidEnglishUs },
        LanguageCase { "NoOption", "", kLcidGermanGermany, kLcidGermanGermany }),
    RowName());

TEST_F(StartUp, StringsAndDecimalSeparatorFollowTheLanguage)
{
    struct Expected {
        LCID lcid;
        const char* crtLocale;
        QChar separator;
    };
    // English comes second to show that the separator goes back to a point after German has set a
    // comma.
    for (const Expected& row : { Expected { kLcidGermanGermany, "german_germany", u',' }, Expected { kLcidEnglishUs, "english_us", u'.' } }) {
        SetThreadLocale(row.lcid);
        EXPECT_EQ(LoadString(IDS_CRT_LOCALE), QString::fromLatin1(row.crtLocale));
        EXPECT_EQ(LoadString(IDS_APP_NAME), QStringLiteral("Brantlow Vuzu"));
        EXPECT_EQ(LoadString(IDS_APP_TITLE), QStringLiteral("Brantlow"));
        CPlayerApp::ApplyCRuntimeLocale();
        EXPECT_EQ(GetDecimalSeparator(), row.separator) << row.crtLocale;
    }
    EXPECT_EQ(LoadString(4711), QString()) << "an unknown id has no text";
}

TEST_F(StartUp, TheRegistryKeyNamesTheHiveFile)
{
    SetThreadLocale(kLcidGermanGermany);
    CPlayerApp::ApplyRegistryKey();
    EXPECT_EQ(GetAppRegistryKey(), QStringLiteral("Harlo Quendel GmbH"));
    EXPECT_EQ(GetAppProfileName(), QStringLiteral("Brantlow"));
    // The expected path needs XDG_CONFIG_HOME in the environment; with the variable unset it would
    // start at the root directory.
    EXPECT_EQ(UserHiveFilePath(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Harlo Quendel GmbH/Brantlow.reg"));
}

// A duration of 0 goes with the about box being due. A file on the command line outweighs the
// setting: "/videos/jump.mp4" with a stored 1 still gives 4000, while "-l=eng" with the same
// setting gives 0. With nothing stored, the setting counts as on.
struct SplashCase {
    const char* name;
    const char* commandLine;
    int showAboutOnStart;  // -1: not stored
    int duration;
};

class StartUpSplash : public StartUp, public ::testing::WithParamInterface<SplashCase> { };

TEST_P(StartUpSplash, LastsWhileNoAboutBoxIsShown)
{
    const SplashCase& row = GetParam();
    // The registry key and the profile name are both part of the hive file's path, so they have to
    // be set before the file to delete can be found.
    CPlayerApp::ApplyRegistryKey();
    QFile::remove(UserHiveFilePath());
    // Forget what the tree of the process cached, then store what the row wants.
    GetSettings()->Delete(QString::fromLatin1(SettingKeys::ShowAboutOnStart.section),
                          QString::fromLatin1(SettingKeys::ShowAboutOnStart.key));
    // Nothing is stored for -1, so such rows test the default of the setting itself.
    if (row.showAboutOnStart >= 0)
        SettingKeys::ShowAboutOnStart.Set(row.showAboutOnStart != 0);
    EXPECT_EQ(CPlayerApp::SplashDuration(CCmdLine(row.commandLine)), row.duration);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpSplash,
    ::testing::Values(
        SplashCase { "EmptyLineDefaultSetting", "", -1, 0 },
        SplashCase { "AboutOnStart", "-l=eng", 1, 0 },
        SplashCase { "NoAboutOnStart", "", 0, 4000 },
        SplashCase { "FileDespiteAboutOnStart", "/videos/jump.mp4", 1, 4000 },
        SplashCase { "FileDefaultSetting", "-l=deu \"/v/a b.avi\"", -1, 4000 }),
    RowName());

TEST_F(StartUp, RunsTheMainWindowAndSavesTheSettings)
{
    // The about box would come up first, at the main window's first idle moment.
    SettingKeys::ShowAboutOnStart.Set(false);
    CPlayerApp app(QStringLiteral("-l=deu"));
    QString title;
    // Closes the main window as soon as its modal loop runs, after changing a setting.
    QTimer poll;
    // Runs inside InitInstance, from the dialog's event loop, so the local variables captured by
    // reference are still alive.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* mainDlg = qobject_cast<CMainDlg*>(QApplication::activeModalWidget());
        // Until the dialog is up there is no modal widget to find; the timer then tries again 10
        // ms later.
        if (!mainDlg)
            return;
        // Stopped first, so that no second tick changes the setting or ends the dialog again while
        // it closes.
        poll.stop();
        title = mainDlg->windowTitle();
        SettingKeys::VideoScale.Set(LONG(2));
        mainDlg->EndDialog(IDCANCEL);
    });
    // Has to be started beforehand, because InitInstance does not return until the dialog has
    // ended.
    poll.start(10);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(title, QStringLiteral("Brantlow Vuzu"));
    EXPECT_EQ(app.GetAppName(), QStringLiteral("Brantlow Vuzu"));
    EXPECT_EQ(GetThreadLocale(), kLcidGermanGermany);

    EXPECT_EQ(app.ExitInstance(), 0);

    RegistryKey key = RegistryKey::CurrentUser();
    for (const char* name : { "Software", "Harlo Quendel GmbH", "Brantlow", "Settings" }) {
        RegistryKey child;
        // Goes down one level per pass, each name relative to the key opened before it; a missing
        // level ends the test here and is named in the message.
        ASSERT_EQ(child.Open(key, QString::fromLatin1(name), KEY_READ), ERROR_SUCCESS) << name;
        key = child;
    }
    RegistryValue stored;
    ASSERT_EQ(key.QueryValue(QStringLiteral("VideoScale"), &stored), ERROR_SUCCESS);
    // The 2 was set while the dialog was open, so finding it here shows that a change made after
    // start-up reached the registry.
    EXPECT_EQ(stored, RegistryValue::FromDword(2));
}

} // namespace
