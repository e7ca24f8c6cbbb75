/*
 * Fills the about box from resources, the version data and the settings, and handles its tabs,
 * copy button and links. OnInitDialog sets everything up once: it dresses the fixed controls,
 * fills the tabs, then loads the text for the selected one. From then on each tab change records
 * the index in g_lastTab, which outlives the dialog, and reloads the text. The start-up check box
 * is read from the settings at the beginning and written back only by OnOK. Control lookups are
 * checked for null or a wrong type, and the step concerned is then skipped.
 */
#include "ui/about/about_dlg.h"

#include "res/dialog_template.h"
#include "res/icons.h"
#include "res/resource_ids.h"
#include "res/rich_texts.h"
#include "res/strings.h"
#include "res/version_info.h"
#include "settings/setting_keys.h"
#include "ui/dlg_item.h"
#include "ui/tab_control.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QTextBrowser>

namespace {

constexpr UINT IDS_TAB_OVERVIEW = 150; // "Harlo Video Software"
constexpr UINT IDS_TAB_HELP = 151;     // "Help on Brantlow"

// The tab selected when the box was last shown in this run.
int g_lastTab = 0;

const QColor kNameColor(0, 0, 255);
const QColor kMakerColor(181, 0, 0);

// The share of the box's growth that each edge of a control follows.
struct CLayoutRow {
    UINT id;
    float left, right, top, bottom;
};

// With 0 an edge stays put, with 1 it moves by the full growth. If the box gets 100 pixels wider,
// IDOK (1, 1) moves right by 100 at its old width, while the text (0, 1) keeps its left edge and
// becomes 100 wider.
constexpr CLayoutRow kLayout[] = {
    { IDOK, 1, 1, 0, 0 },
    { IDC_ABOUT_TABS, 0, 1, 0, 1 },
    { IDC_ABOUT_TEXT, 0, 1, 0, 1 },
    { IDC_ABOUT_SHOW_ON_START, 0, 1, 1, 1 },
    { IDC_ABOUT_COPY, 1, 1, 1, 1 },
    { IDC_ABOUT_LINE_TOP, 0, 1, 0, 0 },
    { IDC_ABOUT_LINE_MIDDLE, 0, 1, 1, 1 },
    { IDC_ABOUT_LINE_BOTTOM, 0, 1, 1, 1 },
    { IDC_ABOUT_ADDRESS, 0, 1, 1, 1 },
    { IDC_ABOUT_LOGO, 0, 0, 1, 1 },
    { IDC_ABOUT_MAKER, 0, 0, 1, 1 },
    { IDC_ABOUT_WEB_IMAGE, 0, 0, 1, 1 },
    { IDC_ABOUT_WEB_LINK, 0, 0, 1, 1 },
    { IDC_ABOUT_MAIL_IMAGE, 0, 0, 1, 1 },
    { IDC_ABOUT_MAIL_LINK, 0, 0, 1, 1 },
};

// The program's name: Times New Roman, bold, in lines at most 25 pixels high (the font is
// asked for by its cell height).
QFont NameFont()
{
    constexpr int kCellHeight = 25;
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setBold(true);
    // A pixel size does not count the whole line height, so a 25 pixel font can have taller lines.
    // Step down until the measured height fits; if none does, the last size tried, 2, stays.
    for (int size = kCellHeight; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= kCellHeight)
            break;
    }
    return font;
}

// Accepts null, so callers can pass a lookup's result straight in.
void SetTextColor(QWidget* control, QColor color)
{
    if (!control)
        return;
    QPalette colors = control->palette();
    colors.setColor(QPalette::WindowText, color);
    control->setPalette(colors);
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogExt(IDD_ABOUTBOX, parent)
{
    // The map needs just the id, so the handler can be registered before the button is looked up.
    m_commands.OnCommand(IDC_ABOUT_COPY, [this]() { OnCopy(); });
}

bool CAboutDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    SetDialogIcon(IDI_APP);

    const QString name = QGuiApplication::applicationDisplayName();
    // The caption must hold a place marker such as %1 for the name to appear.
    setWindowTitle(GetTemplate()->caption.Get().arg(name));
    QWidget* nameStatic = GetDlgItem(IDC_ABOUT_APP_NAME);
    SetControlText(nameStatic, name);
    ShowImage(IDC_ABOUT_ICON, IDI_APP, QSize(48, 48));
    ShowImage(IDC_ABOUT_LOGO, IDI_MAKER_LOGO, QSize(83, 40));

    if (nameStatic)
        nameStatic->setFont(NameFont());
    // Starts from the dialog's own font so that the version lines differ from the rest in weight
    // alone.
    QFont bold = font();
    bold.setBold(true);
    for (const UINT id : { UINT(IDC_ABOUT_VERSION_LABEL), UINT(IDC_ABOUT_VERSION) }) {
        if (QWidget* control = GetDlgItem(id))
            control->setFont(bold);
    }
    SetTextColor(nameStatic, kNameColor);
    SetTextColor(GetDlgItem(IDC_ABOUT_MAKER), kMakerColor);

    m_copy.AttachButton(IDC_ABOUT_COPY, this, IDI_COPY);
    SubclassDlgItem(IDC_ABOUT_WEB_LINK, &m_webLink);
    SubclassDlgItem(IDC_ABOUT_MAIL_LINK, &m_mailLink);
    ShowVersion();
    // Has to come before ShowTabText, which asks the tab control for its selection.
    InitTabs();

    if (auto* text = qobject_cast<QTextBrowser*>(GetDlgItem(IDC_ABOUT_TEXT))) {
        // Links open in the desktop's programs, never inside the box.
        text->setOpenLinks(false);
        connect(text, &QTextBrowser::anchorClicked, this, &CAboutDlg::OnLinkClicked);
    }
    ShowTabText();

    if (auto* showOnStart = qobject_cast<QCheckBox*>(GetDlgItem(IDC_ABOUT_SHOW_ON_START)))
        showOnStart->setChecked(SettingKeys::ShowAboutOnStart.Get().AsBool());
    return true;
}

void CAboutDlg::ShowImage(UINT id, UINT iconId, QSize size)
{
    auto* image = qobject_cast<QLabel*>(GetDlgItem(id));
    if (!image)
        return;
    // An icon static takes the size of its icon.
    image->setPixmap(LoadIconPixmap(iconId, size));
    image->resize(size);
}

// Each DWORD packs two 16-bit numbers, the high word first: productMS 0x00020005 and productLS
// 0x00030000 read as 2.5.3. The low word of productLS is not shown. On failure the control keeps
// the text it has.
void CAboutDlg::ShowVersion()
{
    DWORD productMS = 0;
    DWORD productLS = 0;
    DWORD fileMS = 0;
    DWORD fileLS = 0;
    if (!GetProductVersion(&productMS, &productLS, &fileMS, &fileLS))
        return;
    SetControlText(GetDlgItem(IDC_ABOUT_VERSION),
                   QStringLiteral("%1.%2.%3").arg(productMS >> 16).arg(productMS & 0xFFFF).arg(productLS >> 16));
}

void CAboutDlg::InitTabs()
{
    auto* tabs = qobject_cast<CTabControl*>(GetDlgItem(IDC_ABOUT_TABS));
    if (!tabs)
        return;
    tabs->InsertItem(0, LoadString(IDS_TAB_OVERVIEW));
    tabs->InsertItem(1, LoadString(IDS_TAB_HELP));
    // Selected before the signal is connected, so restoring the tab does not run OnTabChanged;
    // OnInitDialog loads the first text itself.
    tabs->SetCurSel(g_lastTab);
    connect(tabs, &CTabControl::SelectionChanged, this, &CAboutDlg::OnTabChanged);
}

// Index 0 is the overview and any other index the help, so a third tab would need a case here. The
// selection is read from the control, which must already hold the new index when it signals a
// change.
void CAboutDlg::ShowTabText()
{
    auto* text = qobject_cast<QTextBrowser*>(GetDlgItem(IDC_ABOUT_TEXT));
    const auto* tabs = qobject_cast<const CTabControl*>(GetDlgItem(IDC_ABOUT_TABS));
    if (text && tabs)
        text->setHtml(LoadRichText(tabs->GetCurSel() == 0 ? IDR_OVERVIEW_TEXT : IDR_HELP_TEXT));
}

void CAboutDlg::OnTabChanged(int index)
{
    g_lastTab = index;
    ShowTabText();
}

void CAboutDlg::OnCopy()
{
    auto* text = qobject_cast<QTextBrowser*>(GetDlgItem(IDC_ABOUT_TEXT));
    if (!text)
        return;
    // copy() takes only the selection, so the whole page is selected first. Moving the cursor then
    // clears the highlight and returns to the top; a selection made by the user is lost.
    text->selectAll();
    text->copy();
    text->moveCursor(QTextCursor::Start);
}

void CAboutDlg::OnLinkClicked(const QUrl& url)
{
    // A link that cannot be opened is ignored.
    QDesktopServices::openUrl(url);
}

void CAboutDlg::SetupLayout()
{
    for (const CLayoutRow& row : kLayout)
        ResizeHook().AddControl(row.id, row.left, row.right, row.top, row.bottom);
}

void CAboutDlg::OnOK()
{
    // The check box is read after the base call, so the controls must still exist when that
    // returns.
    CDialogExt::OnOK();
    if (const auto* showOnStart = qobject_cast<const QCheckBox*>(GetDlgItem(IDC_ABOUT_SHOW_ON_START)))
        SettingKeys::ShowAboutOnStart.Set(showOnStart->isChecked());
}
