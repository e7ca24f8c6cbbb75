/*
 * Checks how CCmdLine splits a line into options and a file, and how JoinCommandLine turns
 * arguments already split by a shell into a line that parses the same way. Two tables of rows feed
 * ExpectParsed, which compares a parsed line with the options and the file of its row. A separate
 * test parses several lines with one object to show that nothing is carried over.
 */
#include "app/cmd_line.h"
#include "app/command_line_text.h"

#include "tests/row_name.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Options = std::map<QString, QString>;

// One line and what it has to give. An option without a value is listed with empty text, and an
// empty file means that the line names none.
struct ParseCase {
    const char* name;
    const char* commandLine;
    Options options;
    const char* file;
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> { };

// Checks both directions: each expected option is there with its value, and a few probe names are
// absent unless expected. An unexpected option outside the probes goes unnoticed, so a row with a
// new option name may call for a new probe.
void ExpectParsed(const CCmdLine& parsed, const Options& options, const QString& file)
{
    for (const auto& [name, value] : options) {
        // Presence is checked apart from the value, because an absent option also reads as empty
        // text. The checks go on after a failure, so the name is printed to tell which option
        // failed.
        EXPECT_TRUE(parsed.HasOption(name)) << qPrintable(name);
        EXPECT_EQ(parsed.GetOption(name), value) << qPrintable(name);
    }
    // Both "l" and "L" are probed because names are case-sensitive. The empty name catches a line
    // such as "-=eng" being taken for an option without a name.
    for (const char* other : { "l", "L", "s", "x", "" }) {
        if (!options.contains(QString::fromLatin1(other))) {
            EXPECT_FALSE(parsed.HasOption(QString::fromLatin1(other))) << other;
        }
    }
    EXPECT_EQ(parsed.GetFile(), file);
}

TEST_P(CommandLineParse, GivesTheOptionsAndTheFile)
{
    const ParseCase& row = GetParam();
    ExpectParsed(CCmdLine(row.commandLine), row.options, QString::fromUtf8(row.file));
}

// The rows fix where options stop and the file begins. A slash can start either: "/l=deu clip.mpg"
// opens with an option, while "/clip.mp4" is a file. Once the file begins it takes the rest of the
// line, blanks included, as in "-1 file.avi". A digit ends an option name, so "-l2 file.avi" gives
// option "l" and file "2 file.avi". An unquoted value ends at a blank, a quoted one at its closing
// quote or the end of the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    ::testing::Values(
        ParseCase { "Empty", "", {}, "" },
        ParseCase { "OnlyBlanks", "   \t ", {}, "" },
        ParseCase { "LanguageAndQuotedFile", R"(-l=eng "C:\My Videos\jump.avi")", { { "l", "eng" } }, R"(C:\My Videos\jump.avi)" },
        ParseCase { "QuotedFolderThenLanguage", R"(-s="/media/dvd one" -l=deu)", { { "s", "/media/dvd one" }, { "l", "deu" } }, "" },
        ParseCase { "LoneDashLetter", "-x", { { "x", "" } }, "" },
        ParseCase { "SlashOption", "/l=deu clip.mpg", { { "l", "deu" } }, "clip.mpg" },
        ParseCase { "UnquotedFileAfterOption", "-l=eng /videos/jump.mp4", { { "l", "eng" } }, "/videos/jump.mp4" },
        ParseCase { "UnquotedFileWithBlanks", "/videos/long jump final.mp4", {}, "/videos/long jump final.mp4" },
        ParseCase { "SlashOptionWithoutValue", "/x /videos/a.mp4", { { "x", "" } }, "/videos/a.mp4" },
        ParseCase { "FileAtTheRoot", "/clip.mp4", {}, "/clip.mp4" },
        ParseCase { "SlashPathAfterDashOption", "-s=/media /home/l/a.mp4", { { "s", "/media" } }, "/home/l/a.mp4" },
        ParseCase { "QuotedFileWithBlanks", R"("/videos/long jump.mp4")", {}, "/videos/long jump.mp4" },
        ParseCase { "AllTrailingQuotesGo", R"("/videos/a.mp4""")", {}, "/videos/a.mp4" },
        ParseCase { "ValueRunsToTheEnd", "-s=/media/videos", { { "s", "/media/videos" } }, "" },
        ParseCase { "UnquotedValueEndsAtBlank", "-s=/media/my videos", { { "s", "/media/my" } }, "videos" },
        ParseCase { "UnclosedQuoteTakesTheRest", R"(-s="/media/a b)", { { "s", "/media/a b" } }, "" },
        ParseCase { "BlanksAroundEquals", "-l = deu  file.avi", { { "l", "deu" } }, "file.avi" },
        ParseCase { "NamesAreCaseSensitive", "-L=eng", { { "L", "eng" } }, "" },
        ParseCase { "LastValueWins", "-l=eng -l=deu", { { "l", "deu" } }, "" },
        ParseCase { "LongName", "-lang=eng x.avi", { { "lang", "eng" } }, "x.avi" },
        ParseCase { "DashEqualsIsAFile", "-=eng", {}, "-=eng" },
        ParseCase { "DashDigitIsAFile", "-1 file.avi", {}, "-1 file.avi" },
        ParseCase { "DoubleDashIsAFile", "--help", {}, "--help" },
        ParseCase { "DigitEndsTheName", "-l2 file.avi", { { "l", "" } }, "2 file.avi" },
        ParseCase { "OptionWithoutValueThenFile", "-x file.avi", { { "x", "" } }, "file.avi" },
        ParseCase { "NonAsciiLetters", "-ü=ja \"/Videos/Übung 1.mp4\"", { { "ü", "ja" } }, "/Videos/Übung 1.mp4" },
        ParseCase { "NonAsciiBlankSkipped", "\u3000-l=deu", { { "l", "deu" } }, "" }),
    RowName());

// Shares its suite name with the rows above without a clash, since those are registered under the
// prefix "Cases/".
TEST(CommandLineParse, ParsingAgainForgetsTheFirstLine)
{
    CCmdLine commandLine("-l=eng -s=/x first.avi");
    // This line has no options, so "l" or "s" could be found below only if they were left from the
    // first parse.
    commandLine.Parse("second.avi");
    EXPECT_FALSE(commandLine.HasOption(QStringLiteral("l")));
    EXPECT_FALSE(commandLine.HasOption(QStringLiteral("s")));
    EXPECT_EQ(commandLine.GetFile(), QStringLiteral("second.avi"));
    EXPECT_EQ(commandLine.GetOption(QStringLiteral("absent")), QString());
    // A null line has to act like an empty one and also clear the file "second.avi" of the
    // previous parse.
    commandLine.Parse(nullptr);
    EXPECT_EQ(commandLine.GetFile(), QString());
}

// Like ParseCase, but starts from the separate arguments a program receives.
struct ArgumentsCase {
    const char* name;
    QStringList arguments;
    Options options;
    const char* file;
};

class ShellArguments : public ::testing::TestWithParam<ArgumentsCase> { };

// What the shell split is joined so that the parser sees what the user meant.
TEST_P(ShellArguments, ReachTheParserAsOneLine)
{
    const ArgumentsCase& row = GetParam();
    const QByteArray line = JoinCommandLine(row.arguments).toUtf8();
    ExpectParsed(CCmdLine(line.constData()), row.options, QString::fromUtf8(row.file));
}

// A shell removes the quotes, so the folder arrives as the single argument "-s=/media/dvd one".
// Put into the line as it is, its value would end at the blank and give "/media/dvd", as the row
// UnquotedValueEndsAtBlank shows. The row therefore passes only if joining keeps the argument
// together. "ENG" has to keep its capitals.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellArguments,
    ::testing::Values(
        ArgumentsCase { "Nothing", {}, {}, "" },
        ArgumentsCase { "FileWithBlanks", { "/home/coach/My Videos/jump.mp4" }, {}, "/home/coach/My Videos/jump.mp4" },
        ArgumentsCase { "FolderWithBlanks", { "-s=/media/dvd one", "-l=deu" }, { { "s", "/media/dvd one" }, { "l", "deu" } }, "" },
        ArgumentsCase { "LanguageAndFile", { "-l=ENG", "/v/a b.avi" }, { { "l", "ENG" } }, "/v/a b.avi" },
        ArgumentsCase { "PlainFile", { "clip.mpg" }, {}, "clip.mpg" }),
    RowName());

} // namespace
