// Renders the application's SVG icon into square PNGs for the desktop's icon theme.
//
//   brantlow-render-icon ICON.svg OUTPUT_FOLDER SIZE...
//
// Writes OUTPUT_FOLDER/SIZExSIZE.png for every size; exits with status 1 on any failure.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 4) {
        std::fputs("usage: brantlow-render-icon ICON.svg OUTPUT_FOLDER SIZE...\n", stderr);
        return 1;
    }
    QSvgRenderer svg(arguments[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }
    const QDir folder(arguments[2]);
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    for (const QString& argument : arguments.mid(3)) {
        bool ok = false;
        const int size = argument.toInt(&ok);
        if (!ok || size < 1)
            return 1;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Drawn straight at the size, not scaled down from a large picture: small sizes stay crisp.
        svg.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QString file = folder.filePath(QStringLiteral("%1x%1.png").arg(size));
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
