// The options sheet while a clip plays: what it changes shows at once.

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/interlaced_clip.h"

#include <algorithm>

namespace {

// A place in the options sheet, from the top left of its window, as its templates lay the
// sheet out with the default font; the radio button has no key of its own.
constexpr QPoint kEvenFieldsRadio(47, 102);

bool AllEven(const QList<int>& frames)
{
    return std::all_of(frames.begin(), frames.end(), [](int frame) { return frame % 2 == 0; });
}

bool AllOdd(const QList<int>& frames)
{
    return std::all_of(frames.begin(), frames.end(), [](int frame) { return frame % 2 == 1; });
}

} // namespace

// Each frame of the clip holds 2k in one field and 2k + 1 in the other: the parity of the
// number shown tells which field the deinterlacer rebuilds the picture from.
TEST_F(PlayerJourney, DeinterlaceMethodChangesThePlayingPicture)
{
    const QString clip = InterlacedClip();
    ASSERT_FALSE(clip.isEmpty());
    Store(QStringLiteral("DeInterlace"), QStringLiteral("Method"), RegistryValue::FromDword(1));
    Store(QStringLiteral("Settings"), QStringLiteral("PlayCont"), RegistryValue::FromDword(1));
    StartPlayer({ clip });
    Key("ctrl+d");
    Key("space");
    const QList<int> oddFields = WatchFrames(1000);
    ASSERT_GE(oddFields.size(), 5);
    const bool oddFieldIsOdd = AllOdd(oddFields);
    EXPECT_TRUE(oddFieldIsOdd || AllEven(oddFields)) << "one field only";

    const CTopLevel options = OpenOptions();
    ASSERT_NE(options.id, 0u);
    Key("ctrl+Tab"); // the Deinterlace page
    X().Click(options.geometry.topLeft() + kEvenFieldsRadio);
    Key("Return");
    ASSERT_TRUE(WaitForNoDialog());

    // Frames already on their way still show the old field; the next ones the new.
    const int newParity = oddFieldIsOdd ? 0 : 1;
    EXPECT_TRUE(PollUntil([&] { const int frame = ShownFrame(); return frame >= 0 && frame % 2 == newParity; }, 3000));
    const QList<int> evenFields = WatchFrames(1000);
    ASSERT_GE(evenFields.size(), 5);
    EXPECT_TRUE(oddFieldIsOdd ? AllEven(evenFields) : AllOdd(evenFields)) << "the other field now: " << ::testing::PrintToString(evenFields) << " after " << ::testing::PrintToString(oddFields);
    EXPECT_NE(evenFields.first(), evenFields.last()) << "the clip plays on";
}
