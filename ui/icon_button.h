#pragma once
// A push button showing a 16x16 icon at x 6 and its text at x 28, both centred
// vertically (the about box's Copy button).

#include "platform/types.h"

#include <QPixmap>
#include <QPushButton>

class CDialog;

class CIconButton : public QPushButton {
    Q_OBJECT

public:
    // -1 centres the item in the button.
    static constexpr int kCentred = -1;

    explicit CIconButton(QWidget* parent = nullptr);

    // Takes the place of button `id` of `parent` and shows icon `iconId`. False when the
    // dialog has no such control.
    bool AttachButton(UINT id, CDialog* parent, UINT iconId);
    void SetIcon(UINT iconId);

    // Where the icon and the text are drawn now.
    QPoint IconPosition() const;
    QPoint TextPosition() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The item's place on one axis: `position`, or centred when it is kCentred.
    static int Place(int position, int extent, int itemExtent);
    int PushOffset() const { return isDown() ? 1 : 0; }

    QPixmap m_icon;
    QPoint m_imagePos { 6, kCentred };
    QPoint m_textPos { 28, kCentred };
};
