#pragma once
// The position display: "hh:mm:ss", the decimal separator and a fraction of a second,
// edited field by field like a time edit. Up and Down change the focused field (the
// fraction by the frame step, wrapping without touching the seconds); digits typed into
// the fraction replace it, a pause of a second starting a new entry. The spin buttons
// and the wheel, used while the control has no focus, move the whole time by one frame
// step per step, up being forward. Only the user's changes are signalled.
//
// The control takes the focus through Tab and clicks on its text; its spin buttons leave
// the focus where it is.

#include "platform/types.h"
#include "ui/time_code.h"

#include <QAbstractSpinBox>
#include <QTimer>

class CTimeCodeCtrl : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit CTimeCodeCtrl(QWidget* parent = nullptr);

    // Shows t (100-ns units); -1 shows nothing. Ends any typed entry. False for other
    // negative times, which leave the display as it was.
    bool SetPosition(REFERENCE_TIME t);
    // -1 while blank, else the shown time.
    bool GetPosition(REFERENCE_TIME& t) const;
    bool IsBlank() const { return m_blank; }

    // Steps of 1 to 999 ms are taken; others leave the step as it was.
    void SetFrameStep(int ms);
    int GetFrameStep() const { return m_step; }

    // Digits of the fraction: 1 to 3; others are ignored.
    void SetPrecision(int digits);
    int GetPrecision() const { return m_precision; }

    // What the control shows; empty while blank.
    QString Text() const { return m_text; }
    TimeCodeField CurrentField() const { return m_field; }

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user changed the shown time (keys, typed digits, spin buttons, wheel).
    void DateTimeChange();

protected:
    StepEnabled stepEnabled() const override;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect TextArea() const;
    TimeCodeField FieldAt(int x) const;
    void SelectField(TimeCodeField field);
    void StepField(int delta);
    void TypeDigit(int digit);
    void EndEntry();
    // Shows `code` and signals when it differs from the shown time.
    void ChangeByUser(const CTimeCode& code);
    void UpdateText();

    CTimeCode m_time;
    QString m_text;
    QChar m_separator;
    bool m_blank = true;
    int m_step = 10;
    int m_precision = 2;
    TimeCodeField m_field = TimeCodeField::Hour;
    int m_typedDigits = 0;
    // Ends a typed entry a second after its last digit.
    QTimer m_typingTimer;
};
