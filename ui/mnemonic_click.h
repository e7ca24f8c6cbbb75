#pragma once
// A button's mnemonic (Alt and its underlined letter) clicks it at once, as a dialog's
// keyboard interface does, and not after the pressed look of an animated click: a key
// typed straight after it (Enter for the default button) then finds the click done.

class QAbstractButton;

void ClickAtOnceOnMnemonic(QAbstractButton* button);
