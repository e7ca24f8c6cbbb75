// Options pages with a control of every binding kind, in a sheet over the settings tree of
// the process: each control shows what the hive file holds, the user's change goes back to
// it, values out of range leave no choice and store the default, and the page's hooks
// decide what is stored and what Reset touches.

#include "res/resource_ids.h"
#include "tests/ui/settings_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dlg_item.h"
#include "ui/options/opt_page.h"
#include "ui/prop_sheet_ext.h"
#include "ui/tab_control.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>

namespace {

constexpr char kSection[] = "OptionsTest";
// The last member of each key is its default. Expected values below rest on these: 2 is the second
// radio button, 20 the middle combo item and 3 the middle of the trackbar's range.
constexpr CSettingKey kRadio { kSection, "Radio", LONG(2) };
constexpr CSettingKey kData { kSection, "Data", LONG(20) };
constexpr CSettingKey kSlider { kSection, "Slider", LONG(3) };
constexpr CSettingKey kEdit { kSection, "Edit", "clip" };
constexpr CSettingKey kText { kSection, "Text", "beta" };
constexpr CSettingKey kCheck { kSection, "Check", true };

// Splits a key into the arguments AddBinding takes. The order of these calls matters to the test
// that compares the applied list.
void Bind(COptPage& page, UINT id, int kind, const CSettingKey& key)
{
    page.AddBinding(id, kind, QString::fromLatin1(key.section), QString::fromLatin1(key.key), key.Default());
}

// The deinterlace template with its interpolation label turned into an edit field: a radio
// group, a combo box by item data, a trackbar and an edit field. Its hooks keep an empty
// edit field from being stored and Reset away from the trackbar.
class CFieldsPage : public COptPage {
public:
    CFieldsPage() : COptPage(IDD_OPT_DEINTERLACE)
    {
        // The group is one setting whose values count from 1 at its first button: 1 is
        // IDC_METHOD_ODD, 2 IDC_METHOD_EVEN, 3 IDC_METHOD_DOUBLE_ODD and 4 IDC_METHOD_DOUBLE_EVEN.
        AddRadioGroup(IDC_METHOD_ODD, IDC_METHOD_DOUBLE_EVEN, 1, QString::fromLatin1(kRadio.section),
                      QString::fromLatin1(kRadio.key), kRadio.Default());
        Bind(*this, IDC_INTERPOLATE, BIND_COMBO_DATA, kData);
        Bind(*this, IDC_SHARPEN, BIND_SLIDER, kSlider);
        Bind(*this, IDC_INTERPOLATE_LABEL, BIND_EDIT, kEdit);
    }

    // Ids in the order OnValueApplied was called, so a test can see both which controls were
    // stored and how often.
    QList<UINT> applied;

protected:
    void InitControls() override
    {
        // The controls must be able to hold a value before it is filled in: the label has to be an
        // edit field, the combo box needs an item whose data is 30 to show 30, and a slider clamps
        // values to its range.
        SubclassDlgItem(IDC_INTERPOLATE_LABEL, new QLineEdit);
        auto* values = qobject_cast<QComboBox*>(GetDlgItem(IDC_INTERPOLATE));
        for (const int value : { 10, 20, 30 })
            values->addItem(QString::number(value), value);
        qobject_cast<QSlider*>(GetDlgItem(IDC_SHARPEN))->setRange(1, 5);
    }
    void OnValueApplied(QWidget* control, const CSettingValue&) override { applied.append(GetDlgCtrlID(control)); }
    // Refuses only an empty text from the edit field. The setting then keeps its former value.
    bool AcceptValue(QWidget* control, const CSettingValue& value) override
    {
        return GetDlgCtrlID(control) != IDC_INTERPOLATE_LABEL || !value.AsString().isEmpty();
    }
    // Spares the trackbar from Reset only; its value is still stored like the others.
    bool CanReset(QWidget* control, const CSettingValue&) override { return GetDlgCtrlID(control) != IDC_SHARPEN; }
};

// The control bar's template: a combo box with an edit field and push-like check boxes.
class CButtonsPage : public COptPage {
public:
    CButtonsPage() : COptPage(IDD_PLAYER_BAR)
    {
        Bind(*this, IDC_RECENT_FILES, BIND_COMBO_TEXT, kText);
        Bind(*this, IDC_DEINTERLACE, BIND_CHECK, kCheck);
    }

protected:
    void InitControls() override
    {
        qobject_cast<QComboBox*>(GetDlgItem(IDC_RECENT_FILES))->addItems({ "alpha", "beta", "gamma" });
    }
};

class OptionsPage : public BoundSettingsTest {
protected:
    OptionsPage() : BoundSettingsTest({ kRadio, kData, kSlider, kEdit, kText, kCheck })
    {
        m_sheet.AddPage(&m_fields);
        m_sheet.AddPage(&m_buttons);
    }
    // Hides the sheet while the pages are still alive, since members are destroyed after this body
    // has run.
    ~OptionsPage() override { m_sheet.hide(); }

    // Values a test wants to see in the controls must be stored before this call. The sheet is
    // made active because the tests type into its controls.
    void Open()
    {
        m_sheet.Create();
        ShowActive(&m_sheet);
    }
    void ShowPage(int index)
    {
        auto* bar = m_sheet.GetTabControl()->findChild<QTabBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        // A fatal failure in a helper leaves only the helper; the calling test goes on.
        ASSERT_EQ(m_sheet.GetActiveIndex(), index);
    }
    QPushButton* SheetButton(UINT id) { return qobject_cast<QPushButton*>(GetDlgItem(&m_sheet, id)); }
    void PressOk() { QTest::mouseClick(SheetButton(IDOK), Qt::LeftButton); }

    CFieldsPage m_fields;
    CButtonsPage m_buttons;
    CPropSheetExt m_sheet { ID_APP_OPTIONS };
};

// Gives null when the id is missing or the control has another type. Callers dereference the
// result at once, so the type must match the template.
template <typename Control>
Control* Item(const QWidget* page, UINT id)
{
    return qobject_cast<Control*>(GetDlgItem(page, id));
}

void Click(QWidget* button)
{
    // Clicks near the left edge, over the indicator. The centre of a wide radio button or check
    // box can lie beyond its text, where a click may not count.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Select-all comes first so that the typed text replaces the old one instead of being added to it.
void TypeOver(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// One binding kind: what the hive holds, what its control shows of it, what the user does
// and what is stored then.
struct KindRow {
    const char* name;
    const CSettingKey* key;
    // Index of the page in the sheet, in the order the fixture added them: 0 for the fields, 1 for
    // the buttons.
    int page;
    UINT id;
    RegistryValue stored;
    // Plain function pointers, so the lambdas in the table cannot capture anything; they reach
    // their control through the page passed in.
    void (*shows)(const QWidget* page);
    void (*change)(QWidget* page);
    RegistryValue saved;
};

// Each stored value differs from its key's default, so a control that merely shows the default
// fails. Each saved value differs from the stored one, so a change that is not written back fails
// too. For the radio group the default is 2, the hive holds 3 and the click makes it 4.
const KindRow kKinds[] = {
    { "radio", &kRadio, 0, IDC_METHOD_ODD, RegistryValue::FromDword(3),
      [](const QWidget* page) {
          // Checks all four buttons, since exactly the third may be on for the value 3.
          for (const UINT id : { IDC_METHOD_ODD, IDC_METHOD_EVEN, IDC_METHOD_DOUBLE_ODD, IDC_METHOD_DOUBLE_EVEN })
              EXPECT_EQ(Item<QAbstractButton>(page, id)->isChecked(), id == IDC_METHOD_DOUBLE_ODD) << id;
      },
      [](QWidget* page) { Click(GetDlgItem(page, IDC_METHOD_DOUBLE_EVEN)); }, RegistryValue::FromDword(4) },
    { "combo_data", &kData, 0, IDC_INTERPOLATE, RegistryValue::FromDword(30),
      [](const QWidget* page) {
          EXPECT_EQ(Item<QComboBox>(page, IDC_INTERPOLATE)->currentText(), QStringLiteral("30"));
      },
      [](QWidget* page) {
          GetDlgItem(page, IDC_INTERPOLATE)->setFocus();
          // Home picks the first item, so the data goes from 30 to 10.
          QTest::keyClick(GetDlgItem(page, IDC_INTERPOLATE), Qt::Key_Home);
      },
      RegistryValue::FromDword(10) },
    { "slider", &kSlider, 0, IDC_SHARPEN, RegistryValue::FromDword(4),
      [](const QWidget* page) { EXPECT_EQ(Item<QSlider>(page, IDC_SHARPEN)->value(), 4); },
      [](QWidget* page) {
          GetDlgItem(page, IDC_SHARPEN)->setFocus();
          // One step right moves the trackbar from 4 to 5, the top of its range.
          QTest::keyClick(GetDlgItem(page, IDC_SHARPEN), Qt::Key_Right);
      },
      RegistryValue::FromDword(5) },
    { "edit", &kEdit, 0, IDC_INTERPOLATE_LABEL, RegistryValue::FromString(QStringLiteral("jump.avi")),
      [](const QWidget* page) {
          EXPECT_EQ(Item<QLineEdit>(page, IDC_INTERPOLATE_LABEL)->text(), QStringLiteral("jump.avi"));
      },
      [](QWidget* page) { TypeOver(GetDlgItem(page, IDC_INTERPOLATE_LABEL), QStringLiteral("run.mp4")); },
      RegistryValue::FromString(QStringLiteral("run.mp4")) },
    { "combo_text", &kText, 1, IDC_RECENT_FILES, RegistryValue::FromString(QStringLiteral("GAMMA")),
      [](const QWidget* page) {
          // The whole text, in any case, picks the item.
          EXPECT_EQ(Item<QComboBox>(page, IDC_RECENT_FILES)->currentIndex(), 2);
      },
      [](QWidget* page) {
          GetDlgItem(page, IDC_RECENT_FILES)->setFocus();
          // One step up from index 2 reaches "beta", which is stored in the item's own spelling.
          QTest::keyClick(GetDlgItem(page, IDC_RECENT_FILES), Qt::Key_Up);
      },
      RegistryValue::FromString(QStringLiteral("beta")) },
    { "check", &kCheck, 1, IDC_DEINTERLACE, RegistryValue::FromDword(0),
      [](const QWidget* page) { EXPECT_FALSE(Item<QAbstractButton>(page, IDC_DEINTERLACE)->isChecked()); },
      [](QWidget* page) { Click(GetDlgItem(page, IDC_DEINTERLACE)); }, RegistryValue::FromDword(1) },
};

TEST_F(OptionsPage, EveryKindShowsTheStoredValueAndStoresTheUsersChange)
{
    for (const KindRow& row : kKinds)
        Store(QString::fromLatin1(row.key->section), QString::fromLatin1(row.key->key), row.stored);
    Open();
    for (const int page : { 0, 1 }) {
        if (page == 1) {
            // Apply serves the whole sheet. Were the first page still marked as changed, the
            // button would stay enabled and the check that filling the second page is no change
            // would fail.
            m_fields.SetModified(false);
            ShowPage(1);
        }
        QWidget* shown = m_sheet.GetPage(page);
        for (const KindRow& row : kKinds) {
            if (row.page != page)
                continue;
            SCOPED_TRACE(row.name);
            row.shows(shown);
        }
        EXPECT_FALSE(SheetButton(ID_APPLY_NOW)->isEnabled()) << "filling is no change";
        if (page == 1) {
            // A control without a binding changes nothing.
            Click(GetDlgItem(shown, IDC_PLAY));
            EXPECT_FALSE(SheetButton(ID_APPLY_NOW)->isEnabled());
        }
        for (const KindRow& row : kKinds) {
            if (row.page != page)
                continue;
            SCOPED_TRACE(row.name);
            // Cleared before every change, so that each control has to enable Apply by itself and
            // cannot profit from the row before.
            m_sheet.GetPage(page)->SetModified(false);
            row.change(shown);
            ProcessEvents(); // trackbar moves are reported after they happened
            EXPECT_TRUE(SheetButton(ID_APPLY_NOW)->isEnabled());
        }
    }
    PressOk();
    // Each binding of the first page was applied once, in the order it was added. The radio group
    // reports under the id of its first button.
    EXPECT_EQ(m_fields.applied, (QList<UINT> { IDC_METHOD_ODD, IDC_INTERPOLATE, IDC_SHARPEN, IDC_INTERPOLATE_LABEL }));
    // The settings are written out first, so that the comparison below sees what was saved.
    ASSERT_TRUE(GetSettings()->Save());
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Stored(QString::fromLatin1(row.key->section), QString::fromLatin1(row.key->key)), row.saved);
    }
}

TEST_F(OptionsPage, ValuesOutOfRangeLeaveNoChoiceAndStoreTheDefaults)
{
    // 9 lies outside the group's 1 to 4, and 99 is the data of no combo item.
    Store(QString::fromLatin1(kRadio.section), QString::fromLatin1(kRadio.key), RegistryValue::FromDword(9));
    Store(QString::fromLatin1(kData.section), QString::fromLatin1(kData.key), RegistryValue::FromDword(99));
    Open();
    for (const UINT id : { IDC_METHOD_ODD, IDC_METHOD_EVEN, IDC_METHOD_DOUBLE_ODD, IDC_METHOD_DOUBLE_EVEN })
        EXPECT_FALSE(Item<QAbstractButton>(&m_fields, id)->isChecked()) << id;
    EXPECT_EQ(Item<QComboBox>(&m_fields, IDC_INTERPOLATE)->currentIndex(), -1);
    // The user has touched nothing, yet OK replaces the bad values: 9 becomes 2 and 99 becomes 20.
    PressOk();
    EXPECT_EQ(kRadio.Get().AsLong(), 2);
    EXPECT_EQ(kData.Get().AsLong(), 20);
}

TEST_F(OptionsPage, HooksKeepAValueFromBeingStoredAndAControlFromBeingReset)
{
    Open();
    // Moves all three controls off their defaults, to 1, "run.mp4" and 5, so that what Reset does
    // to each can be seen.
    Click(GetDlgItem(&m_fields, IDC_METHOD_ODD));
    TypeOver(GetDlgItem(&m_fields, IDC_INTERPOLATE_LABEL), QStringLiteral("run.mp4"));
    QSlider* slider = Item<QSlider>(&m_fields, IDC_SHARPEN);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    // Without this Apply would still be enabled by the typing above and would prove nothing about
    // Reset.
    m_fields.SetModified(false);

    Click(GetDlgItem(&m_fields, IDC_OPT_RESET));
    EXPECT_TRUE(SheetButton(ID_APPLY_NOW)->isEnabled());
    // The radio group is back at its default 2, the second button, and the edit field at "clip".
    EXPECT_TRUE(Item<QAbstractButton>(&m_fields, IDC_METHOD_EVEN)->isChecked());
    EXPECT_EQ(Item<QLineEdit>(&m_fields, IDC_INTERPOLATE_LABEL)->text(), QStringLiteral("clip"));
    EXPECT_EQ(slider->value(), 5) << "Reset keeps away from the trackbar";

    // Empties the field, the one value AcceptValue refuses.
    QWidget* edit = GetDlgItem(&m_fields, IDC_INTERPOLATE_LABEL);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // Leaving stores the page; coming back fills it again from the settings.
    ShowPage(1);
    // Clears the mark left by the deletion, so the later check of Apply tells only about filling
    // the page again.
    m_fields.SetModified(false);
    ShowPage(0);
    // The refused text never reached the settings, so the refill brings back "clip"; had it been
    // stored, the field would come back empty.
    EXPECT_EQ(Item<QLineEdit>(&m_fields, IDC_INTERPOLATE_LABEL)->text(), QStringLiteral("clip"))
        << "an empty field is not stored";
    EXPECT_FALSE(SheetButton(ID_APPLY_NOW)->isEnabled()) << "filling again is no change";
    PressOk();
    EXPECT_EQ(kEdit.Get().AsString(), QStringLiteral("clip"));
    // The trackbar kept the user's 5 through Reset, and OK stores it, while the radio group's 1
    // was reset to 2 before it could be stored.
    EXPECT_EQ(kSlider.Get().AsLong(), 5);
    EXPECT_EQ(kRadio.Get().AsLong(), 2);
}

} // namespace
