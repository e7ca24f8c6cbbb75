#pragma once
// The files a drag brings: local files only, in the order they were dragged.

#include <QMimeData>
#include <QStringList>
#include <QUrl>

inline QStringList DroppedLocalFiles(const QMimeData* data)
{
    QStringList files;
    if (data) {
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile())
                files.append(url.toLocalFile());
        }
    }
    return files;
}
