/*
 * Builds saved graph streams piece by piece and checks how ParseGraphStream reads them and how it
 * refuses them. One sample graph of three filters feeds nearly everything: it is parsed whole, cut
 * at chosen bytes, mutated, and wrapped in a compound file to be read back. Refusals are expected
 * as a CComException whose text names the fault, while the compound file reader reports through a
 * status, so bytes go on to the parser only after an Ok. Files are written to a temporary folder
 * and closed before they are read back by path.
 */
#include "graph/saved_graph/graph_stream.h"
#include "grf_writer.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "platform/storage/compound_file.h"
#include "tests/mutation.h"
#include "tests/row_name.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kFileSource = QStringLiteral("{E436EBB5-524F-11CE-9F53-0020AF0BA770}");
const QString kDeInterlace = QStringLiteral("{B3175432-8DCD-4BED-B1B0-B22FE9F547BE}");
// Upper case here, but written into the sample stream in lower case, so that the comparison of
// identities also covers letter case.
const QString kRenderer = QStringLiteral("{70E102B0-5556-11CE-97C0-00AA0055595A}");

// A graph of three filters: a file source, our deinterlacer with its 40 bytes, a renderer.
GraphStreamBuilder ThreeFilterGraph(int version = 3)
{
    GraphStreamBuilder stream;
    // The version is padded to four digits, so 3 becomes "0003". The three blocks differ on
    // purpose: an empty one, 40 equal bytes that a test can search for, and one holding a zero
    // byte, a quote and END. That last one needs its explicit length of 6, since a plain C string
    // would stop at the leading zero. A parser that looked for keywords inside blocks, rather than
    // skipping by length, would stumble there.
    stream.Text(QStringLiteral("%1\r\nFILTERS\r\n").arg(version, 4, 10, QLatin1Char('0')))
        .Text(QStringLiteral("0001 \"Jump \" %1 SOURCE \"/videos/long jump.avi\" ").arg(kFileSource))
        .Block({})
        .Text(QStringLiteral("\r\n0002 \"DeInterlace\" %1 ").arg(kDeInterlace))
        .Block(QByteArray(40, '\x04'))
        .Text(QStringLiteral("\r\n0003 \"Video Renderer\" %1 ").arg(kRenderer.toLower()))
        .Block(QByteArray("\x00\x01\"END", 6))
        .Text(QStringLiteral("\r\nCONNECTIONS\r\n0002 \"XForm Out\" 0003 \"Input\" "))
        .Block(QByteArray(88, '\x7f'));
    // The clock line belongs to version 3 on: 1 reads back as "required" and 0003 as the id of the
    // renderer. A version 2 stream goes straight from its connections to END.
    if (version >= 3)
        stream.Text(QStringLiteral("\r\nCLOCK 1 0003"));
    stream.Text(QStringLiteral("\r\nEND"));
    return stream;
}

TEST(GraphStream, ReadsFiltersConnectionsAndClock)
{
    const SavedGraph graph = ParseGraphStream(ThreeFilterGraph().Bytes());
    EXPECT_EQ(graph.version, 3);
    ASSERT_EQ(graph.filters.size(), 3u);
    // The space before the closing quote is part of the name and must survive the reading.
    EXPECT_EQ(graph.filters[0].name, QStringLiteral("Jump "));
    EXPECT_EQ(graph.filters[0].sourceFile, QStringLiteral("/videos/long jump.avi"));
    EXPECT_EQ(graph.filters[0].clsid, *GuidFromString(kFileSource.toStdU16String()));
    EXPECT_EQ(graph.filters[1].data, QByteArray(40, '\x04'));
    EXPECT_EQ(graph.filters[2].data.size(), 6) << "a block may hold quotes and keywords";
    EXPECT_EQ(graph.filters[2].clsid, *GuidFromString(kRenderer.toStdU16String())) << "class identities in any case";
    ASSERT_EQ(graph.connections.size(), 1u);
    EXPECT_EQ(graph.connections[0].fromFilter, 2);
    EXPECT_EQ(graph.connections[0].toPin, QStringLiteral("Input"));
    EXPECT_EQ(graph.connections[0].mediaType.size(), 88);
    // Stops the test here if there is no clock, as the next lines dereference it.
    ASSERT_TRUE(graph.clock);
    EXPECT_TRUE(graph.clock->required);
    EXPECT_EQ(graph.clock->filterId, 3);
}

TEST(GraphStream, VersionTwoHasNoClock)
{
    const SavedGraph graph = ParseGraphStream(ThreeFilterGraph(2).Bytes());
    EXPECT_EQ(graph.version, 2);
    EXPECT_EQ(graph.filters.size(), 3u);
    EXPECT_FALSE(graph.clock);
}

struct BadStream {
    const char* name;
    QByteArray bytes;
    // A fragment of the expected message, not the whole of it; it is looked up with contains().
    const char* reason;
};

class GraphStreamRefuses : public ::testing::TestWithParam<BadStream> { };

TEST_P(GraphStreamRefuses, NamingWhatIsWrong)
{
    const BadStream& row = GetParam();
    try {
        ParseGraphStream(row.bytes);
        // Reached only if nothing was thrown. FAIL records the failure and leaves the test, so the
        // handler below sees only the parser's own exceptions.
        FAIL() << "parsed without complaint";
    } catch (const CComException& e) {
        // Every row expects the same code, so only the text shows that the stream was refused for
        // the intended reason and not by some other check.
        EXPECT_EQ(e.Error(), VFW_E_INVALID_FILE_FORMAT);
        QString text;
        ASSERT_TRUE(e.GetErrorMessage(text, 1024));
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.reason))) << qPrintable(text);
    }
}

QByteArray Utf16(const char* text)
{
    // Goes through the same builder as the valid graph, so a bad stream differs from it in content
    // and not in the way its text is encoded.
    return GraphStreamBuilder().Text(QString::fromUtf8(text)).Bytes();
}

QByteArray Truncated(int keep)
{
    // Counts bytes, not characters, from the start of the version 3 sample.
    return ThreeFilterGraph().Bytes().left(keep);
}

// The expected text tells where reading stops. A length of 99999999999 does not fit 32 bits and
// counts as no number at all. After CONNECTIONS comes a filter number or END, so both a stream
// that ends there and a CLOCK in version 2 give "number is missing". CutInTheBlock finds the run
// of 40 equal bytes and keeps 20 of them, so the declared 40 runs past the end.
INSTANTIATE_TEST_SUITE_P(
    Streams, GraphStreamRefuses,
    ::testing::Values(
        BadStream { "Empty", {}, "number is missing" },
        BadStream { "UnknownVersion", Utf16("0004\r\nFILTERS\r\nCONNECTIONS\r\nEND"), "version 4" },
        BadStream { "NoFilters", Utf16("0003\r\nCONNECTIONS\r\nEND"), "\"FILTERS\" is missing" },
        BadStream { "UnclosedName", Utf16("0003 FILTERS 0001 \"Source {E436EBB5-524F-11CE-9F53-0020AF0BA770} 0"), "not closed" },
        BadStream { "BadClsid", Utf16("0003 FILTERS 0001 \"Source\" {E436EBB5} 0000000000 "), "not a class identity" },
        BadStream { "BlockPastTheEnd", Utf16("0003 FILTERS 0001 \"S\" {E436EBB5-524F-11CE-9F53-0020AF0BA770} 0000001000 abc"), "1000 bytes" },
        BadStream { "HugeLength", Utf16("0003 FILTERS 0001 \"S\" {E436EBB5-524F-11CE-9F53-0020AF0BA770} 99999999999 "), "number is missing" },
        BadStream { "UnknownFilter", Utf16("0003 FILTERS CONNECTIONS 0001 \"Out\" 0002 \"In\" 0000000000 END"), "filter 1" },
        BadStream { "DuplicateFilter", Utf16("0003 FILTERS 0001 \"A\" {E436EBB5-524F-11CE-9F53-0020AF0BA770} 0000000000 "
                                             "0001 \"B\" {E436EBB5-524F-11CE-9F53-0020AF0BA770} 0000000000 CONNECTIONS END"), "twice" },
        BadStream { "NoEnd", Utf16("0003 FILTERS CONNECTIONS"), "number is missing" },
        BadStream { "ClockInVersionTwo", Utf16("0002 FILTERS CONNECTIONS CLOCK 1 0001 END"), "number is missing" },
        BadStream { "CutInTheName", Truncated(40), "not closed" },
        BadStream { "CutInTheBlock", Truncated(int(ThreeFilterGraph().Bytes().indexOf(QByteArray(40, '\x04'))) + 20), "40 bytes runs past the end" },
        BadStream { "CutBeforeEnd", Truncated(ThreeFilterGraph().Bytes().size() - 6), "\"END\" is missing" }),
    RowName());

class CompoundFileTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }
    // A new folder for each test, removed with its files when the fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_F(CompoundFileTest, ReadsTheNamedStreamOfAGraphFile)
{
    const QByteArray stream = ThreeFilterGraph().Bytes();
    // The graph is stored second, so a reader that simply took the first stream would return "x"
    // and fail the comparison.
    ASSERT_TRUE(WriteCompoundFile(Path("jump.grf"), { { QStringLiteral("Other"), "x" }, { QStringLiteral("ActiveMovieGraph"), stream } }));
    const CompoundStream read = ReadCompoundFileStream(Path("jump.grf"), "ActiveMovieGraph", 1 << 20);
    ASSERT_EQ(read.status, CompoundFileStatus::Ok);
    EXPECT_EQ(read.bytes, stream);
    // The last argument limits the size accepted. The blocks of 40 and 88 bytes alone exceed 100,
    // so the same stream that read well under 1 << 20 is now refused.
    EXPECT_EQ(ReadCompoundFileStream(Path("jump.grf"), "ActiveMovieGraph", 100).status, CompoundFileStatus::TooLarge);
    EXPECT_EQ(ReadCompoundFileStream(Path("jump.grf"), "Missing", 1 << 20).status, CompoundFileStatus::NoSuchStream);
}

TEST_F(CompoundFileTest, TellsFilesThatAreNoCompoundFiles)
{
    QFile zip(Path("archive.grf"));
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write("PK\x03\x04 an archive that shares the extension");
    // Closing flushes the buffered bytes; the reader opens the file anew by its path.
    zip.close();
    EXPECT_EQ(ReadCompoundFileStream(Path("archive.grf"), "ActiveMovieGraph", 1 << 20).status, CompoundFileStatus::NotCompoundFile);
    EXPECT_EQ(ReadCompoundFileStream(Path("missing.grf"), "ActiveMovieGraph", 1 << 20).status, CompoundFileStatus::CannotOpen);

    ASSERT_TRUE(WriteCompoundFile(Path("whole.grf"), { { QStringLiteral("ActiveMovieGraph"), QByteArray(5000, 'a') } }));
    QFile whole(Path("whole.grf"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(Path("cut.grf"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // 700 bytes cannot hold the stream of 5000, whatever the layout. Which failure is reported
    // depends on where the cut falls, so the test asks only that it is not Ok.
    cut.write(whole.read(700));
    cut.close();
    const CompoundFileStatus status = ReadCompoundFileStream(Path("cut.grf"), "ActiveMovieGraph", 1 << 20).status;
    EXPECT_NE(status, CompoundFileStatus::Ok) << "a cut compound file does not read as whole";
}

// Mutated copies of a valid stream either parse or are refused; nothing else happens.
TEST(GraphStream, SurvivesMutatedStreams)
{
    ExpectEveryMutationReadOrRefused(ThreeFilterGraph().Bytes(), 1218, 3000, 16, [](const QByteArray& stream) { ParseGraphStream(stream); });
}

// Mutated compound files either read and parse, or are refused; nothing else happens.
TEST_F(CompoundFileTest, SurvivesMutatedGraphFiles)
{
    ASSERT_TRUE(WriteCompoundFile(Path("valid.grf"), { { QStringLiteral("ActiveMovieGraph"), ThreeFilterGraph().Bytes() } }));
    QFile validFile(Path("valid.grf"));
    ASSERT_TRUE(validFile.open(QIODevice::ReadOnly));
    const QByteArray valid = validFile.readAll();
    // A fixed seed gives the same 400 mutations on every run, so a failing round can be repeated.
    QRandomGenerator random(42);
    for (int round = 0; round < 400; ++round) {
        // Starts from the valid bytes each round, so damage does not pile up and most of the
        // structure stays intact.
        QByteArray mutated = valid;
        // The upper bound is excluded: 1 to 7 bytes are overwritten, possibly the same one twice
        // or with the value it already had.
        for (int edits = random.bounded(1, 8); edits > 0; --edits)
            mutated[random.bounded(int(mutated.size()))] = char(random.bounded(256));
        // About one round in four also cuts the file, to anything from 0 bytes to one less than
        // the full size.
        if (random.bounded(4) == 0)
            mutated.truncate(random.bounded(int(mutated.size())));
        // Truncate matters as the same path is reused: without it a shorter file could keep the
        // tail of the round before.
        QFile file(Path("mutated.grf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(mutated);
        file.close();
        const CompoundStream stream = ReadCompoundFileStream(Path("mutated.grf"), "ActiveMovieGraph", 1 << 20);
        // Refused by the compound file reader, which is a valid outcome; there is no stream to
        // parse.
        if (stream.status != CompoundFileStatus::Ok)
            continue;
        // Only the parser's own refusal is swallowed. An exception of another type leaves the loop
        // and fails the test.
        try {
            ParseGraphStream(stream.bytes);
        } catch (const CComException&) {
        }
    }
}

} // namespace
