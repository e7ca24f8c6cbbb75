/*
 * Starts the player, runs its main window modally and saves the settings at the end. InitInstance
 * applies the language option before it loads texts or picks the toolkit's translation, and passes
 * the runtime check before it shows the splash or a window.
 */
#include "app/player_app.h"

#include "app/main_dlg.h"
#include "app/runtime_check.h"
#include "platform/locale/locale.h"
#include "platform/media/media_runtime.h"
#include "platform/profile/app_profile.h"
#include "platform/screen/screen_depth.h"
#include "res/strings.h"
#include "settings/setting_keys.h"
#include "ui/splash.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

CPlayerApp* g_app = nullptr;

constexpr char kRegistryKey[] = "Harlo Quendel GmbH";

} // namespace

CPlayerApp::CPlayerApp(const QString& commandLine) : m_commandLine(commandLine)
{
    Q_ASSERT(!g_app);
    g_app = this;
}

CPlayerApp::~CPlayerApp()
{
    g_app = nullptr;
}

CPlayerApp* CPlayerApp::Instance()
{
    return g_app;
}

void CPlayerApp::ApplyLanguageOption(const CCmdLine& commandLine)
{
    // The value's case does not matter, so "DEU" works too. A missing or different value leaves
    // the thread's locale unchanged.
    const QString language = commandLine.GetOption(QStringLiteral("l")).toLower();
    if (language == u"eng")
        SetThreadLocale(kLcidEnglishUs);
    else if (language == u"deu")
        SetThreadLocale(kLcidGermanGermany);
}

void CPlayerApp::ApplyCRuntimeLocale()
{
    SetCRuntimeLocale(LoadString(IDS_CRT_LOCALE));
}

void CPlayerApp::ApplyRegistryKey()
{
    SetAppRegistryKey(QString::fromLatin1(kRegistryKey), LoadString(IDS_APP_TITLE));
}

int CPlayerApp::SplashDuration(const CCmdLine& commandLine)
{
    // Follows the main window's rule for the about box: without a file and with the setting on,
    // that box appears at start and the splash gets 0 milliseconds.
    if (!commandLine.GetFile().isEmpty())
        return kSplashMilliseconds;
    return SettingKeys::ShowAboutOnStart.Get().AsBool() ? 0 : kSplashMilliseconds;
}

void CPlayerApp::InstallToolkitTranslations()
{
    // The toolkit's own buttons and dialogs (OK, Cancel, file dialogs) in the same language.
    if (!IsGermanLocale(GetThreadLocale()))
        return;
    // The application owns the translator, which must outlive this function to stay in effect; one
    // that fails to load is deleted at once.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

bool CPlayerApp::InitInstance()
{
    QString mediaError;
    // A runtime that does not start is reported by the runtime check below.
    InitializeMediaRuntime(&mediaError);
    // The deinterlacer chooses its formats by the screen's depth on streaming threads.
    PublishPrimaryScreenBitsPerPixel();

    const QByteArray commandLineText = m_commandLine.toUtf8();
    const CCmdLine commandLine(commandLineText.constData());
    ApplyLanguageOption(commandLine);
    InstallToolkitTranslations();
    ApplyCRuntimeLocale();
    ApplyRegistryKey();

    m_appName = LoadString(IDS_APP_NAME);
    QGuiApplication::setApplicationDisplayName(m_appName);

    const int splashDuration = SplashDuration(commandLine);
    if (!RunDirectXCheck())
        return false;

    SetSplashDuration(splashDuration);
    ShowSplash(nullptr);

    CMainDlg mainDlg;
    SetMainWnd(&mainDlg);
    mainDlg.DoModal();
    // The pointer is cleared before mainDlg goes out of scope.
    SetMainWnd(nullptr);
    // False even after a normal run: DoModal has already run the whole session, so no further loop
    // is wanted.
    return false;
}

int CPlayerApp::ExitInstance()
{
    // Also reached when the runtime check ended the start before a main window existed.
    GetSettings()->Save();
    return 0;
}
