#include "ui/pre_translate.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

class CPreTranslateFilter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(receiver);
        // Qt hands a key the parents of its receiver when the receiver ignores it; only the
        // first delivery (to the focus widget, or to the window when nothing has the
        // focus) is the message itself.
        QWidget* focus = QApplication::focusWidget();
        if (!widget || (focus && widget != focus) || (!focus && !widget->isWindow()))
            return false;
        for (QWidget* window = widget; window; window = window->parentWidget()) {
            if (auto* target = dynamic_cast<IPreTranslateTarget*>(window); target && target->PreTranslateMessage(receiver, event))
                return true;
        }
        return false;
    }
};

} // namespace

void InstallPreTranslateFilter()
{
    static CPreTranslateFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new CPreTranslateFilter;
    qApp->installEventFilter(filter);
}
