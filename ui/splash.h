#pragma once
// The start-up splash: a picture centred on the screen, shown for a set time or until the
// first key or mouse press anywhere in the application, which it takes for itself.

#include <QImage>
#include <QWidget>

class CSplashWnd : public QWidget {
    Q_OBJECT

public:
    // Shows `picture` scaled to `place` and hides itself after `milliseconds`.
    CSplashWnd(const QImage& picture, const QRect& place, int milliseconds, QWidget* parent);

    // Takes the splash away; it deletes itself.
    void Hide();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Every event of the application passes here first while the splash is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage m_picture;
};

// Milliseconds the next splash stays; below 1 no splash is shown.
void SetSplashDuration(int milliseconds);
// Shows the splash unless one is already up, the duration is below 1 ms or the picture
// cannot be read.
void ShowSplash(QWidget* parent);
// While a splash is shown, a key or mouse button press takes it away and is consumed
// (true); any other event is left alone.
bool PreTranslateSplash(QEvent* event);
