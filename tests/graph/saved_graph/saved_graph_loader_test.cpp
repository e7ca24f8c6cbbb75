/*
 * Checks what LoadSavedGraph makes of compound files that the tests write themselves. The fixture
 * supplies a 25-frame clip, and WriteGraph wraps a source path and optional further filters in the
 * text of a graph. The tests load the result into the fixture's graph and look at the frame shown,
 * the filters present, or the error thrown and the empty graph left behind.
 */
#include "deinterlace/deinterlace_element.h"
#include "graph/saved_graph/saved_graph_loader.h"
#include "grf_writer.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "tests/graph/graph_fixture.h"
#include "tests/platform/folder_tree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtEndian>

#include <array>
#include <cstdio>
#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const QString kFileSource = QStringLiteral("{E436EBB5-524F-11CE-9F53-0020AF0BA770}");
const QString kSplitter = QStringLiteral("{1B544C20-FD0B-11CE-8C63-00AA0044B51E}");
const QString kDeInterlace = QStringLiteral("{B3175432-8DCD-4BED-B1B0-B22FE9F547BE}");
const QString kRenderer = QStringLiteral("{70E102B0-5556-11CE-97C0-00AA0055595A}");
const QString kFileWriter = QStringLiteral("{8596E5F0-0DA5-11D0-BD21-00A0C911CE86}");

// The deinterlace filter's saved settings: version 4, then method, interpolation, sharpen
// level and diagnostics flag.
QByteArray DeInterlaceSettings(int method, int interpolation, int sharpen)
{
    // The version text is twelve UTF-16 characters, 24 bytes, and four little-endian values of 4
    // bytes follow without separators, so the block is 40 bytes long.
    QByteArray bytes = GraphStreamBuilder().Text(QStringLiteral("00000000004 ")).Bytes();
    for (const qint32 value : { method, interpolation, sharpen, 0 }) {
        const qint32 little = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&little), 4);
    }
    return bytes;
}

// What the process writes to its error output while it lives.
class CCapturedErrorOutput {
public:
    CCapturedErrorOutput()
    {
        EXPECT_TRUE(m_file.open());
        // Text still buffered from before goes to the old destination, not into the capture.
        std::fflush(stderr);
        // The duplicate keeps the real error output open while descriptor 2 points at the
        // temporary file; Restore needs it to switch back.
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CCapturedErrorOutput() { Restore(); }
    CCapturedErrorOutput(const CCapturedErrorOutput&) = delete;
    CCapturedErrorOutput& operator=(const CCapturedErrorOutput&) = delete;

    QByteArray Text()
    {
        // Capturing ends with the first call: what is written to the error output afterwards goes
        // to its old place and is not in the text.
        Restore();
        // The redirected descriptor shares its offset with the file, which therefore stands behind
        // the last text written.
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void Restore()
    {
        // Both Text and the destructor come here; -1 marks that the output is already back, so the
        // second call does nothing.
        if (m_saved < 0)
            return;
        // Pending text has to leave the buffer while the descriptor still points at the file, or
        // it would miss the capture.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

class SavedGraphLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
        request.frames = 25;
        m_clip = TestClip(request);
        // An empty path means that the clip could not be made, and no test can go on without it.
        ASSERT_FALSE(m_clip.isEmpty());
        m_graph.ResetGraph(false);
    }

    // A graph file: a file source reading `source`, the stock filters, and `extra` filters.
    QString WriteGraph(const char* name, const QString& source, const std::function<void(GraphStreamBuilder&)>& extra = {})
    {
        GraphStreamBuilder stream;
        // Both values go in with one call of arg, so a percent sign in the source path is not
        // taken for a placeholder.
        stream.Text(QStringLiteral("0003\r\nFILTERS\r\n0001 \"Source\" %1 SOURCE \"%2\" ").arg(kFileSource, source))
            .Block({})
            .Text(QStringLiteral("\r\n0002 \"Splitter\" %1 ").arg(kSplitter))
            .Block({})
            .Text(QStringLiteral("\r\n0003 \"Video Renderer\" %1 ").arg(kRenderer))
            .Block({});
        // Further filters have to come before the word CONNECTIONS, which ends the list of
        // filters.
        if (extra)
            extra(stream);
        // The one connection joins pin Output of filter 1 to the input pin of filter 2. The
        // renderer, filter 3, is listed and named in the clock entry but has no connection here.
        stream.Text(QStringLiteral("\r\nCONNECTIONS\r\n0001 \"Output\" 0002 \"input pin\" "))
            .Block(QByteArray(72, '\0'))
            .Text(QStringLiteral("\r\nCLOCK 1 0003\r\nEND"));
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        // ASSERT_TRUE returns without a value and so cannot stand in a function that returns a
        // string.
        EXPECT_TRUE(WriteCompoundFile(path, { { QStringLiteral("ActiveMovieGraph"), stream.Bytes() } }));
        return path;
    }

    QTemporaryDir m_folder;
    QString m_clip;
    CGraphWrapper m_graph;
};

TEST_F(SavedGraphLoader, RendersTheSourceFileOfTheGraph)
{
    LoadSavedGraph(m_graph, WriteGraph("plain.grf", m_clip));
    EXPECT_TRUE(m_graph.FindVideoRenderer());
    EXPECT_EQ(ShownFrame(m_graph), 0);
    EXPECT_FALSE(m_graph.FindFilterByInterface(DeInterlaceElementType()));
}

TEST_F(SavedGraphLoader, PutsOurDeinterlacerInWithItsSavedSettings)
{
    // Values out of range leave a new filter's own: nothing passes, no frame is lost.
    const struct {
        // Method, interpolation and sharpen level, in the order in which DeInterlaceSettings takes
        // them.
        std::array<int, 3> saved;
        std::array<int, 3> restored;
    } rows[] = {
        { { 2, 2, 4 }, { 2, 2, 4 } },
        { { 99, -7, 1000 }, { 0, 0, 0 } },
        { { -1, 3, 6 }, { 0, 0, 0 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.saved[0] << ' ' << row.saved[1] << ' ' << row.saved[2]);
        // The rows share one graph, so the filters of the row before are dropped first.
        m_graph.ResetGraph(true);
        const QString path = WriteGraph("deinterlaced.grf", m_clip, [&](GraphStreamBuilder& stream) {
            stream.Text(QStringLiteral("\r\n0004 \"DeInterlace\" %1 ").arg(kDeInterlace))
                .Block(DeInterlaceSettings(row.saved[0], row.saved[1], row.saved[2]));
        });
        LoadSavedGraph(m_graph, path);
        GstPtr<GstElement> element = m_graph.FindFilterByInterface(DeInterlaceElementType());
        ASSERT_TRUE(element);
        // Presence is not enough: the filter that feeds the renderer's input must be this very
        // element.
        EXPECT_EQ(m_graph.FindConnectedFilter(m_graph.FindVideoRenderer().Get(), PINDIR_INPUT).Get(), element.Get());
        ComPtr<IDeInterlaceConfig> config = QueryDeInterlaceConfig(element.Get());
        std::array<int, 3> restored {};
        ASSERT_EQ(config->GetMethod(&restored[0]), S_OK);
        ASSERT_EQ(config->GetInterpolation(&restored[1], &restored[2]), S_OK);
        EXPECT_EQ(restored, row.restored);
        EXPECT_GE(ShownFrame(m_graph), 0) << "the frame comes through the deinterlacer";
    }
}

TEST_F(SavedGraphLoader, NeverCreatesAFileWriter)
{
    const QString written = m_folder.filePath(QStringLiteral("copy.avi"));
    const QString path = WriteGraph("writer.grf", m_clip, [&](GraphStreamBuilder& stream) {
        stream.Text(QStringLiteral("\r\n0005 \"File Writer\" %1 SINK \"%2\" ").arg(kFileWriter, written)).Block({});
    });
    LoadSavedGraph(m_graph, path);
    // The graph is run, waited for and stopped before the check, because a writer might create its
    // file only once data flows.
    m_graph.Run();
    m_graph.WaitForState();
    m_graph.Stop();
    EXPECT_TRUE(m_graph.FindVideoRenderer()) << "it opens for playback";
    EXPECT_FALSE(QFile::exists(written)) << "and writes nothing";
}

TEST_F(SavedGraphLoader, FindsAMovedSourceBesideTheGraphFile)
{
    // The copy lies in the folder of the graph file under the last part of the Windows path.
    // Backslashes are ordinary characters in a Unix file name, so the path as saved does not lead
    // to it.
    ASSERT_TRUE(QFile::copy(m_clip, m_folder.filePath(QStringLiteral("jump.mp4"))));
    LoadSavedGraph(m_graph, WriteGraph("moved.grf", QStringLiteral("C:\\Videos\\jump.mp4")));
    EXPECT_EQ(ShownFrame(m_graph), 0);
}

TEST_F(SavedGraphLoader, RefusesWhatIsNoPlayableGraphAndLeavesTheGraphEmpty)
{
    const QString notCompound = m_folder.filePath(QStringLiteral("archive.grf"));
    {
        // The inner scope closes the file, so its bytes are on disk before the loader reads it.
        QFile file(notCompound);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The space ends the hex escape; without it the following letter a would be read as a
        // further hex digit.
        file.write("PK\x03\x04 another program's archive");
    }
    const QString noStream = m_folder.filePath(QStringLiteral("empty.grf"));
    // A sound compound file, but its stream does not bear the name ActiveMovieGraph.
    ASSERT_TRUE(WriteCompoundFile(noStream, { { QStringLiteral("Contents"), "x" } }));
    const QString noSource = m_folder.filePath(QStringLiteral("nosource.grf"));
    ASSERT_TRUE(WriteCompoundFile(noSource, { { QStringLiteral("ActiveMovieGraph"),
                                                GraphStreamBuilder().Text(QStringLiteral("0003 FILTERS CONNECTIONS END")).Bytes() } }));
    // The start of the mini stream's allocation table, in the header, points nowhere.
    const QString damaged = WriteGraph("damaged.grf", m_clip);
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(0x3C));
        // One byte is overwritten, the lowest of a little-endian field; the rest of the file stays
        // as written.
        file.write("\xFF");
    }
    const QString unreadable = WriteGraph("unreadable.grf", m_clip);
    // Permissions go only after the file is written. The folder can still be removed, since
    // deleting a file needs rights to its folder, not to the file.
    QFile::setPermissions(unreadable, {});
    // Six bytes are too few even for the version text, which takes 24, so the settings cannot be
    // read.
    const QString badSettings = WriteGraph("badsettings.grf", m_clip, [](GraphStreamBuilder& stream) {
        stream.Text(QStringLiteral("\r\n0004 \"DeInterlace\" %1 ").arg(kDeInterlace)).Block(QByteArray("00000x", 6));
    });

    const struct {
        QString path;
        HRESULT error;
        // A part of the message, not the whole of it.
        QString text;
    } rows[] = {
        { m_folder.filePath(QStringLiteral("missing.grf")), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
          QStringLiteral("The system cannot find the file specified.\nThe saved graph %1 cannot be opened.").arg(m_folder.filePath(QStringLiteral("missing.grf"))) },
        { unreadable, E_ACCESSDENIED, QStringLiteral("Access is denied.\nThe saved graph %1 cannot be opened.").arg(unreadable) },
        { notCompound, static_cast<HRESULT>(0x80030050u), QStringLiteral("is not a saved filter graph") },
        { noStream, static_cast<HRESULT>(0x80030002u), QStringLiteral("holds no filter graph") },
        { damaged, static_cast<HRESULT>(0x80030002u), QStringLiteral("holds no filter graph") },
        { noSource, VFW_E_INVALID_FILE_FORMAT, QStringLiteral("names no source file") },
        { WriteGraph("gone.grf", QStringLiteral("/gone/away.avi")), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), QStringLiteral("/gone/away.avi") },
        { badSettings, VFW_E_INVALID_FILE_FORMAT, QString() },
    };
    CHeldToPermissions held;
    // Created after the files are prepared, so it catches what the loads print and not what the
    // writing printed.
    CCapturedErrorOutput errorOutput;
    for (const auto& row : rows) {
        try {
            LoadSavedGraph(m_graph, row.path);
            // Records the failure without leaving the loop, so the remaining rows are still tried.
            ADD_FAILURE() << qPrintable(row.path) << " loaded";
        } catch (const CComException& e) {
            EXPECT_EQ(e.Error(), row.error) << qPrintable(row.path);
            QString message;
            e.GetErrorMessage(message, 1024);
            EXPECT_TRUE(message.contains(row.text)) << qPrintable(message);
        }
        // The graph is not reset between rows, so each failed load must itself leave it empty for
        // the next one.
        EXPECT_TRUE(m_graph.IsGraphEmpty()) << qPrintable(row.path);
    }
    // The storage library's complaints about the damaged file stay off the console.
    const QByteArray printed = errorOutput.Text();
    EXPECT_TRUE(printed.isEmpty()) << printed.constData();
}

} // namespace
