#include "ui/folder_dialog.h"

#include "platform/win32_dialogs.h"
#include "res/strings.h"

#include <QFileDialog>

CFolderDialog::CFolderDialog(QWidget* owner, const QString& folder, UINT promptId)
    : m_owner(owner), m_folder(folder), m_promptId(promptId)
{
}

int CFolderDialog::DoModal()
{
    // Owned by the top-level window, as a platform owner always is: the keys typed into the
    // dialog are its own and not commands of the control that asked for it.
    QFileDialog dialog(m_owner ? m_owner->window() : nullptr, m_promptId ? LoadString(m_promptId) : QString(), m_folder);
    dialog.setFileMode(QFileDialog::Directory);
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    if (m_extraFlags & BIF_NONEWFOLDERBUTTON)
        options |= QFileDialog::ReadOnly;
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    m_folder = dialog.selectedFiles().first();
    return IDOK;
}
