#pragma once
// The pictures of the resources, as the bytes of their files.

#include "platform/types.h"

#include <QByteArray>

enum PictureId : UINT {
    IDR_SPLASH_PICTURE = 159, // JPEG, the start-up picture
};

// The JPEG file of picture `id`; empty when there is none.
QByteArray LoadJpegResource(UINT id);
