// The recent-file list and the open dialog's filter as tables: moves, trims and removals in
// a real combo box, stored lists with gaps, and the filter an extension picks.

#include "panel/open_file_filter.h"
#include "panel/recent_files.h"
#include "platform/locale/locale.h"
#include "res/strings.h"
#include "settings/setting_value.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// Checks the recent-file list and the open-file filter against tables of inputs and expected
// results. Add and Remove run through CRecentFiles on a real combo box, whose entries, index and
// text are then read back; the other functions are called directly. A filter is one string of
// description and pattern pairs separated by bars, and a filter index counts from 1, with 0 for no
// match. The string table test switches the thread locale and has to put English back.
struct ListRow {
    const char* name;
    QStringList before;
    int selected;
    bool add; // else remove
    const char* path;
    QStringList after;
    int selectedAfter;
};

TEST(RecentFiles, AddingMovesToTheTopAndTrimsAndRemovingSelectsTheNextEntry)
{
    // An added file ends up selected at index 0, whatever was selected before. After a removal the
    // index follows the entries: with a, b, c and c selected at 2, removing a leaves c selected at
    // 1. Removing the selected b from a, b leaves nothing at index 1, so the result is -1.
    const ListRow rows[] = {
        { "a new file goes on top", { "/v/a", "/v/b" }, 1, true, "/v/c", { "/v/c", "/v/a", "/v/b" }, 0 },
        { "the top file stays", { "/v/a", "/v/b" }, 1, true, "/v/a", { "/v/a", "/v/b" }, 0 },
        { "a listed file moves up", { "/v/a", "/v/b", "/v/c" }, 0, true, "/v/c", { "/v/c", "/v/a", "/v/b" }, 0 },
        { "a full list loses its oldest", { "/v/a", "/v/b", "/v/c" }, 0, true, "/v/d", { "/v/d", "/v/a", "/v/b" }, 0 },
        { "another case is another file", { "/v/a", "/v/b" }, 0, true, "/v/A", { "/v/A", "/v/a", "/v/b" }, 0 },
        { "the selected entry's place goes to the next", { "/v/a", "/v/b", "/v/c" }, 1, false, "/v/b", { "/v/a", "/v/c" }, 1 },
        { "after the last selected entry none is", { "/v/a", "/v/b" }, 1, false, "/v/b", { "/v/a" }, -1 },
        { "another entry keeps the selection", { "/v/a", "/v/b", "/v/c" }, 2, false, "/v/a", { "/v/b", "/v/c" }, 1 },
        { "an entry in another case stays", { "/v/a", "/v/b" }, 0, false, "/v/B", { "/v/a", "/v/b" }, 0 },
    };
    for (const ListRow& row : rows) {
        SCOPED_TRACE(row.name);
        QComboBox box;
        // An editable box keeps a text of its own beside the index, so both are checked below.
        box.setEditable(true);
        box.addItems(row.before);
        box.setCurrentIndex(row.selected);
        CRecentFiles recent;
        recent.Attach(&box);
        // With room for three, adding d to a, b, c must drop c.
        recent.SetMaxEntries(3);
        if (row.add)
            recent.Add(QString::fromLatin1(row.path));
        else
            recent.Remove(QString::fromLatin1(row.path));
        QStringList entries;
        for (int i = 0; i < box.count(); ++i)
            entries.append(box.itemText(i));
        EXPECT_EQ(entries, row.after);
        EXPECT_EQ(box.currentIndex(), row.selectedAfter);
        // Without a selection the edit field must be empty too; the condition also keeps -1 from
        // being used as a list index.
        EXPECT_EQ(box.currentText(), row.selectedAfter < 0 ? QString() : row.after[row.selectedAfter]);
    }
}

TEST(RecentFiles, AStoredListLosesItsGapsAndThePlacesBeyondTheMost)
{
    // Each stored pair is a path and its place, counted from 1. Places only give the order, so 2
    // and 7 become the first two entries. When two paths claim one place, the later pair wins.
    const struct {
        const char* name;
        QList<QPair<QString, LONG>> stored;
        QStringList list;
    } rows[] = {
        { "in order", { { "/v/a", 1 }, { "/v/b", 2 } }, { "/v/a", "/v/b" } },
        { "out of order", { { "/v/c", 3 }, { "/v/a", 1 }, { "/v/b", 2 } }, { "/v/a", "/v/b", "/v/c" } },
        { "with gaps", { { "/v/a", 2 }, { "/v/b", 7 } }, { "/v/a", "/v/b" } },
        { "beyond the most", { { "/v/a", 1 }, { "/v/b", 26 }, { "/v/c", 25 } }, { "/v/a", "/v/c" } },
        { "no place", { { "/v/a", 0 }, { "/v/b", -1 }, { "/v/c", 4 } }, { "/v/c" } },
        { "one place twice", { { "/v/a", 1 }, { "/v/b", 1 } }, { "/v/b" } },
        { "nothing", {}, {} },
    };
    for (const auto& row : rows) {
        // The limit applies to the place and not to the count: place 26 is dropped from a list of
        // three, while 25 stays.
        EXPECT_EQ(StoredRecentList(row.stored, 25), row.list) << row.name;
    }
}

TEST(RecentFiles, TheMostEntriesAreTwentyFiveUnlessSet)
{
    EXPECT_EQ(MaxEntriesOf(CSettingValue(LONG(10))), 10);
    // Zero, a negative number and an empty setting all fall back to 25.
    EXPECT_EQ(MaxEntriesOf(CSettingValue(LONG(0))), 25);
    EXPECT_EQ(MaxEntriesOf(CSettingValue(LONG(-4))), 25);
    EXPECT_EQ(MaxEntriesOf(CSettingValue::EmptyDefault()), 25);
}

constexpr char kFilter[] = "Video Files (*.avi;*.wmv)|*.avi;*.wmv|Video Files (MPEG) (*.mpg;*.mpeg)|*.mpg;*.mpeg|"
                           "All Files (*.*)|*.*||";

TEST(OpenFileFilter, TheExtensionOfTheNamePicksTheFirstFilterThatHoldsIt)
{
    // Case does not matter, and only the last dot of the file name counts, so the dot in the
    // folder a.b is passed over. The *.* pair never matches by extension: .mov gives 0, not 3. A
    // name that is only ".avi" has no extension.
    const struct {
        const char* name;
        int index;
    } rows[] = {
        { "/v/jump.avi", 1 }, { "/v/JUMP.AVI", 1 }, { "/v/a.b/jump.mpeg", 2 }, { "jump.mpg", 2 },
        { "/v/jump.mov", 0 }, { "/v/jump", 0 }, { ".avi", 0 }, { "", 0 }, { "x.", 0 },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FilterIndexOf(QString::fromLatin1(kFilter), QString::fromLatin1(row.name)), row.index) << row.name;
    }
}

TEST(OpenFileFilter, QtGetsOneFilterPerPairWithItsPatterns)
{
    // Qt reads the patterns from the last parentheses, separated by spaces. "(MPEG)" therefore
    // stays as description, and *.* becomes *, which also matches names without a dot.
    EXPECT_EQ(NameFilters(QString::fromLatin1(kFilter)),
        QStringList({ "Video Files (*.avi *.wmv)", "Video Files (MPEG) (*.mpg *.mpeg)", "All Files (*)" }));
}

// Strings 50 and 53 are the filter in both languages: the same patterns, own descriptions.
TEST(OpenFileFilter, TheStringTableHoldsTheFilterInBothLanguages)
{
    QStringList patterns[2];
    QStringList filters[2];
    for (LCID language : { kLcidEnglishUs, kLcidGermanGermany }) {
        // LoadString picks the language from the thread locale, so this has to come first.
        SetThreadLocale(language);
        const int i = language == kLcidGermanGermany;
        const QString filter = LoadString(50) + LoadString(53) + u'|';
        filters[i] = NameFilters(filter);
        for (const char* extension : { "x.mp4", "x.MTS", "x.mpg", "x.wmv", "x.webm", "x.vob", "x.mxf", "x.txt" })
            patterns[i].append(QString::number(FilterIndexOf(filter, QString::fromLatin1(extension))));
    }
    // Put back before the checks, because a failing ASSERT leaves the test at once and later tests
    // would run in German.
    SetThreadLocale(kLcidEnglishUs);
    EXPECT_EQ(patterns[0], QStringList({ "1", "2", "2", "1", "1", "2", "1", "0" }));
    EXPECT_EQ(patterns[1], patterns[0]);
    // Fatal, because first() and last() below need a list that is not empty.
    ASSERT_EQ(filters[1].size(), 3);
    EXPECT_EQ(filters[0].last(), QStringLiteral("All Files (*)"));
    EXPECT_EQ(filters[1].last(), QStringLiteral("Alle Dateien (*)"));
    EXPECT_TRUE(filters[1].first().startsWith(QStringLiteral("Videodateien (*.avi *.wmv *.mp4")));
}

} // namespace
