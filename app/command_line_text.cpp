/*
 * Rebuilds one command-line text from separate arguments, quoting a whole argument, or only an
 * option's value, when it contains whitespace.
 */
#include "app/command_line_text.h"

#include <QRegularExpression>

namespace {

bool NeedsQuotes(const QString& text)
{
    // Text that already holds a quote stays as it is: the parser ends a quoted value at the next
    // quote and knows no escape.
    return text.contains(QRegularExpression(QStringLiteral("\\s"))) && !text.contains(u'"');
}

QString QuoteArgument(const QString& argument)
{
    static const QRegularExpression optionWithValue(QStringLiteral("^([-/]\\p{L}+\\s*=\\s*)(.*)$"));
    if (const QRegularExpressionMatch option = optionWithValue.match(argument); option.hasMatch()) {
        const QString value = option.captured(2);
        return NeedsQuotes(value) ? option.captured(1) + u'"' + value + u'"' : argument;
    }
    return NeedsQuotes(argument) ? u'"' + argument + u'"' : argument;
}

} // namespace

QString JoinCommandLine(const QStringList& arguments)
{
    QStringList quoted;
    quoted.reserve(arguments.size());
    for (const QString& argument : arguments)
        quoted.append(QuoteArgument(argument));
    return quoted.join(u' ');
}
