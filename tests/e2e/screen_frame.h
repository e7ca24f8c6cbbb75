#pragma once
// The frame number of a test clip read from a screenshot of the player: the 4 x 4 grid of
// black-or-white squares that test_media.h draws into every frame, as it appears on the
// screen once scaled into a video area.

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

// The pictures of aspect `aspect` in a screenshot of the player's window, left to right:
// the blocks of rows that run, unbroken by the dialog's background, over the same columns.
// Black bars around a picture (full screen) are cut off by its aspect.
QList<QRect> FindPictures(const QImage& shot, QSize aspect);
// The number in the grid filling `picture`; -1 when a square is neither black nor white.
int ReadScreenFrame(const QImage& shot, const QRect& picture);
