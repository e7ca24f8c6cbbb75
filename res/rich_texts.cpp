/*
 * Loads an HTML page from the resources, choosing the file by text id and thread locale.
 */
#include "res/rich_texts.h"

#include "platform/locale/locale.h"

#include <QFile>

namespace {

struct CRichTextFile {
    UINT id;
    const char* name;
};

constexpr CRichTextFile kTexts[] = {
    { IDR_HELP_TEXT, "help" },
    { IDR_OVERVIEW_TEXT, "overview" },
};

} // namespace

QString LoadRichText(UINT id)
{
    for (const CRichTextFile& text : kTexts) {
        if (text.id != id)
            continue;
        // Under a German locale IDR_HELP_TEXT becomes :/texts/help_de.html. A German file that
        // cannot be opened gives an empty text, not the English page.
        const char* language = IsGermanLocale(GetThreadLocale()) ? "de" : "en";
        QFile file(QStringLiteral(":/texts/%1_%2.html").arg(QLatin1String(text.name), QLatin1String(language)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }
    return {};
}
