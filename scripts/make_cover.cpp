// Draws the cover picture shipped in a new data folder (BackGround/): a pale, calm
// background that lies behind the cover's title and family name, so it keeps the middle light.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

static QImage drawCover()
{
    const int w = 860, h = 1200;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(232, 241, 250));
    sky.setColorAt(0.45, QColor(250, 252, 255));
    sky.setColorAt(1.0, QColor(236, 244, 238));
    p.fillRect(image.rect(), sky);

    // A soft sun in the upper right.
    QRadialGradient sun(QPointF(w * 0.78, h * 0.14), 190);
    sun.setColorAt(0.0, QColor(255, 236, 200, 170));
    sun.setColorAt(1.0, QColor(255, 236, 200, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(w * 0.78, h * 0.14), 190, 190);

    // Rolling hills along the bottom, light to darker.
    const QColor hills[] = {QColor(200, 226, 210), QColor(170, 208, 186), QColor(140, 188, 165)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath path;
        const double base = h * (0.80 + 0.06 * i);
        path.moveTo(0, base);
        path.cubicTo(w * 0.30, base - 90 + 30 * i, w * 0.60, base + 60, w, base - 40 - 20 * i);
        path.lineTo(w, h);
        path.lineTo(0, h);
        path.closeSubpath();
        p.setBrush(hills[i]);
        p.drawPath(path);
    }

    // A small house with a sheltering roof on the middle hill.
    const QPointF house(w * 0.22, h * 0.835);
    p.setBrush(QColor(250, 250, 246));
    p.drawRect(QRectF(house.x() - 34, house.y() - 46, 68, 46));
    QPainterPath roof;
    roof.moveTo(house.x() - 48, house.y() - 44);
    roof.lineTo(house.x(), house.y() - 86);
    roof.lineTo(house.x() + 48, house.y() - 44);
    roof.closeSubpath();
    p.setBrush(QColor(120, 150, 200));
    p.drawPath(roof);
    p.setBrush(QColor(170, 140, 110));
    p.drawRect(QRectF(house.x() - 9, house.y() - 26, 18, 26));

    // A band of thin arcs across the top, like a protective canopy.
    for (int i = 0; i < 5; ++i) {
        QPen pen(QColor(90, 130, 190, 40 - 6 * i), 3);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(-w * 0.2, h * 0.03 + 14 * i, w * 1.4, h * 0.5), 20 * 16, 140 * 16);
    }
    p.end();
    return image;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_cover OUT.jpg\n");
        return 2;
    }
    return drawCover().save(QString::fromLocal8Bit(argv[1]), nullptr, 90) ? 0 : 1; // format from the suffix
}
