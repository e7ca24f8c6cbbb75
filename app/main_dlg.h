#pragma once
// The application's main window: runs modally for the whole working life of the program.

#include <QDialog>

class CMainDlg : public QDialog {
    Q_OBJECT

public:
    explicit CMainDlg(QWidget* parent = nullptr);

    int DoModal() { return exec(); }
};
