#pragma once
// The about box: the program's name, icon and version, the maker's logo, address and links,
// and two pages of text, the product overview and the help on every command and key. A
// check box decides whether it shows itself at every start without a file. Modal.

#include "ui/dialog_ext.h"
#include "ui/icon_button.h"
#include "ui/static_link.h"

class QUrl;

class CAboutDlg : public CDialogExt {
    Q_OBJECT

public:
    // Run it with DoModal.
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void SetupLayout() override;
    // Stores the check box; Cancel stores nothing.
    void OnOK() override;

private:
    void ShowImage(UINT id, UINT iconId, QSize size);
    void ShowVersion();
    void InitTabs();
    // The text of the selected tab.
    void ShowTabText();
    void OnTabChanged(int index);
    void OnCopy();
    void OnLinkClicked(const QUrl& url);

    CIconButton m_copy;
    CStaticLink m_webLink;
    CStaticLink m_mailLink;
};
