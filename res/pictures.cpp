/*
 * Reads the splash picture's JPEG bytes from the resources; another id or a failed open gives an
 * empty array.
 */
#include "res/pictures.h"

#include <QFile>

QByteArray LoadJpegResource(UINT id)
{
    if (id != IDR_SPLASH_PICTURE)
        return {};
    QFile file(QStringLiteral(":/pictures/splash.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
