#include "app/main_dlg.h"

#include "app/player_app.h"

CMainDlg::CMainDlg(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    if (const CPlayerApp* app = CPlayerApp::Instance())
        setWindowTitle(app->GetAppName());
    resize(640, 480);
}
