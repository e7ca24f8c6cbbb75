#include "tests/e2e/screen_frame.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kGrid = 4;
// Shorter runs are controls of the bar, fewer rows the slider or a text field.
constexpr int kMinRunWidth = 64;
constexpr int kMinRows = 60;
// Columns by which the rows of one picture may differ: blended edges, the area's frame line.
constexpr int kColumnSlack = 3;
// A blend between a black and a white square can meet the background's grey for a pixel or two.
constexpr int kMaxGap = 4;

// The grey of the dialog around the video areas; neither the picture's black nor its white.
bool IsBackground(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    const int spread = std::max({ r, g, b }) - std::min({ r, g, b });
    return spread < 8 && g >= 200 && g <= 247;
}

struct Block {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int rows = 0;
};

QRect Fit(const QRect& box, QSize aspect)
{
    QSize size = aspect.scaled(box.size(), Qt::KeepAspectRatio);
    QRect fitted(QPoint(0, 0), size);
    fitted.moveCenter(box.center());
    return fitted;
}

} // namespace

QList<QRect> FindPictures(const QImage& shot, QSize aspect)
{
    QList<Block> blocks;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        int x = 0;
        while (x < shot.width()) {
            while (x < shot.width() && IsBackground(line[x]))
                ++x;
            const int start = x;
            int end = x; // one past the last pixel of the run
            while (x < shot.width()) {
                if (!IsBackground(line[x])) {
                    end = ++x;
                    continue;
                }
                if (x - end >= kMaxGap)
                    break;
                ++x;
            }
            x = end;
            if (end - start < kMinRunWidth)
                continue;
            auto same = std::find_if(blocks.begin(), blocks.end(), [&](const Block& block) {
                return std::abs(block.left - start) <= kColumnSlack && std::abs(block.right - (end - 1)) <= kColumnSlack;
            });
            if (same == blocks.end()) {
                blocks.append({ start, end - 1, y, y, 1 });
            } else {
                same->bottom = y;
                ++same->rows;
            }
        }
    }
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.rows > b.rows; });
    QList<QRect> pictures;
    for (const Block& block : blocks) {
        if (block.rows < kMinRows)
            break;
        const QRect box(QPoint(block.left, block.top), QPoint(block.right, block.bottom));
        const bool overlaps = std::any_of(pictures.begin(), pictures.end(), [&](const QRect& taken) {
            return taken.left() <= box.right() && box.left() <= taken.right();
        });
        if (!overlaps)
            pictures.append(Fit(box, aspect));
    }
    std::sort(pictures.begin(), pictures.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    return pictures;
}

int ReadScreenFrame(const QImage& shot, const QRect& picture)
{
    if (picture.isEmpty() || !shot.rect().contains(picture))
        return -1;
    int number = 0;
    for (int cell = 0; cell < kGrid * kGrid; ++cell) {
        // The inner half of each square, away from the edges that scaling blends.
        const QRect square(picture.x() + (cell % kGrid) * picture.width() / kGrid + picture.width() / (kGrid * 4),
                           picture.y() + (cell / kGrid) * picture.height() / kGrid + picture.height() / (kGrid * 4),
                           picture.width() / (kGrid * 2), picture.height() / (kGrid * 2));
        long sum = 0;
        long count = 0;
        for (int y = square.top(); y <= square.bottom(); y += 2) {
            for (int x = square.left(); x <= square.right(); x += 2) {
                sum += qGray(shot.pixel(x, y));
                ++count;
            }
        }
        const long mean = count ? sum / count : 0;
        if (mean > 70 && mean < 185)
            return -1;
        number = number << 1 | (mean >= 128 ? 1 : 0);
    }
    return number;
}
