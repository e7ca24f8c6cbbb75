#pragma once
// Check boxes that clicks do not toggle: only their owner sets the check state (the
// transport buttons show the player's state, not the user's last click).

#include <QCheckBox>
#include <QPushButton>

class CManualCheckButton : public QPushButton {
    Q_OBJECT

public:
    explicit CManualCheckButton(QWidget* parent = nullptr);

protected:
    void nextCheckState() override { }
};

class CManualCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit CManualCheckBox(QWidget* parent = nullptr);

protected:
    void nextCheckState() override { }
};

// True for check boxes, radio buttons and push-like check boxes that toggle on a click.
bool IsAutoCheckButton(const QWidget* control);
