#pragma once
// The folder picker of the Find command: the desktop's own dialog where it offers one,
// else Qt's, showing folders only and opening at the initial folder. Its prompt is its
// caption. Modal on the owner's window.

#include "platform/types.h"

#include <QString>

class QWidget;

// The picker offers no button that makes a new folder.
inline constexpr UINT BIF_NONEWFOLDERBUTTON = 0x200;

class CFolderDialog {
public:
    // `promptId` 0: no prompt.
    CFolderDialog(QWidget* owner, const QString& folder, UINT promptId);
    virtual ~CFolderDialog() = default;

    // IDOK with the chosen folder in GetFolderPath, or IDCANCEL with the folder unchanged.
    int DoModal();
    QString GetFolderPath() const { return m_folder; }

    // Set before DoModal.
    UINT m_extraFlags = 0;

private:
    QWidget* m_owner;
    QString m_folder;
    UINT m_promptId;
};
