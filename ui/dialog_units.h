#pragma once
// Dialog units: a quarter of the dialog font's average character width across, an eighth
// of its height down, so that a template fits its texts at any font size.

#include <QFont>
#include <QRect>
#include <QSize>

struct CDialogTemplate;

class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    // Edges are converted one by one, as the dialog manager does, so neighbours stay flush.
    QRect MapDialogRect(int x, int y, int cx, int cy) const;
    QSize MapDialogSize(int cx, int cy) const;

private:
    int m_baseX;
    int m_baseY;
};

// The font of a template's dialog: its "MS Sans Serif" is the desktop's GUI font here.
QFont DialogFont(const CDialogTemplate& dialogTemplate);
