/*
 * Matches file names against patterns with one matcher, Glob, run over two kinds of text. The
 * constructor prepares an upper-cased pattern once; Matches compares bytes when pattern and name
 * are both ASCII and otherwise hands over to MatchesUnicode, which folds both to code points, so
 * that '?' takes a whole code point and not one byte of it. On either path a pattern ending in
 * ".*" gets a second try without that ending.
 */
#include "platform/files/wildcard.h"

#include <algorithm>
#include <span>

namespace {

constexpr char32_t kAnyRun = U'*';
constexpr char32_t kAnyOne = U'?';

// Changes 'a' to 'z' only and does not depend on the C locale, which the process may switch.
char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool IsAscii(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string AsciiUpper(std::string_view text)
{
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(), [](char c) { return AsciiUpper(c); });
    return upper;
}

// Backtracks to the last '*' only: linear in the name for every pattern without two stars.
// `same` compares a character of the pattern with one of the name.
template <typename Char, typename Same>
bool Glob(std::span<const Char> pattern, std::span<const Char> name, Same same)
{
    size_t p = 0;
    size_t n = 0;
    // An index past the end means that no star has been met yet.
    size_t star = pattern.size();
    size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == Char(kAnyRun)) {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == Char(kAnyOne) || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star < pattern.size()) {
            // The last star takes one more character and matching resumes behind it. "*ab" on
            // "aab" first pairs 'a' with 'a', fails on 'b' against the second 'a', then restarts
            // at name index 1 and succeeds.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars may remain: "a*" takes "a", "a?" does not.
    while (p < pattern.size() && pattern[p] == Char(kAnyRun))
        ++p;
    return p == pattern.size();
}

// `pattern` is upper-cased already; the name is compared letter case aside, without a copy.
bool GlobAscii(std::string_view pattern, std::string_view name)
{
    return Glob(std::span(pattern.data(), pattern.size()), std::span(name.data(), name.size()),
        [](char fromPattern, char fromName) { return fromPattern == AsciiUpper(fromName); });
}

std::u32string Folded(const QString& text)
{
    const QList<uint> units = text.toCaseFolded().toUcs4();
    return std::u32string(units.begin(), units.end());
}

bool GlobUnicode(const QString& pattern, const std::u32string& name)
{
    const std::u32string folded = Folded(pattern);
    return Glob(std::span(folded.data(), folded.size()), std::span(name.data(), name.size()),
        [](char32_t fromPattern, char32_t fromName) { return fromPattern == fromName; });
}

} // namespace

CWildcard::CWildcard(const QString& pattern) : m_source(pattern)
{
    const QByteArray bytes = pattern.toUtf8();
    m_ascii = IsAscii(bytes.toStdString());
    m_pattern = AsciiUpper(bytes.toStdString());
    // "*.*" gives the bare pattern "*", which is how it takes "README"; "JUMP.*" gives "JUMP".
    m_hasBare = m_pattern.ends_with(".*");
    if (m_hasBare)
        m_bare = m_pattern.substr(0, m_pattern.size() - 2);
}

bool CWildcard::Matches(std::string_view name) const
{
    if (!m_ascii || !IsAscii(name))
        return MatchesUnicode(name);
    return GlobAscii(m_pattern, name) || (m_hasBare && GlobAscii(m_bare, name));
}

bool CWildcard::MatchesUnicode(std::string_view name) const
{
    const std::u32string folded = Folded(QString::fromUtf8(name.data(), qsizetype(name.size())));
    return GlobUnicode(m_source, folded) || (m_hasBare && GlobUnicode(m_source.chopped(2), folded));
}

QStringList SplitPatterns(const QString& patterns)
{
    QStringList split = patterns.split(u';', Qt::SkipEmptyParts);
    if (split.isEmpty())
        split.append(QStringLiteral("*.*"));
    return split;
}
