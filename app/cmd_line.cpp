#include "app/cmd_line.h"

#include <QChar>

#include <string>

namespace {

// Walks the text by code points, so that letters and spaces outside ASCII count as such.
class CodePoints {
public:
    explicit CodePoints(const char* utf8) : m_text(QString::fromUtf8(utf8).toStdU32String()) { }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    char32_t Current() const { return At(m_pos); }
    char32_t Next() const { return At(m_pos + 1); }
    // The first code point after the run of letters that starts `offset` ahead.
    char32_t AfterLettersFrom(std::size_t offset) const
    {
        std::size_t pos = m_pos + offset;
        while (pos < m_text.size() && QChar::isLetter(m_text[pos]))
            ++pos;
        return At(pos);
    }
    void Advance() { ++m_pos; }

    void SkipWhiteSpace()
    {
        while (!AtEnd() && QChar::isSpace(Current()))
            Advance();
    }
    QString TakeLetters()
    {
        const std::size_t start = m_pos;
        while (!AtEnd() && QChar::isLetter(Current()))
            Advance();
        return Text(start, m_pos);
    }
    // The text up to `delimiter`, which is consumed; the rest of the line when none follows.
    QString TakeUpTo(char32_t delimiter, bool* delimited)
    {
        const std::size_t start = m_pos;
        while (!AtEnd() && Current() != delimiter)
            Advance();
        const QString taken = Text(start, m_pos);
        *delimited = !AtEnd();
        if (*delimited)
            Advance();
        return taken;
    }
    QString Rest() const { return Text(m_pos, m_text.size()); }

private:
    char32_t At(std::size_t pos) const { return pos < m_text.size() ? m_text[pos] : U'\0'; }
    QString Text(std::size_t from, std::size_t to) const
    {
        return QString::fromStdU32String(m_text.substr(from, to - from));
    }

    std::u32string m_text;
    std::size_t m_pos = 0;
};

// A slash also begins every absolute path here, so "/name" is an option only when its
// letters end the word ("/l=deu", "/x"); "/home/coach/jump.mp4" and "/clip.mp4" are files.
bool IsOptionStart(const CodePoints& text)
{
    if (text.AtEnd() || !QChar::isLetter(text.Next()))
        return false;
    if (text.Current() == U'-')
        return true;
    if (text.Current() != U'/')
        return false;
    const char32_t afterName = text.AfterLettersFrom(1);
    return afterName == U'\0' || afterName == U'=' || QChar::isSpace(afterName);
}

} // namespace

void CCmdLine::Parse(const char* commandLine)
{
    m_options.clear();
    m_file.clear();

    CodePoints text(commandLine ? commandLine : "");
    text.SkipWhiteSpace();
    while (IsOptionStart(text)) {
        text.Advance();
        const QString name = text.TakeLetters();
        text.SkipWhiteSpace();
        QString value;
        if (!text.AtEnd() && text.Current() == U'=') {
            text.Advance();
            text.SkipWhiteSpace();
            char32_t delimiter = U' ';
            if (!text.AtEnd() && text.Current() == U'"') {
                text.Advance();
                delimiter = U'"';
            }
            bool delimited = false;
            value = text.TakeUpTo(delimiter, &delimited);
            if (!delimited) {
                // The value took the rest of the line: there is no file.
                m_options.insert(name, value);
                return;
            }
        }
        m_options.insert(name, value);
        text.SkipWhiteSpace();
    }

    QString file = text.Rest();
    if (file.startsWith(u'"'))
        file.remove(0, 1);
    while (file.endsWith(u'"'))
        file.chop(1);
    m_file = file;
}
