/*
 * Turns the text of a hive file into a tree of keys and back. Parsing decodes the whole text first
 * and then goes line by line: a section line picks the key that the value lines after it fill, and
 * a value line may take further lines from the same reader when its bytes are wrapped. One
 * malformed line rejects the whole text, so a caller gets a complete tree or nothing. Writing
 * walks the tree from its roots and gives each value a form that the parser reads back to the same
 * type and bytes.
 */
#include "platform/registry/hive_format.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr QStringView kHeader = u"Windows Registry Editor Version 5.00";
constexpr QByteArrayView kUtf8Bom = "\xEF\xBB\xBF";

// The lines of the text with line ends (LF or CRLF) and trailing blanks removed.
class LineReader {
public:
    explicit LineReader(const QString& text)
        : m_lines(text.split(u'\n'))
    {
    }

    // The 1-based number of the line Next gave last.
    qsizetype LineNumber() const { return m_next; }

    // False at the end of the text, with *line left as it was. Cutting trailing blanks here lets
    // the parsers test the last character directly, for a closing ']' or a continuing '\'. Quoted
    // text loses nothing, since its last character is the quote.
    bool Next(QString* line)
    {
        if (m_next >= m_lines.size())
            return false;
        QString text = m_lines[m_next++];
        qsizetype end = text.size();
        while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u' ' || text[end - 1] == u'\t'))
            --end;
        text.truncate(end);
        *line = text;
        return true;
    }

private:
    QStringList m_lines;
    qsizetype m_next = 0;
};

// The value of an ASCII hex digit in either case, or -1. Digits of other scripts are refused,
// which QChar's own digit test would accept.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// One to eight hex digits, as dword: and hex(N): carry them.
std::optional<DWORD> ParseHexNumber(QStringView digits)
{
    // Eight digits fill the 32 bits of a DWORD; a ninth would push the first one out unnoticed.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    DWORD number = 0;
    for (QChar c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        // Each digit moves the earlier ones up by four bits: "1f" gives 1, then 16 | 15 = 31.
        number = number << 4 | DWORD(digit);
    }
    return number;
}

// Reads the quoted, escaped string that starts at line[*pos]; *pos ends after the closing quote.
std::optional<QString> ReadQuoted(QStringView line, qsizetype* pos)
{
    // *pos is written only on success, so a caller must not use it after a failure.
    if (*pos >= line.size() || line[*pos] != u'"')
        return std::nullopt;
    QString text;
    for (qsizetype i = *pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            *pos = i + 1;
            return text;
        }
        if (c != u'\\') {
            text += c;
            continue;
        }
        // A backslash as the last character escapes nothing, and line[i] below would be out of
        // range.
        if (++i == line.size())
            return std::nullopt;
        switch (line[i].unicode()) {
        case u'\\':
            text += u'\\';
            break;
        case u'"':
            text += u'"';
            break;
        case u'n':
            text += u'\n';
            break;
        case u'r':
            text += u'\r';
            break;
        case u't':
            text += u'\t';
            break;
        case u'x': {
            // Both digits must lie within the line before they are read.
            if (i + 2 >= line.size())
                return std::nullopt;
            const int high = HexDigit(line[i + 1]);
            const int low = HexDigit(line[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            // "\x1f" gives 1 << 4 | 15 = 31. The two digits are skipped here and the loop steps
            // past the last of them.
            text += QChar(char16_t(high << 4 | low));
            i += 2;
            break;
        }
        // An unknown escape fails instead of being kept as text, because writing it back would
        // change it.
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// "01,02,ff"; a line ending in '\' continues on the next (indented) line, as regedit wraps.
std::optional<QByteArray> ParseByteList(QString list, LineReader& lines)
{
    // "25,00,\" followed by "  00,00" becomes "25,00,00,00": the comma stays before the backslash,
    // and only the indent goes. A text that ends after a backslash is malformed.
    while (list.endsWith(u'\\')) {
        list.chop(1);
        QString next;
        if (!lines.Next(&next))
            return std::nullopt;
        list += next.trimmed();
    }
    QByteArray bytes;
    // "hex:" alone is a value with no bytes. Without this test the split would give one empty
    // item, which the loop refuses.
    if (list.isEmpty())
        return bytes;
    // Each item must be exactly two digits, so a trailing comma or a blank after a comma fails the
    // value.
    for (QStringView item : QStringView(list).split(u',')) {
        const int high = item.size() == 2 ? HexDigit(item[0]) : -1;
        const int low = item.size() == 2 ? HexDigit(item[1]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high << 4 | low));
    }
    return bytes;
}

// Reads what stands after the '='. The prefix chooses the form: a quote for a string, "dword:" for
// a number, "hex:" or "hex(N):" for bytes of a type. Only the byte forms may take more lines from
// `lines`.
std::optional<RegistryValue> ParseData(QStringView data, LineReader& lines)
{
    if (data.startsWith(u'"')) {
        qsizetype end = 0;
        const std::optional<QString> text = ReadQuoted(data, &end);
        // Text after the closing quote makes the line malformed.
        if (!text || end != data.size())
            return std::nullopt;
        return RegistryValue::FromString(*text);
    }
    if (data.startsWith(u"dword:")) {
        const std::optional<DWORD> number = ParseHexNumber(data.sliced(6));
        if (!number)
            return std::nullopt;
        return RegistryValue::FromDword(*number);
    }

    // Plain "hex:" means binary; "hex(N):" replaces the type, or empties it when N is not a hex
    // number.
    std::optional<DWORD> type = REG_BINARY;
    QStringView list;
    if (data.startsWith(u"hex:")) {
        list = data.sliced(4);
    } else if (data.startsWith(u"hex(")) {
        const qsizetype close = data.indexOf(u"):");
        if (close < 0)
            return std::nullopt;
        // In "hex(2):25,00" the "):" is at 5, so the number is the one character at 4 and the list
        // starts at 7.
        type = ParseHexNumber(data.sliced(4, close - 4));
        list = data.sliced(close + 2);
    } else {
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = ParseByteList(list.toString(), lines);
    if (!type || !bytes)
        return std::nullopt;
    return RegistryValue { *type, *bytes };
}

// Adds one value line to `key`, which changes only once the name and the data have both been read.
bool ParseValueLine(QStringView line, LineReader& lines, HiveKey& key)
{
    QString name;
    qsizetype pos = 1;
    // '@' stands for the value with the empty name, so `name` stays empty and the '=' is expected
    // at position 1.
    if (!line.startsWith(u'@')) {
        pos = 0;
        std::optional<QString> quoted = ReadQuoted(line, &pos);
        if (!quoted)
            return false;
        name = *quoted;
    }
    if (!IsValidValueName(name))
        return false;
    if (pos >= line.size() || line[pos] != u'=')
        return false;
    const std::optional<RegistryValue> value = ParseData(line.sliced(pos + 1), lines);
    if (!value)
        return false;
    // When a name occurs twice in a section, the later value wins and takes the place of the
    // earlier one.
    key.SetValue(name, *value);
    return true;
}

// "[root\a\b]": the key, made with its parents where missing (a section may name a key whose
// parents have no section of their own).
HiveKey* ParseKeyLine(QStringView line, HiveKey& top)
{
    // "[]" has no name in it, hence at least three characters.
    if (line.size() < 3 || !line.endsWith(u']'))
        return nullptr;
    // The count below is of separators, one less than the components: 511 backslashes make a path
    // of 512, the deepest allowed.
    const QStringView path = line.sliced(1, line.size() - 2);
    // "[-path]" would delete the key on import; a hive never holds that.
    if (path.startsWith(u'-') || path.count(u'\\') >= kMaxKeyDepth)
        return nullptr;
    HiveKey* key = &top;
    for (QStringView component : path.split(u'\\')) {
        if (!IsValidKeyName(component))
            return nullptr;
        // A section that appears twice leads to the same key, so its values are merged. Keys made
        // before a bad component do no harm, as the failure discards the tree.
        key = &key->FindOrAddSubkey(component.toString());
    }
    return key;
}

// The counterpart of ReadQuoted: an escape added here needs its case there, or the written file no
// longer parses.
void AppendEscaped(QString& out, QStringView text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'"':
            out += u"\\\"";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        default:
            // Two digits are enough, since only codes below 0x20 and 0x7f come here: 0x1b is
            // written as \x1b.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QString::asprintf("\\x%02x", unsigned(c.unicode()));
            else
                out += c;
        }
    }
}

void AppendQuoted(QString& out, QStringView text)
{
    out += u'"';
    AppendEscaped(out, text);
    out += u'"';
}

// REG_SZ data that is UTF-8 text with exactly one NUL at its end, or nothing: any other
// bytes are written in hex so that they come back unchanged.
std::optional<QString> TextOf(const QByteArray& data)
{
    if (!data.endsWith('\0'))
        return std::nullopt;
    const QByteArrayView body = QByteArrayView(data).chopped(1);
    if (body.contains('\0'))
        return std::nullopt;
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    // Comparing the bytes again catches text that decodes without error but not unchanged, such as
    // a leading byte order mark, which the decoder drops.
    if (decoder.hasError() || text.toUtf8() != body)
        return std::nullopt;
    return text;
}

// Writes one value as a line of its own, unwrapped. The readable forms are used only for data that
// fits them; other data falls through to hex with its type.
void AppendValue(QString& out, const HiveValue& entry)
{
    if (entry.name.isEmpty())
        out += u'@';
    else
        AppendQuoted(out, entry.name);
    out += u'=';

    const RegistryValue& value = entry.value;
    if (value.type == REG_SZ) {
        if (const std::optional<QString> text = TextOf(value.data)) {
            AppendQuoted(out, *text);
            out += u'\n';
            return;
        }
    }
    // The bytes 01 00 00 00 are written as dword:00000001. A REG_DWORD of another size becomes
    // hex(4), which keeps its length.
    if (value.type == REG_DWORD && value.data.size() == sizeof(DWORD)) {
        out += QString::asprintf("dword:%08x\n", unsigned(qFromLittleEndian<DWORD>(value.data.constData())));
        return;
    }
    out += value.type == REG_BINARY ? QStringLiteral("hex:") : QString::asprintf("hex(%x):", unsigned(value.type));
    out += QString::fromLatin1(value.data.toHex(','));
    out += u'\n';
}

// A key without values that has subkeys needs no section: the sections of its subkeys make
// it, in its place. So every path is written once and the text grows with the tree, not
// with the depth times the length of its paths.
void AppendKey(QString& out, const HiveKey& key, QString& path)
{
    // A key with neither values nor subkeys gets a section too, or it would vanish from the file.
    if (!key.Values().empty() || key.Subkeys().empty()) {
        out += u'[';
        out += path;
        out += u"]\n";
        for (const HiveValue& entry : key.Values())
            AppendValue(out, entry);
        out += u'\n';
    }
    // All levels share one path buffer: each subkey's name is appended for its subtree and cut off
    // again before the next sibling.
    const qsizetype length = path.size();
    for (const HiveKey& subkey : key.Subkeys()) {
        path += u'\\';
        path += subkey.Name();
        AppendKey(out, subkey, path);
        path.truncate(length);
    }
}

} // namespace

// Blank lines and lines starting with ';' are skipped and not kept in the tree, so they are gone
// after the next write.
std::optional<HiveKey> ParseHive(QByteArrayView bytes, qsizetype* failedLine)
{
    if (failedLine)
        *failedLine = 0;
    if (bytes.startsWith(kUtf8Bom))
        bytes = bytes.sliced(kUtf8Bom.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work only when converted to QString, so hasError() has a meaning only
    // after this line.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;

    LineReader lines(text);
    const auto failed = [&]() -> std::optional<HiveKey> {
        // Counts the lines taken so far, so a bad wrapped value is reported at the last line it
        // read.
        if (failedLine)
            *failedLine = std::max<qsizetype>(lines.LineNumber(), 1);
        return std::nullopt;
    };
    QString line;
    if (!lines.Next(&line) || line != kHeader)
        return failed();
    HiveKey top = EmptyHive();
    // Null until the first section, which makes a value line before it an error. It points into a
    // vector that may move when a key is added, so it is good only until the next ParseKeyLine,
    // whose result replaces it.
    HiveKey* current = nullptr;
    while (lines.Next(&line)) {
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            current = ParseKeyLine(line, top);
            if (!current)
                return failed();
        } else if (!current || !ParseValueLine(line, lines, *current)) {
            return failed();
        }
    }
    return top;
}

// The nameless top gets no section; paths begin with the names of its subkeys.
QByteArray SerializeHive(const HiveKey& top)
{
    QString out = kHeader.toString();
    out += u"\n\n";
    for (const HiveKey& root : top.Subkeys()) {
        QString path = root.Name();
        AppendKey(out, root, path);
    }
    return out.toUtf8();
}
