// The position display: its arithmetic from positions to fields and text and back, and
// the control on the control bar, driven by keys and clicks as the user drives it.

#include "platform/locale/locale.h"
#include "res/resource_ids.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialog.h"
#include "ui/dlg_item.h"
#include "ui/time_code_ctrl.h"

#include <QSignalSpy>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

// A REFERENCE_TIME counts 100 ns units, 10000 to the millisecond. An hour is 36000000000 of them,
// which no longer fits 32 bits, so all arithmetic here stays in this type.
constexpr REFERENCE_TIME kMs = kTimeUnitsPerMs;
constexpr REFERENCE_TIME kSecond = 1000 * kMs;
constexpr REFERENCE_TIME kHour = 3600 * kSecond;

// The time read back is that of the text shown, which differs from `t` wherever digits were
// rounded away or whole days dropped.
struct CShowCase {
    REFERENCE_TIME t;
    int precision;
    const char* text;
    REFERENCE_TIME readBack;
};

TEST(TimeCode, PositionsShowRoundedAndReadBackAsShown)
{
    // Rounding happens twice, first to milliseconds and then to the digits shown. 12345000 is
    // 1234.5 ms, which becomes 1235 and at two digits 1240; rounding once would give 1230. In the
    // same way 599960000 is 59996 ms, which rounds to 60000 and carries into the minute. Hours are
    // taken modulo 24, so 49 hours show as 01.
    const CShowCase cases[] = {
        // 1235 ms: the fraction 235 rounds to 240.
        { 12345000, 2, "00:00:01.24", 1240 * kMs },
        // The rounding carries into the seconds, and on into the minutes.
        { 599960000, 2, "00:01:00.00", 60 * kSecond },
        { 83 * kSecond + 40 * kMs, 2, "00:01:23.04", 83 * kSecond + 40 * kMs },
        // A day and more wraps the hours.
        { 24 * kHour + 62 * kSecond + 500 * kMs, 2, "00:01:02.50", 62 * kSecond + 500 * kMs },
        { 49 * kHour + 5 * kMs, 2, "01:00:00.01", kHour + 10 * kMs },
        { 12345000, 3, "00:00:01.235", 1235 * kMs },
        { 12345000, 1, "00:00:01.2", 1200 * kMs },
        { 9950 * kMs, 1, "00:00:10.0", 10 * kSecond },
        { 0, 2, "00:00:00.00", 0 },
    };
    for (const CShowCase& c : cases) {
        SCOPED_TRACE(c.text);
        const CTimeCode code = TimeCodeFromReferenceTime(c.t, c.precision);
        EXPECT_EQ(TimeCodeText(code, u'.', c.precision), QString::fromLatin1(c.text));
        // The fields already hold the rounded time, so converting them back needs no precision.
        EXPECT_EQ(ReferenceTimeFromTimeCode(code), c.readBack);
    }
}

// A fraction's value is in milliseconds at any precision. The count of typed digits is that of an
// entry still open; 0 means the next digit starts afresh.
struct CEntryCase {
    TimeCodeField field;
    int precision;
    int start;
    const char* digits;
    int value;
    int typedDigits;
};

TEST(TimeCode, TypedDigitsFillAFieldByItsRules)
{
    // Fraction digits move in from the right: at two digits, 7 makes .07, which is 70 ms, and 4
    // then 5 make 40 and then 450. At one digit the entry still takes two keys, and the second
    // pushes out the first, so 73 goes through 700 to 300. For the hour 25, the 2 waits for a
    // second digit, 25 exceeds 23, and the 5 begins again and is complete at once, as 50 could not
    // be an hour.
    const CEntryCase cases[] = {
        { TimeCodeField::Fraction, 2, 0, "45", 450, 0 },
        { TimeCodeField::Fraction, 2, 990, "7", 70, 1 },
        { TimeCodeField::Fraction, 3, 0, "12", 12, 2 },
        { TimeCodeField::Fraction, 3, 0, "123", 123, 0 },
        { TimeCodeField::Fraction, 1, 0, "7", 700, 1 },
        { TimeCodeField::Fraction, 1, 0, "73", 300, 0 },
        { TimeCodeField::Hour, 2, 5, "2", 2, 1 },
        { TimeCodeField::Hour, 2, 5, "23", 23, 0 },
        // No second digit could follow: the field is complete at once.
        { TimeCodeField::Hour, 2, 5, "3", 3, 0 },
        { TimeCodeField::Minute, 2, 5, "7", 7, 0 },
        // Out of range as a pair: the second digit starts again.
        { TimeCodeField::Hour, 2, 0, "25", 5, 0 },
        { TimeCodeField::Second, 2, 0, "59", 59, 0 },
    };
    for (const CEntryCase& c : cases) {
        SCOPED_TRACE(std::string(c.digits) + " into field " + std::to_string(int(c.field)));
        // No digit is typed yet, so the first one replaces the start value and does not add to it.
        // That is why 990 followed by 7 gives 70.
        CDigitEntry entry { c.start, 0 };
        for (const char* digit = c.digits; *digit; ++digit)
            entry = TypeTimeCodeDigit(entry, c.field, *digit - '0', c.precision);
        EXPECT_EQ(entry, (CDigitEntry { c.value, c.typedDigits }));
    }
}

TEST(TimeCode, StepsWrapWithinTheirField)
{
    // Every field stands at or near its upper end, so a carry into the next field would show. The
    // fraction goes from 990 by 40 to 1030 and keeps 30, with the seconds still 59. The 40 is the
    // step of the fraction alone; the other fields move by one.
    const CTimeCode code { 23, 59, 59, 990 };
    EXPECT_EQ(StepTimeCodeField(code, TimeCodeField::Fraction, 1, 40), (CTimeCode { 23, 59, 59, 30 }));
    EXPECT_EQ(StepTimeCodeField({ 0, 0, 5, 20 }, TimeCodeField::Fraction, -1, 40), (CTimeCode { 0, 0, 5, 980 }));
    EXPECT_EQ(StepTimeCodeField(code, TimeCodeField::Minute, 1, 40), (CTimeCode { 23, 0, 59, 990 }));
    EXPECT_EQ(StepTimeCodeField(code, TimeCodeField::Hour, 1, 40), (CTimeCode { 0, 59, 59, 990 }));
    EXPECT_EQ(StepTimeCodeField({ 0, 0, 0, 0 }, TimeCodeField::Second, -1, 40), (CTimeCode { 0, 0, 59, 0 }));
}

// The control bar with the display in place of its template control, as the bar has it.
class TimeCodeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bar's window and controls must exist before the display can take the place of one of
        // them. If an assertion fails here, the test body is not run, so the tests may use
        // m_display unchecked.
        ASSERT_TRUE(m_bar.Create());
        m_display = new CTimeCodeCtrl;
        ASSERT_TRUE(m_bar.SubclassDlgItem(IDC_POSITION, m_display));
        // A widget gets the keyboard focus only in the active window, and many of these tests
        // depend on who has the focus.
        ShowActive(&m_bar);
        // 40 ms differs from the display's default step of 10, so a step that ignored this setting
        // would be noticed.
        m_display->SetFrameStep(40);
    }

    // Shows `t` and puts the focus on the fraction field.
    void FocusFraction(REFERENCE_TIME t)
    {
        // The position comes first because setting it ends a digit entry left open by earlier
        // keys. End then picks the last field, whichever one was current.
        m_display->SetPosition(t);
        m_display->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(m_display, Qt::Key_End);
        ASSERT_TRUE(m_display->hasFocus());
        ASSERT_EQ(m_display->CurrentField(), TimeCodeField::Fraction);
    }

    REFERENCE_TIME Shown() const
    {
        // -1 is a real answer, that of a blank display. Starting from -2 shows up a call that
        // leaves `t` unwritten.
        REFERENCE_TIME t = -2;
        EXPECT_TRUE(m_display->GetPosition(t));
        return t;
    }

    // Finds where the style draws a part of the display, so clicks and pixel checks hit it in any
    // style. The frame and the button symbols shift these rectangles and are therefore copied from
    // the control itself.
    QRect Part(QStyle::SubControl part) const
    {
        QStyleOptionSpinBox option;
        option.initFrom(m_display);
        option.frame = m_display->hasFrame();
        option.buttonSymbols = m_display->buttonSymbols();
        option.subControls = QStyle::SC_All;
        return m_display->style()->subControlRect(QStyle::CC_SpinBox, &option, part, m_display);
    }

    void Type(const char* keys)
    {
        for (const char* key = keys; *key; ++key)
            QTest::keyClick(m_display, *key);
    }

    CDialog m_bar { IDD_PLAYER_BAR };
    CTimeCodeCtrl* m_display = nullptr;
};

TEST_F(TimeCodeCtrlTest, BlankUntilATimeIsSetAndAgainForNone)
{
    EXPECT_TRUE(m_display->IsBlank());
    // The call succeeds on a blank display too and reports -1, the same value that SetPosition
    // takes to blank it.
    EXPECT_EQ(Shown(), -1);
    EXPECT_TRUE(m_display->Text().isEmpty());
    EXPECT_TRUE(m_display->SetPosition(12345000));
    EXPECT_FALSE(m_display->IsBlank());
    // The position read is the one shown at two digits, not the 1234.5 ms that were set.
    EXPECT_EQ(Shown(), 1240 * kMs);
    EXPECT_TRUE(m_display->SetPosition(-1));
    EXPECT_TRUE(m_display->IsBlank());
    EXPECT_EQ(Shown(), -1);
    EXPECT_TRUE(m_display->Text().isEmpty());
}

TEST(TimeCodeCtrl, TheFractionFollowsTheCRuntimesDecimalSeparator)
{
    // The C runtime's locale is shared by the whole process. The destructor puts it back however
    // the test is left, so the comma does not reach later tests.
    struct CRestoreLocale {
        ~CRestoreLocale() { SetCRuntimeLocale(QStringLiteral("english_us")); }
    } restore;
    const std::pair<const char*, const char*> cases[] = {
        { "german_germany", "00:01:23,04" },
        { "english_us", "00:01:23.04" },
    };
    for (const auto& [locale, text] : cases) {
        // The machine may lack the language's locale; the separator follows the name anyway.
        SetCRuntimeLocale(QString::fromLatin1(locale));
        CTimeCodeCtrl display;
        display.SetPosition(83 * kSecond + 40 * kMs);
        EXPECT_EQ(display.Text(), QString::fromLatin1(text));
    }
}

TEST_F(TimeCodeCtrlTest, TheWholeTimeShowsAtTheTemplateSize)
{
    // 23:59:59.99 is the largest time the display can show at two digits, with every field in use.
    m_display->SetPosition(23 * kHour + 59 * 60 * kSecond + 59 * kSecond + 990 * kMs);
    const int advance = m_display->fontMetrics().horizontalAdvance(m_display->Text());
    EXPECT_LE(m_display->sizeHint().width(), m_display->width());
    EXPECT_GE(m_display->minimumSizeHint().width(), advance);
    // The text's ink, left of the spin buttons, is not cut off at the text area's edge.
    const QImage shot = m_display->grab().toImage().scaled(m_display->size());
    // The picture was scaled to the widget's size first, because a grab on a high-density screen
    // has more pixels than the widget has units. Only then do the style's coordinates fit it.
    const QRect area = Part(QStyle::SC_SpinBoxEditField);
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Only dark pixels count as text. The union grows into the smallest rectangle around
            // them all, and the pale edges of smoothed letters stay out of it.
            if (qGray(shot.pixel(x, y)) < 96)
                ink |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(ink.isEmpty());
    // The advance includes the space beside the outer digits and the smoothed edges, which are not
    // counted as ink, so three pixels may be missing. Below, the area's last column has to be
    // free, since ink reaching it could mean a digit cut off there.
    EXPECT_GE(ink.width(), advance - 3);
    EXPECT_LT(ink.right(), area.right());
}

// Both times are milliseconds on top of the five seconds that every case starts with. The last
// number is how many change signals the keys must cause.
struct CKeyCase {
    int startMs;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    int ms;
    int changes;
};

TEST_F(TimeCodeCtrlTest, FractionKeysStepAndTypeWithoutTouchingTheSeconds)
{
    // With the step of 40, 990 goes up to 1030 and wraps to 30, and 20 goes down to -20 and wraps
    // to 980. Typing 4, 5, 6 shows 40, 450 and 60, with a signal for each key.
    const CKeyCase cases[] = {
        { 990, { { Qt::Key_Up, Qt::NoModifier } }, 30, 1 },
        { 20, { { Qt::Key_Down, Qt::NoModifier } }, 980, 1 },
        { 990, { { Qt::Key_Plus, Qt::KeypadModifier } }, 30, 1 },
        { 20, { { Qt::Key_Minus, Qt::KeypadModifier } }, 980, 1 },
        { 120, { { Qt::Key_4, Qt::NoModifier }, { Qt::Key_5, Qt::NoModifier } }, 450, 2 },
        // The entry is over after two digits: the next starts a new one.
        { 120, { { Qt::Key_4, Qt::NoModifier }, { Qt::Key_5, Qt::NoModifier }, { Qt::Key_6, Qt::NoModifier } }, 60, 3 },
        { 120, { { Qt::Key_7, Qt::KeypadModifier } }, 70, 1 },
        // Neither a main-keyboard plus nor a letter changes anything.
        { 120, { { Qt::Key_Plus, Qt::NoModifier }, { Qt::Key_A, Qt::NoModifier } }, 120, 0 },
    };
    for (const CKeyCase& c : cases) {
        SCOPED_TRACE(c.startMs);
        // The new position also closes the entry of the case before, so the cases do not depend on
        // their order.
        FocusFraction(5 * kSecond + c.startMs * kMs);
        QSignalSpy changes(m_display, &CTimeCodeCtrl::DateTimeChange);
        for (const auto& [key, modifiers] : c.keys)
            QTest::keyClick(m_display, key, modifiers);
        // The whole time is compared, so a wrapped fraction that carried into the seconds would
        // fail here.
        EXPECT_EQ(Shown(), 5 * kSecond + c.ms * kMs);
        EXPECT_EQ(changes.count(), c.changes);
    }
}

TEST_F(TimeCodeCtrlTest, AnEntryEndsWithAPauseAFocusLossOrANewPosition)
{
    FocusFraction(5 * kSecond);
    QTest::keyClick(m_display, Qt::Key_7);
    // The pause has to outlast the display's own limit for an entry. With the entry still open, 7
    // and 5 would make 750 ms; after it, the 5 stands alone as 50.
    QTest::qWait(1100);
    QTest::keyClick(m_display, Qt::Key_5);
    EXPECT_EQ(Shown(), 5 * kSecond + 50 * kMs);

    // The 5 typed before is still an open entry here. If it survived the change of focus, the 4
    // would make 540 ms and not 40. The fraction is still the current field when the focus
    // returns.
    GetDlgItem(&m_bar, IDC_PAUSE)->setFocus();
    m_display->setFocus();
    QTest::keyClick(m_display, Qt::Key_4);
    EXPECT_EQ(Shown(), 5 * kSecond + 40 * kMs);

    m_display->SetPosition(7 * kSecond);
    QTest::keyClick(m_display, Qt::Key_3);
    EXPECT_EQ(Shown(), 7 * kSecond + 30 * kMs);
}

TEST_F(TimeCodeCtrlTest, ClicksAndArrowsPickTheFieldThatKeysChange)
{
    m_display->SetPosition(3 * kHour + 2 * 60 * kSecond + 3 * kSecond + 40 * kMs);
    QSignalSpy changes(m_display, &CTimeCodeCtrl::DateTimeChange);
    const QFontMetrics metrics = m_display->fontMetrics();
    const QString text = m_display->Text();
    // The middle of the minutes' digits.
    const QPoint minutes(Part(QStyle::SC_SpinBoxEditField).left() + metrics.horizontalAdvance(text.left(4)), m_display->height() / 2);
    // The first four characters, "03:0", end between the two digits of the minutes, so the click
    // lands inside that field in any font.
    QTest::mouseClick(m_display, Qt::LeftButton, {}, minutes);
    EXPECT_TRUE(m_display->hasFocus());
    EXPECT_EQ(m_display->CurrentField(), TimeCodeField::Minute);

    // The minutes go from 2 to 1, Right moves to the seconds, and those go from 3 to 4.
    QTest::keyClick(m_display, Qt::Key_Down);
    QTest::keyClick(m_display, Qt::Key_Right);
    QTest::keyClick(m_display, Qt::Key_Up);
    EXPECT_EQ(m_display->Text(), QStringLiteral("03:01:04.04"));

    // Two digits fill a field and move on, as in a time edit.
    QTest::keyClick(m_display, Qt::Key_Home);
    Type("1259");
    EXPECT_EQ(m_display->Text(), QStringLiteral("12:59:04.04"));
    // 12 filled the hours and moved on to the minutes, and 59 filled those and moved on to the
    // seconds.
    EXPECT_EQ(m_display->CurrentField(), TimeCodeField::Second);
    QTest::keyClick(m_display, Qt::Key_Left);
    QTest::keyClick(m_display, Qt::Key_Left);
    QTest::keyClick(m_display, Qt::Key_Left);
    EXPECT_EQ(m_display->CurrentField(), TimeCodeField::Hour);
    // Two steps and four digits make six signals. Moving between fields gives none, and the third
    // Left stays on the hours, as there is no field before them. A position set by the program, as
    // below, is not reported either.
    EXPECT_EQ(changes.count(), 6);

    m_display->SetPosition(0);
    EXPECT_EQ(changes.count(), 6);
}

TEST_F(TimeCodeCtrlTest, SpinsStepAFrameWithoutTheFocusAndTheFieldWithIt)
{
    QWidget* other = GetDlgItem(&m_bar, IDC_PAUSE);
    // The focus is put elsewhere on purpose: without it the spin buttons move the whole time by a
    // frame, and with it they change the current field.
    other->setFocus();
    m_display->SetPosition(5 * kSecond);
    QSignalSpy changes(m_display, &CTimeCodeCtrl::DateTimeChange);

    // Up is forward; the spin buttons leave the focus where it was.
    QTest::mouseClick(m_display, Qt::LeftButton, {}, Part(QStyle::SC_SpinBoxUp).center());
    EXPECT_EQ(Shown(), 5 * kSecond + 40 * kMs);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(other->hasFocus());
    QTest::mouseClick(m_display, Qt::LeftButton, {}, Part(QStyle::SC_SpinBoxDown).center());
    QTest::mouseClick(m_display, Qt::LeftButton, {}, Part(QStyle::SC_SpinBoxDown).center());
    // Two steps down from 5.04 reach 4.96. The frame step crosses the second, unlike a step of the
    // fraction field, which would wrap to 5.96.
    EXPECT_EQ(Shown(), 5 * kSecond - 40 * kMs);
    // An angle of 120 is one notch of a usual mouse wheel, turned away from the user; it counts as
    // one frame forward.
    QWheelEvent wheel(QPointF(5, 5), m_display->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_display, &wheel);
    EXPECT_EQ(Shown(), 5 * kSecond);
    EXPECT_EQ(changes.count(), 4);

    // With the focus, on the seconds field.
    m_display->setFocus();
    // Home and two steps to the right lead from the hours to the seconds whichever field was
    // current, so the click adds a whole second and not 40 ms.
    QTest::keyClick(m_display, Qt::Key_Home);
    QTest::keyClick(m_display, Qt::Key_Right);
    QTest::keyClick(m_display, Qt::Key_Right);
    QTest::mouseClick(m_display, Qt::LeftButton, {}, Part(QStyle::SC_SpinBoxUp).center());
    EXPECT_EQ(Shown(), 6 * kSecond);
    EXPECT_EQ(changes.count(), 5);
}

TEST(TimeCodeCtrl, TakesFrameStepsOfOneToNineHundredNinetyNineMilliseconds)
{
    CTimeCodeCtrl display;
    EXPECT_EQ(display.GetFrameStep(), 10);
    // All pairs run on one display, so a refused step must leave the one before in place. That is
    // why 1000 gives 10 at first and 40 at the end.
    const std::pair<int, int> cases[] = { { 0, 10 }, { 1000, 10 }, { -40, 10 }, { 1, 1 }, { 999, 999 }, { 40, 40 }, { 1000, 40 } };
    for (const auto& [step, taken] : cases) {
        display.SetFrameStep(step);
        EXPECT_EQ(display.GetFrameStep(), taken) << step;
    }
}

TEST(TimeCodeCtrl, PrecisionSetsTheDigitsOfTheFraction)
{
    CTimeCodeCtrl display;
    const int twoDigits = display.sizeHint().width();
    // The 4 is refused and leaves the 3, as the text with three digits confirms.
    display.SetPrecision(3);
    display.SetPrecision(4);
    EXPECT_EQ(display.GetPrecision(), 3);
    display.SetPosition(12345000);
    EXPECT_EQ(display.Text(), QStringLiteral("00:00:01.235"));
    EXPECT_GT(display.sizeHint().width(), twoDigits);
}

} // namespace
