// The walk over a real folder tree: which files it finds, in which order, where it stops,
// and that links, locked folders and odd entries neither hang it nor show up.

#include "platform/files/folder_walk.h"
#include "platform/files/wildcard.h"
#include "tests/platform/folder_tree.h"

#include <QStringList>

#include <sys/stat.h>

namespace {

// Records the walk; ends it after `cancelAfter` files (cancelled) or `limit` files (the
// result limit), when set.
class CRecordingSink final : public IFolderWalkSink {
public:
    // Asked by the walk, so that it ends before another file is recorded; -1 switches it off, and
    // 0 would cancel at the first question.
    bool IsWalkCancelled() override { return cancelAfter >= 0 && files.size() >= cancelAfter; }
    void OnFolderEntered(const QString& folder) override { folders.append(folder); }
    bool OnFileFound(const QString& path) override
    {
        // The file that reaches the limit is still recorded: with a limit of 5 the fifth call
        // returns false and five files are kept.
        files.append(path);
        return limit < 1 || files.size() < limit;
    }

    int cancelAfter = -1;
    int limit = 0;
    QStringList folders;
    QStringList files;
};

class FolderWalk : public ::testing::Test {
protected:
    // Every folder holds .avi and .mpg files, in mixed case, and files that match neither.
    void SetUp() override
    {
        for (const char* folder : { "", "b/", "a/", "a/deep/" }) {
            for (const char* name : { "2.mpg", "1.AVI", "notes.txt", "3.avi", "1.Mpg", "clip.avi.part" })
                m_tree.File(QString::fromLatin1(folder) + QString::fromLatin1(name));
        }
    }

    // An empty entry gives the root with a slash at its end, the form in which OnFolderEntered
    // reports folders.
    QStringList Expected(std::initializer_list<const char*> relative) const
    {
        QStringList paths;
        for (const char* path : relative)
            paths.append(m_tree.Root() + u'/' + QString::fromLatin1(path));
        return paths;
    }

    bool Walk(CRecordingSink& sink, const QString& folder, const char* patterns = "*.avi;*.mpg", bool recursive = true)
    {
        // Returns false when the sink ended the walk and true when it ran to its end, even if
        // folders had to be skipped.
        return WalkFolder(SearchFolderPrefix(folder), SplitPatterns(QString::fromLatin1(patterns)), recursive, sink);
    }

    CFolderTree m_tree;
};

TEST_F(FolderWalk, EachFolderGivesItsFilesByPatternThenItsSubfolders)
{
    CRecordingSink sink;
    EXPECT_TRUE(Walk(sink, m_tree.Root()));
    // Patterns rank before names: each folder lists its *.avi matches and then its *.mpg matches,
    // so 3.avi comes before 1.Mpg. Matching ignores case but needs the whole name, which leaves
    // out clip.avi.part. Subfolders follow depth first in name order, a/ before b/ although b/ was
    // made first.
    EXPECT_EQ(sink.files, Expected({ "1.AVI", "3.avi", "1.Mpg", "2.mpg",
                                     "a/1.AVI", "a/3.avi", "a/1.Mpg", "a/2.mpg",
                                     "a/deep/1.AVI", "a/deep/3.avi", "a/deep/1.Mpg", "a/deep/2.mpg",
                                     "b/1.AVI", "b/3.avi", "b/1.Mpg", "b/2.mpg" }));
    EXPECT_EQ(sink.folders, Expected({ "", "a/", "a/deep/", "b/" }));

    CRecordingSink withSlash;
    Walk(withSlash, m_tree.Root() + u'/');
    EXPECT_EQ(withSlash.files, sink.files);

    CRecordingSink flat;
    Walk(flat, m_tree.Root(), "*.avi;*.mpg", false);
    EXPECT_EQ(flat.files, Expected({ "1.AVI", "3.avi", "1.Mpg", "2.mpg" }));
}

TEST_F(FolderWalk, AnEmptyPatternListTakesEveryFile)
{
    CRecordingSink sink;
    // A lone ";" holds no pattern, so everything is taken and the order is by name only: 1.Mpg now
    // comes before 3.avi.
    Walk(sink, m_tree.Path("a/deep"), ";");
    EXPECT_EQ(sink.files, Expected({ "a/deep/1.AVI", "a/deep/1.Mpg", "a/deep/2.mpg", "a/deep/3.avi", "a/deep/clip.avi.part",
                                     "a/deep/notes.txt" }));
}

TEST_F(FolderWalk, TwoNamesThatDifferOnlyInCaseAreTwoFiles)
{
    m_tree.File("case/Jump.avi");
    m_tree.File("case/jump.avi");
    CRecordingSink sink;
    Walk(sink, m_tree.Path("case"));
    EXPECT_EQ(sink.files, Expected({ "case/Jump.avi", "case/jump.avi" }));
}

TEST_F(FolderWalk, TheLimitAndACancelEndTheWalkAndKeepWhatWasFound)
{
    CRecordingSink limited;
    // Four files come from the root and the fifth is a/1.AVI, so neither a/deep/ nor b/ is
    // entered.
    limited.limit = 5;
    EXPECT_FALSE(Walk(limited, m_tree.Root()));
    EXPECT_EQ(limited.files, Expected({ "1.AVI", "3.avi", "1.Mpg", "2.mpg", "a/1.AVI" }));
    EXPECT_EQ(limited.folders, Expected({ "", "a/" }));

    CRecordingSink cancelled;
    cancelled.cancelAfter = 6;
    EXPECT_FALSE(Walk(cancelled, m_tree.Root()));
    EXPECT_EQ(cancelled.files, Expected({ "1.AVI", "3.avi", "1.Mpg", "2.mpg", "a/1.AVI", "a/3.avi" }));
    EXPECT_EQ(cancelled.folders, Expected({ "", "a/" }));
}

TEST_F(FolderWalk, LinksAreFollowedIntoNoFolderTwiceAndLockedOrOddEntriesAreSkipped)
{
    m_tree.Link("a/deep/loop", "../..");         // back to the root
    m_tree.Link("a/self", "self");               // a link to itself
    m_tree.Link("b/to-a", m_tree.Path("a"));     // a second way into a
    m_tree.Link("b/linked.avi", "../3.avi");     // a file through a link
    m_tree.Link("b/broken.avi", "missing.avi");
    // Opening a pipe that nobody writes to would block, so the walk must not treat it as a file
    // although its name matches.
    ASSERT_EQ(::mkfifo(m_tree.Path("b/pipe.avi").toLocal8Bit().constData(), 0600), 0);
    m_tree.LockedFolder("a/locked");
    // The guard comes after the lock and is a local, so the tree is both built and cleaned up with
    // the full rights of the process.
    CHeldToPermissions held;
    CRecordingSink sink;
    EXPECT_TRUE(Walk(sink, m_tree.Root(), "*.avi"));
    EXPECT_EQ(sink.files, Expected({ "1.AVI", "3.avi", "a/1.AVI", "a/3.avi", "a/deep/1.AVI", "a/deep/3.avi",
                                     "b/1.AVI", "b/3.avi", "b/linked.avi" }));
}

TEST_F(FolderWalk, AFolderThatCannotBeReadGivesNothing)
{
    m_tree.LockedFolder("locked");
    CHeldToPermissions held;
    // Neither folder counts as a walk that was ended, so the result is true with no files.
    for (const QString& folder : { m_tree.Path("locked"), m_tree.Path("missing") }) {
        CRecordingSink sink;
        EXPECT_TRUE(Walk(sink, folder));
        EXPECT_TRUE(sink.files.isEmpty());
    }
}

} // namespace
