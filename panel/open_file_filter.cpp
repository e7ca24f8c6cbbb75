/*
 * Turns a filter string into Qt name filters and finds the pair that fits a file's extension. Both
 * functions go through FilterPairs, so FilterIndexOf's number n refers to entry n - 1 of
 * NameFilters.
 */
#include "panel/open_file_filter.h"

#include <QRegularExpression>

namespace {

struct CFilterPair {
    QString description;
    QStringList patterns;
};

QList<CFilterPair> FilterPairs(const QString& filter)
{
    QList<CFilterPair> pairs;
    const QStringList parts = filter.split(u'|');
    // Stops at the first empty description and drops one with no part after it: "A|*.a;*.b||"
    // gives one pair with two patterns.
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2)
        pairs.append({ parts[i], parts[i + 1].split(u';', Qt::SkipEmptyParts) });
    return pairs;
}

} // namespace

QStringList NameFilters(const QString& filter)
{
    // Qt reads the patterns from the parentheses at the end, separated by blanks.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    for (const CFilterPair& pair : FilterPairs(filter)) {
        QStringList patterns = pair.patterns;
        for (QString& pattern : patterns) {
            if (pattern == QStringLiteral("*.*"))
                pattern = QStringLiteral("*");
        }
        QString description = pair.description;
        description.remove(trailingPatterns);
        filters.append(description + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

int FilterIndexOf(const QString& filter, const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A name like ".avi" has its only dot at 0 and counts as having no extension; "a.tar.gz" goes
    // on with "*.gz".
    if (dot < 1)
        return 0;
    const QString wanted = u'*' + fileName.mid(dot);
    const QList<CFilterPair> pairs = FilterPairs(filter);
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (pairs[i].patterns.contains(wanted, Qt::CaseInsensitive))
            return int(i + 1);
    }
    return 0;
}
