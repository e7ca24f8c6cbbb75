#pragma once
// The start-up splash: shown for a set time, or until the first key or mouse press.

class QWidget;

// Milliseconds the next splash stays; below 1 no splash is shown.
void SetSplashDuration(int milliseconds);
// Shows the splash unless one is already up or the duration is below 1 ms.
void ShowSplash(QWidget* parent);
