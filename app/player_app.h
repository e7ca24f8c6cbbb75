#pragma once
// The application object: starts the process in a fixed order (language, locale, settings
// location, splash, main window) and saves the settings when it ends.

#include "app/cmd_line.h"
#include "platform/types.h"

#include <QString>

class CPlayerApp {
public:
    // `commandLine` is the text after the program name, as the parser reads it.
    explicit CPlayerApp(const QString& commandLine);
    ~CPlayerApp();
    CPlayerApp(const CPlayerApp&) = delete;
    CPlayerApp& operator=(const CPlayerApp&) = delete;

    // Runs start-up and the main window; false in every case, which ends the application.
    bool InitInstance();
    // Saves the settings; the process's exit code.
    int ExitInstance();

    // The one application object, or null outside its lifetime.
    static CPlayerApp* Instance();
    const QString& GetAppName() const { return m_appName; }
    const QString& GetCommandLine() const { return m_commandLine; }

    // Start-up decisions, each a step of InitInstance.
    // Option "l": "eng" English, "deu" German (any case); anything else leaves the language.
    static void ApplyLanguageOption(const CCmdLine& commandLine);
    // The C runtime's locale from the string table, in the language just chosen.
    static void ApplyCRuntimeLocale();
    // Where the settings live: the company key and the profile named by the string table.
    static void ApplyRegistryKey();
    // 4000 ms when a file is named or the about box is not shown on start, else 0 (none).
    static int SplashDuration(const CCmdLine& commandLine);

    static constexpr int kSplashMilliseconds = 4000;

private:
    static void InstallToolkitTranslations();

    QString m_commandLine;
    QString m_appName;
};
