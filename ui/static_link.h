#pragma once
// A static text that is a hyperlink: underlined, blue until opened once and purple from
// then on for the life of the control, with a hand cursor; a click opens it with the
// desktop's handler for its address, or beeps when there is none.

#include <QColor>
#include <QLabel>

class CStaticLink : public QLabel {
    Q_OBJECT

public:
    static const QColor kUnvisited;
    static const QColor kVisited;

    // An empty `link` opens the control's text.
    explicit CStaticLink(const QString& link = {}, QWidget* parent = nullptr);

    QString GetLink() const { return m_link; }
    QColor GetColor() const { return m_color; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Only text statics look like links; pictures keep their look.
    bool IsTextStatic() const { return pixmap().isNull(); }

    QString m_link;
    QColor m_color = kUnvisited;
};
