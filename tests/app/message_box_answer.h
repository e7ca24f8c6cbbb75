#pragma once
// Answers the message boxes that come up while it lives, from a timer that runs in the box's
// own event loop, and keeps what each box showed and which other windows were up with it.
// Any other modal window is noted and closed, so that a test never waits on it.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <vector>

class CMessageBoxAnswer {
public:
    struct Shown {
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QStringList otherWindows; // class names of the other visible top-level windows
    };

    explicit CMessageBoxAnswer(QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                if (modal) {
                    m_otherModals.append(QString::fromLatin1(modal->metaObject()->className()));
                    modal->close();
                }
                return;
            }
            QStringList others;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window != box && window->isVisible())
                    others.append(QString::fromLatin1(window->metaObject()->className()));
            }
            m_shown.push_back({ box->text(), box->icon(), box->standardButtons(), others });
            if (QAbstractButton* button = box->button(answer))
                button->click();
            else
                box->reject();
        });
        m_timer.start();
    }

    const std::vector<Shown>& Boxes() const { return m_shown; }
    // Class names of the modal windows that were no message box.
    const QStringList& OtherModals() const { return m_otherModals; }

private:
    QTimer m_timer;
    std::vector<Shown> m_shown;
    QStringList m_otherModals;
};
