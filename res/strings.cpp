/*
 * Looks up texts by number in two Qt translation tables, each loaded on first use and then kept.
 * Under a German locale LoadString asks the German table first and falls back to the English one.
 */
#include "res/strings.h"

#include "platform/locale/locale.h"

#include <QMutex>
#include <QTranslator>

#include <memory>

namespace {

// Compiled from the .ts files into the resources at build time.
const QTranslator& Table(bool german)
{
    // Guards the first load against concurrent callers. The returned reference stays valid after
    // unlocking because a table, once made, is not replaced.
    static QMutex mutex;
    static std::unique_ptr<QTranslator> tables[2];
    QMutexLocker lock(&mutex);
    std::unique_ptr<QTranslator>& table = tables[german ? 1 : 0];
    if (!table) {
        table = std::make_unique<QTranslator>();
        const bool loaded = table->load(german ? QStringLiteral(":/i18n/strings_de.qm") : QStringLiteral(":/i18n/strings_en.qm"));
        Q_ASSERT(loaded);
    }
    return *table;
}

} // namespace

QString LoadString(UINT id)
{
    // The message id is the decimal number as text, so 100 is looked up as "100".
    const QByteArray key = QByteArray::number(id);
    if (IsGermanLocale(GetThreadLocale())) {
        const QString german = Table(true).translate(nullptr, key.constData());
        if (!german.isEmpty())
            return german;
    }
    return Table(false).translate(nullptr, key.constData());
}
