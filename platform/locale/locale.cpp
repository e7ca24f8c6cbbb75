/*
 * Holds two separate settings of the process: the language id, which Qt's default locale follows,
 * and the C library's locale. When the C library lacks a known language, a fallback separator
 * stands in for its own. GetDecimalSeparator asks that fallback first, so its answer follows
 * SetCRuntimeLocale and not SetThreadLocale.
 */
#include "platform/locale/locale.h"

#include <QLocale>

#include <array>
#include <atomic>
#include <clocale>

namespace {

// Marks a language not yet set; GetThreadLocale then asks the system at each call.
constexpr LCID kNoLocale = 0;
std::atomic<LCID> g_threadLocale { kNoLocale };
// The separator of the named language where the C library lacked its locale.
std::atomic<char16_t> g_fallbackSeparator { 0 };

struct CRuntimeLocale {
    const char* windowsName;
    std::array<const char*, 3> posixNames;
    char16_t decimalSeparator;
};

constexpr std::array kCRuntimeLocales {
    CRuntimeLocale { "english_us", { "en_US.UTF-8", "en_US.utf8", "en_US" }, u'.' },
    CRuntimeLocale { "german_germany", { "de_DE.UTF-8", "de_DE.utf8", "de_DE" }, u',' },
};

LCID SystemLocale()
{
    return QLocale::system().language() == QLocale::German ? kLcidGermanGermany : kLcidEnglishUs;
}

} // namespace

bool IsGermanLocale(LCID lcid)
{
    // The low ten bits of an LCID are its primary language: 1031 is 0x407 and gives 7, and so does
    // Austrian German, 3079 or 0xC07.
    constexpr LCID kPrimaryLanguageMask = 0x3FF;
    constexpr LCID kLangGerman = 0x07;
    return (lcid & kPrimaryLanguageMask) == kLangGerman;
}

void SetThreadLocale(LCID lcid)
{
    g_threadLocale = lcid;
    QLocale::setDefault(IsGermanLocale(lcid) ? QLocale(QLocale::German, QLocale::Germany)
                                             : QLocale(QLocale::English, QLocale::UnitedStates));
}

LCID GetThreadLocale()
{
    const LCID lcid = g_threadLocale;
    return lcid == kNoLocale ? SystemLocale() : lcid;
}

bool SetCRuntimeLocale(const QString& name)
{
    const QByteArray requested = name.toLower().toUtf8();
    for (const CRuntimeLocale& locale : kCRuntimeLocales) {
        if (requested != locale.windowsName)
            continue;
        // These are spellings of one locale; setlocale returns null and changes nothing for a name
        // it does not know, so the next can be tried.
        for (const char* posixName : locale.posixNames) {
            if (std::setlocale(LC_ALL, posixName)) {
                // An earlier fallback would otherwise still override the separator of the locale
                // now in force.
                g_fallbackSeparator = 0;
                return true;
            }
        }
        // Keep multibyte text working even without the language's own locale.
        std::setlocale(LC_ALL, "C.UTF-8");
        g_fallbackSeparator = locale.decimalSeparator;
        return false;
    }
    // A name outside the table goes to the C library itself; if that fails, locale and fallback
    // stay as they were.
    if (std::setlocale(LC_ALL, requested.constData())) {
        g_fallbackSeparator = 0;
        return true;
    }
    return false;
}

QChar GetDecimalSeparator()
{
    if (const char16_t fallback = g_fallbackSeparator)
        return QChar(fallback);
    const std::lconv* conventions = std::localeconv();
    return conventions && conventions->decimal_point && *conventions->decimal_point
        ? QChar::fromLatin1(*conventions->decimal_point)
        : QChar(u'.');
}
