/*
 * Parses the stream in one forward pass of a cursor over its bytes. Read() follows the order of
 * the sections; small token readers move the cursor, the record readers combine tokens, and the
 * Add functions check each record against those already stored. A keyword that does not match is
 * undone, so the next reader sees the same text. Every mismatch goes through Fail, which throws,
 * so the caller gets a complete graph or none.
 */
#include "graph/saved_graph/graph_stream.h"

#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "res/strings.h"

#include <algorithm>
#include <cstring>

namespace {

// Far more than any player graph; bounds what a damaged stream can make us allocate.
constexpr std::size_t kMostFilters = 256;
constexpr std::size_t kMostConnections = 1024;
constexpr qsizetype kLongestName = 4096;
// A class identity in braces takes 38 characters and fits. A longer run is cut here, and its rest
// is read as the next word.
constexpr qsizetype kLongestWord = 64;

class GraphStreamReader {
public:
    explicit GraphStreamReader(const QByteArray& bytes) : m_bytes(bytes) { }

    SavedGraph Read()
    {
        SavedGraph graph;
        graph.version = Number();
        if (graph.version != 2 && graph.version != 3)
            Fail(LoadString(IDS_GRF_VERSION).arg(graph.version));
        Expect("FILTERS");
        // A stream that ends early cannot loop here: ReadFilter then finds no number and throws.
        while (!TryKeyword("CONNECTIONS"))
            AddFilter(graph, ReadFilter());
        for (;;) {
            // In version 2 the word CLOCK falls through to ReadConnection, which fails because it
            // is no number. What follows END is not looked at.
            if (graph.version >= 3 && TryKeyword("CLOCK")) {
                graph.clock = ReadClock();
                Expect("END");
                break;
            }
            if (TryKeyword("END"))
                break;
            AddConnection(graph, ReadConnection());
        }
        return graph;
    }

private:
    [[noreturn]] void Fail(const QString& reason) const
    {
        ThrowComException(VFW_E_INVALID_FILE_FORMAT, LoadString(IDS_GRF_MALFORMED).arg(reason));
    }

    // The position for messages, in two-byte units from the start of the stream; the bytes of
    // blocks count too.
    qsizetype Character() const { return m_pos / 2; }
    // A character needs two bytes, so a single odd byte at the end is not read as text.
    bool AtEnd() const { return m_pos + 1 >= m_bytes.size(); }
    char16_t Peek() const
    {
        if (AtEnd())
            return 0;
        // Low byte first: 0x41 0x00 gives 'A'. Joining single bytes works at odd positions too,
        // where a block of odd length leaves the cursor, and uchar keeps bytes from 0x80 up from
        // turning negative.
        return char16_t(uchar(m_bytes[m_pos]) | (uchar(m_bytes[m_pos + 1]) << 8));
    }
    void Advance() { m_pos += 2; }
    static bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(Peek()))
            Advance();
    }

    // The next run of characters up to white space, at most kLongestWord of them.
    QString Word()
    {
        SkipSpace();
        QString word;
        while (!AtEnd() && !IsSpace(Peek()) && word.size() < kLongestWord) {
            word += QChar(Peek());
            Advance();
        }
        return word;
    }

    bool TryKeyword(const char* keyword)
    {
        const qsizetype start = m_pos;
        if (Word() == QLatin1String(keyword))
            return true;
        // Back to before the white space as well, so a failed try costs nothing and several
        // keywords can be tried in turn.
        m_pos = start;
        return false;
    }

    void Expect(const char* keyword)
    {
        if (!TryKeyword(keyword))
            Fail(LoadString(IDS_GRF_EXPECTED).arg(QLatin1String(keyword)).arg(Character()));
    }

    int Number()
    {
        SkipSpace();
        const qsizetype at = Character();
        const QString word = Word();
        // Digits only, since toInt alone would also take a sign; Block relies on the value never
        // being negative. "0000000040" gives 40, while 2147483648 does not fit an int and is
        // refused.
        bool ok = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        const int value = ok ? word.toInt(&ok) : 0;
        if (!ok)
            Fail(LoadString(IDS_GRF_BAD_NUMBER).arg(at));
        return value;
    }

    // There is no escape: the next quote ends the name, and backslashes stay as they are. A name
    // over kLongestName stops before its closing quote and so fails like an unclosed one. Errors
    // give the position of the opening quote.
    QString Quoted()
    {
        SkipSpace();
        const qsizetype at = Character();
        if (Peek() != u'"')
            Fail(LoadString(IDS_GRF_BAD_NAME).arg(at));
        Advance();
        QString text;
        while (!AtEnd() && Peek() != u'"' && text.size() < kLongestName) {
            text += QChar(Peek());
            Advance();
        }
        if (Peek() != u'"')
            Fail(LoadString(IDS_GRF_BAD_NAME).arg(at));
        Advance();
        return text;
    }

    CLSID Clsid()
    {
        const QString word = Word();
        const std::optional<GUID> clsid = GuidFromString(word.toStdU16String());
        if (!clsid)
            Fail(LoadString(IDS_GRF_BAD_CLSID).arg(word));
        return *clsid;
    }

    // A length, one space, then that many bytes.
    QByteArray Block()
    {
        const int length = Number();
        // Exactly one space is taken, without SkipSpace: the data may itself begin with bytes that
        // look like white space.
        if (Peek() != u' ')
            Fail(LoadString(IDS_GRF_EXPECTED).arg(QStringLiteral(" ")).arg(Character()));
        Advance();
        // Checked before the copy. The cursor is at most at the end here, so the difference is not
        // negative, and no sum can overflow.
        if (length > m_bytes.size() - m_pos)
            Fail(LoadString(IDS_GRF_BAD_BLOCK).arg(length));
        const QByteArray block = m_bytes.mid(m_pos, length);
        m_pos += length;
        return block;
    }

    SavedFilter ReadFilter()
    {
        SavedFilter filter;
        filter.id = Number();
        filter.name = Quoted();
        filter.clsid = Clsid();
        // SOURCE and SINK may come in either order or not at all; a repeated one replaces the
        // earlier. The block's length matches neither, is undone and ends the loop.
        for (;;) {
            if (TryKeyword("SOURCE"))
                filter.sourceFile = Quoted();
            else if (TryKeyword("SINK"))
                filter.sinkFile = Quoted();
            else
                break;
        }
        filter.data = Block();
        return filter;
    }

    SavedConnection ReadConnection()
    {
        SavedConnection connection;
        connection.fromFilter = Number();
        connection.fromPin = Quoted();
        connection.toFilter = Number();
        connection.toPin = Quoted();
        connection.mediaType = Block();
        return connection;
    }

    SavedClock ReadClock()
    {
        SavedClock clock;
        clock.required = Number() != 0;
        const qsizetype start = m_pos;
        const QString reference = Word();
        // The brace tells the two forms apart: "CLOCK 1 0002" gives a required clock from filter
        // 2, while a word starting with "{" is a class identity.
        if (reference.startsWith(u'{')) {
            m_pos = start;
            clock.clsid = Clsid();
        } else {
            m_pos = start;
            clock.filterId = Number();
        }
        return clock;
    }

    void AddFilter(SavedGraph& graph, SavedFilter filter) const
    {
        if (graph.filters.size() >= kMostFilters)
            Fail(LoadString(IDS_GRF_TOO_MANY));
        if (std::any_of(graph.filters.begin(), graph.filters.end(), [&](const SavedFilter& f) { return f.id == filter.id; }))
            Fail(LoadString(IDS_GRF_DUPLICATE).arg(filter.id));
        graph.filters.push_back(std::move(filter));
    }

    void AddConnection(SavedGraph& graph, SavedConnection connection) const
    {
        if (graph.connections.size() >= kMostConnections)
            Fail(LoadString(IDS_GRF_TOO_MANY));
        // This can be checked at once because the FILTERS section has been read completely before
        // the first connection.
        for (const int id : { connection.fromFilter, connection.toFilter }) {
            if (std::none_of(graph.filters.begin(), graph.filters.end(), [&](const SavedFilter& f) { return f.id == id; }))
                Fail(LoadString(IDS_GRF_UNKNOWN_FILTER).arg(id));
        }
        graph.connections.push_back(std::move(connection));
    }

    // A reference, not a copy: the bytes must outlive the reader.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

} // namespace

SavedGraph ParseGraphStream(const QByteArray& stream)
{
    return GraphStreamReader(stream).Read();
}
