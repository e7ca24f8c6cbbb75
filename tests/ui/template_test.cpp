// Dialog templates turned into widgets: every control of every template exists with the
// class of its kind at its dialog-unit place, texts follow the language, and the units
// follow the font.

#include "platform/locale/locale.h"
#include "res/dialog_template.h"
#include "res/resource_ids.h"
#include "tests/ui/ui_test_support.h"
#include "ui/check_buttons.h"
#include "ui/dialog_units.h"
#include "ui/dlg_item.h"
#include "ui/tab_control.h"
#include "ui/template_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextBrowser>
#include <QTimeEdit>

namespace {

// The table test below goes through these ids only, so a new dialog gets its controls checked once
// it is added here. The other tests name the dialog they need themselves.
constexpr UINT kDialogs[] = { IDD_ABOUTBOX, IDD_MAIN, IDD_SEARCH_PROGRESS, IDD_PLAYER_VIEW,
                              IDD_PLAYER_BAR, IDD_OPT_VIEW, IDD_OPT_DEINTERLACE };

// Where two kinds share a Qt class, a property tells them apart: a push-like check box is a
// checkable QPushButton, so a plain push button has to be not checkable. A kind without a case
// ends at the false below and fails the test until it gets one. The widget must not be null, since
// the Edit case calls it directly.
bool HasKindClass(const CControlTemplate& control, const QWidget* widget)
{
    switch (control.kind) {
    case ControlKind::PushButton:
        return qobject_cast<const QPushButton*>(widget) && !qobject_cast<const QPushButton*>(widget)->isCheckable();
    case ControlKind::CheckBox:
        // Qt has no push-like QCheckBox, so this style is built as a checkable button. Whether a
        // click toggles it is a separate matter: it must be automatic exactly when CS_MANUAL is
        // absent.
        if (control.style & CS_PUSHLIKE)
            return qobject_cast<const QPushButton*>(widget) && qobject_cast<const QPushButton*>(widget)->isCheckable()
                && IsAutoCheckButton(widget) == !(control.style & CS_MANUAL);
        return qobject_cast<const QCheckBox*>(widget) != nullptr;
    case ControlKind::RadioButton:
        return qobject_cast<const QRadioButton*>(widget) != nullptr;
    case ControlKind::GroupBox:
        return qobject_cast<const QGroupBox*>(widget) != nullptr;
    case ControlKind::Label:
    case ControlKind::IconStatic:
    case ControlKind::BitmapStatic:
        return qobject_cast<const QLabel*>(widget) != nullptr;
    case ControlKind::EtchedLine:
    case ControlKind::Frame:
        return qobject_cast<const QFrame*>(widget) != nullptr;
    case ControlKind::Edit:
        // An edit may have one line or several, and the two Qt classes share no text edit base.
        // Asking by class name covers both.
        return widget->inherits("QLineEdit") || widget->inherits("QPlainTextEdit");
    case ControlKind::ComboBox:
        // Both combo kinds are a QComboBox; only being editable separates this one from the
        // drop-down list.
        return qobject_cast<const QComboBox*>(widget) && qobject_cast<const QComboBox*>(widget)->isEditable();
    case ControlKind::DropDownList:
        return qobject_cast<const QComboBox*>(widget) && !qobject_cast<const QComboBox*>(widget)->isEditable();
    case ControlKind::Trackbar:
        return qobject_cast<const QSlider*>(widget) != nullptr;
    case ControlKind::DateTimePicker:
        return qobject_cast<const QTimeEdit*>(widget) != nullptr;
    case ControlKind::TabControl:
        return qobject_cast<const CTabControl*>(widget) != nullptr;
    case ControlKind::RichEdit:
        return qobject_cast<const QTextBrowser*>(widget) != nullptr;
    }
    return false;
}

TEST(Templates, EveryControlIsBuiltAtItsPlaceAndFoundByItsId)
{
    for (const UINT id : kDialogs) {
        SCOPED_TRACE(id);
        const CDialogTemplate* dialogTemplate = FindDialogTemplate(id);
        ASSERT_NE(dialogTemplate, nullptr);
        QWidget dialog;
        const QList<QWidget*> widgets = BuildDialogControls(*dialogTemplate, &dialog);
        // The expected pixels are computed from the template's own font, not written down as
        // numbers, so the test holds whatever font the machine supplies.
        const CDialogUnits units(DialogFont(*dialogTemplate));
        EXPECT_EQ(dialog.size(), units.MapDialogSize(dialogTemplate->cx, dialogTemplate->cy));
        // This has to stop the test when it fails, because the loop takes widget i for control i
        // and would read past a shorter list.
        ASSERT_EQ(widgets.size(), qsizetype(dialogTemplate->controls.size()));
        for (size_t i = 0; i < dialogTemplate->controls.size(); ++i) {
            const CControlTemplate& control = dialogTemplate->controls[i];
            SCOPED_TRACE(control.id);
            QWidget* widget = widgets[qsizetype(i)];
            EXPECT_EQ(GetDlgCtrlID(widget), control.id);
            EXPECT_TRUE(HasKindClass(control, widget));
            // The dialog is never shown, so isVisible() would be false for all its children.
            // isVisibleTo() tells whether the control would appear if the dialog did.
            EXPECT_EQ(widget->isVisibleTo(&dialog), !(control.style & CS_HIDDEN));
            const QRect place = units.MapDialogRect(control.x, control.y, control.cx, control.cy);
            if (qobject_cast<QComboBox*>(widget)) {
                // The template's height is the dropped list's; closed, the box is lower.
                EXPECT_EQ(widget->pos(), place.topLeft());
                EXPECT_LE(widget->height(), place.height());
            } else {
                EXPECT_EQ(widget->geometry(), place);
            }
            // IDC_STATIC is the id that controls share when nobody looks them up, so a search for
            // it could not single out this widget.
            if (control.id != IDC_STATIC) {
                EXPECT_EQ(GetDlgItem(&dialog, control.id), widget);
            }
        }
    }
}

TEST(Templates, TheBarsTextsAndStyles)
{
    QWidget bar;
    BuildDialogControls(*FindDialogTemplate(IDD_PLAYER_BAR), &bar);
    EXPECT_EQ(GetControlText(GetDlgItem(&bar, IDC_PLAY)), QStringLiteral("R"));
    EXPECT_EQ(GetControlText(GetDlgItem(&bar, IDC_BEGIN)), QStringLiteral("|<<"));
    EXPECT_EQ(GetControlText(GetDlgItem(&bar, IDC_STEP_BACK)), QStringLiteral("<|"));
    EXPECT_EQ(GetControlText(GetDlgItem(&bar, IDHELP)), QStringLiteral("?"));
    // A click toggles an automatic check box only.
    auto* play = qobject_cast<QAbstractButton*>(GetDlgItem(&bar, IDC_PLAY));
    // Both are taken as QAbstractButton, which offers click() and isChecked() for push buttons and
    // check boxes alike.
    auto* begin = qobject_cast<QAbstractButton*>(GetDlgItem(&bar, IDC_BEGIN));
    play->click();
    begin->click();
    EXPECT_TRUE(play->isChecked());
    EXPECT_FALSE(begin->isChecked());
}

TEST(Templates, TextsFollowTheLanguage)
{
    struct Row {
        LCID language;
        const char* scaling;
        const char* caption;
    };
    const Row rows[] = { { kLcidEnglishUs, "&Original Size", "View" }, { kLcidGermanGermany, "&Originalgröße", "Ansicht" } };
    for (const Row& row : rows) {
        // The language is set before the controls are built and stays set while the caption is
        // read, so both texts are asked for in the row's language.
        SetThreadLocale(row.language);
        QWidget page;
        BuildDialogControls(*FindDialogTemplate(IDD_OPT_VIEW), &page);
        // The expected text keeps its ampersand, which marks the mnemonic. It is read as UTF-8
        // because ö and ß take two bytes each.
        EXPECT_EQ(GetControlText(GetDlgItem(&page, IDC_SCALE_ORIGINAL)), QString::fromUtf8(row.scaling));
        EXPECT_EQ(FindDialogTemplate(IDD_OPT_VIEW)->caption.Get(), QString::fromUtf8(row.caption));
    }
    // The locale belongs to the thread and outlives this test, so German would otherwise leak into
    // the tests that run after it.
    SetThreadLocale(kLcidEnglishUs);
}

TEST(Templates, RadioButtonsOfAGroupExcludeEachOther)
{
    QWidget page;
    BuildDialogControls(*FindDialogTemplate(IDD_OPT_DEINTERLACE), &page);
    // The lookup gives null for an id that is missing or is no button, and the callers use the
    // result unchecked.
    auto radio = [&page](UINT id) { return qobject_cast<QAbstractButton*>(GetDlgItem(&page, id)); };
    radio(IDC_METHOD_ODD)->click();
    radio(IDC_METHOD_DOUBLE_ODD)->click();
    EXPECT_FALSE(radio(IDC_METHOD_ODD)->isChecked());
    EXPECT_TRUE(radio(IDC_METHOD_DOUBLE_ODD)->isChecked());
    // The program may clear them all, as a stored value out of range does.
    radio(IDC_METHOD_DOUBLE_ODD)->setChecked(false);
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so clearing works
    // only if the exclusion is done in another way. The loop also needs the ids from
    // IDC_METHOD_ODD to IDC_METHOD_DOUBLE_EVEN to be consecutive, each with its radio button.
    for (UINT id = IDC_METHOD_ODD; id <= IDC_METHOD_DOUBLE_EVEN; ++id)
        EXPECT_FALSE(radio(id)->isChecked());
    // A label's mnemonic leads to the control after it.
    EXPECT_EQ(qobject_cast<QLabel*>(GetDlgItem(&page, IDC_INTERPOLATE_LABEL))->buddy(), GetDlgItem(&page, IDC_INTERPOLATE));
}

TEST(Templates, DialogUnitsFollowTheFont)
{
    QFont small = QApplication::font();
    // Pixel sizes, unlike point sizes, do not depend on the screen's resolution, so the second
    // font is twice the first on any machine.
    small.setPixelSize(11);
    QFont large = small;
    large.setPixelSize(22);
    const CDialogUnits smallUnits(small);
    const CDialogUnits largeUnits(large);
    // The average of the 52 letters, rounded; the full line height.
    const int letters = QFontMetrics(small).horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halving after adding one rounds the average to the nearest pixel. With a width of 300, 300 /
    // 26 is 11 and (11 + 1) / 2 is 6, where 300 / 52 alone would cut 5.77 down to 5.
    EXPECT_EQ(smallUnits.BaseX(), (letters / 26 + 1) / 2);
    EXPECT_EQ(smallUnits.BaseY(), QFontMetrics(small).height());
    // Twice the font size need not give exactly twice the width once glyphs and averages are
    // rounded, so half as much again is enough.
    EXPECT_GT(largeUnits.BaseX(), smallUnits.BaseX() * 3 / 2);
    EXPECT_GT(largeUnits.MapDialogSize(287, 42).width(), smallUnits.MapDialogSize(287, 42).width() * 3 / 2);
    // Edges convert one by one, so controls that touch in units touch in pixels.
    const QRect left = smallUnits.MapDialogRect(2, 6, 46, 13);
    const QRect right = smallUnits.MapDialogRect(48, 6, 15, 13);
    // QRect::right() is the last column inside, hence the + 1. A horizontal unit is a quarter of
    // the base width. At a base of 7, the edge at 48 units lies at 84 pixels, but 2 and 46 units
    // rounded apart give 4 + 81 = 85, an overlap of one pixel.
    EXPECT_EQ(left.right() + 1, right.left());
}

TEST(Templates, MissingTemplate)
{
    // Null for an unknown id is the answer the loop over kDialogs relies on to notice a missing
    // template.
    EXPECT_EQ(FindDialogTemplate(4711), nullptr);
}

} // namespace
