#pragma once
// An interlaced clip whose two fields show two frame numbers: field one of frame k the
// number 2k, field two 2k + 1. Showing one field makes the number's parity tell which.

#include <QString>

// 50 frames at 25 frames a second, 320 x 240, H.264 in MP4; made once per run like the
// clips of test_media.h. Empty when it cannot be made.
QString InterlacedClip();
