#pragma once
// The command line: dash or slash options with optional values, then one file.
//
//   -l=eng "/home/coach/My Videos/jump.mp4"   options {l: eng}, file with its blanks
//   -s="/media/dvd one" -l=deu                 options {s: /media/dvd one, l: deu}, no file
//   -x                                         option x with an empty value
//
// Option names are runs of letters and case-sensitive; a value runs to the next blank or,
// when quoted, to the closing quote. What follows the options is the file, blanks and all.
// A slash option's name must end the word, so that an absolute path is never an option.

#include <QHash>
#include <QString>

class CCmdLine {
public:
    CCmdLine() = default;
    explicit CCmdLine(const char* commandLine) { Parse(commandLine); }

    // Replaces what was parsed before. `commandLine` is UTF-8.
    void Parse(const char* commandLine);

    bool HasOption(const QString& name) const { return m_options.contains(name); }
    // The value, or empty when the option is absent (or given without one).
    QString GetOption(const QString& name) const { return m_options.value(name); }
    QString GetFile() const { return m_file; }

private:
    QHash<QString, QString> m_options;
    QString m_file;
};
