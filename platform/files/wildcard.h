#pragma once
// File-name patterns as the platform's file finding reads them: '*' stands for any run of
// characters, '?' for one, letter case does not count ("*.avi" finds "JUMP.AVI"), and a
// pattern that ends in ".*" also takes names without an extension ("*.*" takes every name).

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

class CWildcard {
public:
    explicit CWildcard(const QString& pattern);

    // `name` as the file system holds it (UTF-8 bytes).
    bool Matches(std::string_view name) const;

private:
    bool MatchesUnicode(std::string_view name) const;

    // Upper-cased where ASCII; the pattern without its final ".*" when it has one.
    std::string m_pattern;
    std::string m_bare;
    bool m_hasBare = false;
    bool m_ascii = true;
    QString m_source;
};

// The patterns of a list separated by ';', empty ones left out; "*.*" when none remain.
QStringList SplitPatterns(const QString& patterns);
