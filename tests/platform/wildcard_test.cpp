// The platform's file-name patterns: letter case aside, '*' and '?', and "*.*" for every name.

#include "platform/files/folder_walk.h"
#include "platform/files/wildcard.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A pattern has to cover the whole name: "*.avi" refuses both "jump.avi.part" and "jump.avix". The
// exceptions to literal matching concern the dot: "*.*" takes "README", which has none, and
// "clip.*" takes "clip" but not "clips".
TEST(Wildcard, MatchesAsThePlatformsFileFindingDid)
{
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } rows[] = {
        { "*.avi", "jump.avi", true },
        { "*.avi", "JUMP.AVI", true },
        { "*.AVI", "Jump.aVi", true },
        { "*.avi", "jump.avi.part", false },
        { "*.avi", "jump.avix", false },
        { "*.avi", "avi", false },
        { "*.ts", "clip.m2ts", false },
        { "*.mpg", "clip.mpeg", false },
        { "*.*", "README", true },
        { "*.*", "a.b.c", true },
        { "*", ".hidden", true },
        { "clip.*", "clip", true },
        { "clip.*", "clips", false },
        { "?.mpg", "a.mpg", true },
        { "?.mpg", "ab.mpg", false },
        { "a*b*c", "aXXbYYc", true },
        { "a*b*c", "aXXbYY", false },
        { "*.avi", "Übung.AVI", true },
        { "?bung.avi", "Übung.avi", true },
        { "*ä*.mts", "SPRUNG_Ä_1.MTS", true },
    };
    for (const auto& row : rows) {
        // The pattern is decoded as UTF-8 before matching, so '?' meets the Ü of "Übung.avi" as
        // one character and not as its two bytes.
        EXPECT_EQ(CWildcard(QString::fromUtf8(row.pattern)).Matches(row.name), row.matches) << row.pattern << " " << row.name;
    }
}

TEST(Wildcard, APatternListLosesItsEmptyPartsAndWithoutAnyTakesEveryFile)
{
    // Empty parts come from doubled and trailing semicolons: "*.avi;;*.mpg;" has four parts, of
    // which two remain. When nothing remains, as for ";", the list becomes "*.*", never an empty
    // list that would match no file.
    const struct {
        const char* patterns;
        QStringList split;
    } rows[] = {
        { "*.avi;;*.mpg;", { "*.avi", "*.mpg" } },
        { "*.avi", { "*.avi" } },
        { ";", { "*.*" } },
        { "", { "*.*" } },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SplitPatterns(QString::fromLatin1(row.patterns)), row.split) << row.patterns;
    }
}

TEST(Wildcard, TheSearchFolderIsAbsoluteWithOneTrailingSlash)
{
    // Relative folders are resolved against the current directory, so their expected values are
    // built from it at run time.
    const QString current = QDir::currentPath();
    EXPECT_EQ(SearchFolderPrefix("/media/dvd"), "/media/dvd/");
    EXPECT_EQ(SearchFolderPrefix("/media/dvd/"), "/media/dvd/");
    EXPECT_EQ(SearchFolderPrefix("/"), "/");
    EXPECT_EQ(SearchFolderPrefix("clips"), current + "/clips/");
    EXPECT_EQ(SearchFolderPrefix(""), current + "/");
}

} // namespace
