// The runtime check against this machine's GStreamer: the complete runtime lets start-up go
// on; an element taken out of the registry is named with its package in a box of its own,
// and start-up must not go on.

#include "app/runtime_check.h"
#include "platform/locale/locale.h"
#include "platform/media/runtime_parts.h"

#include "tests/graph/hidden_plugins.h"
#include "tests/app/message_box_answer.h"
#include "tests/row_name.h"

#include <gtest/gtest.h>

namespace {

// Checks the search for missing media elements and the start-up decision built on it, against the
// real GStreamer registry. One test expects a complete runtime, one passes its own lists of needs,
// and one hides an element and reads the message box that results. Start-up is refused through a
// modal box, so the object that answers boxes has to be alive before the check is called. This
// helper reduces elements to their factory names, so that a failed comparison prints which ones
// were missing.
QStringList Names(const QList<MediaElement>& elements)
{
    QStringList names;
    for (const MediaElement& element : elements)
        names.append(QString::fromLatin1(element.factory));
    return names;
}

TEST(RuntimeCheck, ACompleteRuntimeLetsStartUpGoOnWithoutAMessage)
{
    EXPECT_EQ(Names(MissingMediaElements()), QStringList());
    // Read as a version this is 0x0004'0008'0000'0190, just above 4.08, so a complete runtime
    // never leads to the update question.
    EXPECT_EQ(MediaRuntimeVersionValue(), QStringLiteral("4.08.00.0400"));
    // No box is expected, but if one came up it would be closed and counted instead of blocking
    // the run.
    CMessageBoxAnswer answer;
    EXPECT_TRUE(RunDirectXCheck());
    EXPECT_TRUE(answer.Boxes().empty());
}

struct NeedCase {
    const char* name;
    MediaNeed need;
    const char* missing; // the element named, or null
};

class RuntimeParts : public ::testing::TestWithParam<NeedCase> { };

TEST_P(RuntimeParts, AreMissingWhenNoElementServes)
{
    const NeedCase& row = GetParam();
    // A view of the one need inside the row, without a copy; the test parameter outlives it.
    const std::span<const MediaNeed> needs(&row.need, 1);
    const QStringList expected = row.missing ? QStringList { QString::fromLatin1(row.missing) } : QStringList();
    EXPECT_EQ(Names(MissingMediaElements(needs)), expected);
    // An empty version value is how a missing part reaches the version check, where it counts as 0
    // and so as too old.
    EXPECT_EQ(MediaRuntimeVersionValue(needs).isEmpty(), row.missing != nullptr);
}

// The elements of one need are alternatives: a single one present satisfies it, even when the
// first is absent. If none is present, only the first is reported, so "brantlowgone" does not
// appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeParts,
    ::testing::Values(
        NeedCase { "Present", { { "videoconvert", "gstreamer1.0-plugins-base" } }, nullptr },
        NeedCase { "Unknown", { { "brantlowmissing", "gstreamer1.0-plugins-brantlow" } }, "brantlowmissing" },
        NeedCase { "AlternativeServes", { { "brantlowmissing", "gstreamer1.0-plugins-brantlow" }, { "videoconvert", "gstreamer1.0-plugins-base" } }, nullptr },
        NeedCase { "NeitherServes", { { "brantlowmissing", "gstreamer1.0-plugins-brantlow" }, { "brantlowgone", "gstreamer1.0-libav" } }, "brantlowmissing" }),
    RowName());

struct LanguageCase {
    const char* name;
    LCID language;
    const char* text;
};

class RuntimeCheckMissing : public ::testing::TestWithParam<LanguageCase> {
protected:
    // Only saves the locale; each test sets its own language, and TearDown undoes that even after
    // a failed assertion.
    void SetUp() override { m_locale = GetThreadLocale(); }
    void TearDown() override { SetThreadLocale(m_locale); }

private:
    LCID m_locale = 0;
};

TEST_P(RuntimeCheckMissing, NamesTheElementAndItsPackageAndEndsStartUp)
{
    SetThreadLocale(GetParam().language);
    // The element returns to the registry when this goes out of scope, so later tests see the full
    // runtime again. The next line fails if the registry never had it, since hiding would then
    // have changed nothing.
    const CHiddenElement hidden("mpegpsdemux");
    ASSERT_TRUE(hidden.IsHidden());
    CMessageBoxAnswer answer;
    EXPECT_FALSE(RunDirectXCheck());
    ASSERT_EQ(answer.Boxes().size(), 1u);
    const CMessageBoxAnswer::Shown& box = answer.Boxes()[0];
    // UTF-8, unlike the Latin-1 conversions elsewhere here, because the German text has umlauts.
    EXPECT_EQ(box.text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    EXPECT_EQ(box.otherWindows, QStringList()) << "the box stands alone";
    // The box's own record covers the moment it was up; this loop covers the time after the check
    // returned.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeCheckMissing,
    ::testing::Values(
        LanguageCase { "English", kLcidEnglishUs,
                       "You have an older version of DirectX installed.\nYou need the version:  8.0\n\n"
                       "Could not find the DirectX setup files.\n"
                       "Missing in the media runtime GStreamer: mpegpsdemux (gstreamer1.0-plugins-bad). "
                       "Install the Debian packages as administrator: apt install gstreamer1.0-plugins-bad" },
        LanguageCase { "German", kLcidGermanGermany,
                       "Sie haben eine ältere Version von DirectX installiert.\nSie benötigen die Version:  8.0\n\n"
                       "Die DirectX-Setup-Dateien wurden nicht gefunden.\n"
                       "In der Medienlaufzeit GStreamer fehlt: mpegpsdemux (gstreamer1.0-plugins-bad). "
                       "Installieren Sie die Debian-Pakete als Administrator: apt install gstreamer1.0-plugins-bad" }),
    RowName());

} // namespace
