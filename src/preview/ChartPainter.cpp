#include "ChartPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace ance {

QFont chartFont(int pointSize)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"), pointSize);
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans")});
    return font;
}

QPointF chartToPixels(const QSize& size, double x, double y)
{
    return {(x - kChartLeft) * size.width() / kChartWidth, (y - kChartTop) * size.height() / kChartHeight};
}

QPointF pixelsToChart(const QSize& size, const QPointF& pixels)
{
    const double w = std::max(1, size.width());
    const double h = std::max(1, size.height());
    return {pixels.x() * kChartWidth / w + kChartLeft, pixels.y() * kChartHeight / h + kChartTop};
}

namespace {

class ChartCanvas {
public:
    ChartCanvas(QPainter& p, const QSize& size, const QFont& font) : m_p(p), m_size(size), m_metrics(font)
    {
        p.setFont(font);
    }

    QPointF at(double x, double y) const { return chartToPixels(m_size, x, y); }
    double textHeight() const { return m_metrics.height() * kChartHeight / std::max(1, m_size.height()); }
    double textWidth(const QString& text) const
    {
        return m_metrics.horizontalAdvance(text) * kChartWidth / std::max(1, m_size.width());
    }
    // Text with its top-left corner at (x, y).
    void text(double x, double y, const QString& text, const QColor& colour = Qt::black)
    {
        m_p.setPen(colour);
        m_p.drawText(at(x, y) + QPointF(0, m_metrics.ascent()), text);
    }
    void line(double x1, double y1, double x2, double y2, const QColor& colour, double width)
    {
        m_p.setPen(QPen(colour, width));
        m_p.drawLine(at(x1, y1), at(x2, y2));
    }
    void box(double left, double top, double right, double bottom)
    {
        m_p.setPen(QPen(Qt::black, 1));
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(QRectF(at(left, top), at(right, bottom)));
    }
    QPainter& painter() { return m_p; }

private:
    QPainter& m_p;
    QSize m_size;
    QFontMetricsF m_metrics;
};

const QColor kGridColour(200, 200, 200);

} // namespace

void DrawBenefitChart(QPainter& painter, const QSize& size, const ChartGeometry& g, const QFont& font)
{
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (!g.drawable) {
        painter.restore();
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ChartCanvas c(painter, size, font);
    const double th = c.textHeight();

    c.box(0, kPlotTop, kPlotRight, 0);
    c.text(-400, 200 - th, QStringLiteral("0"));
    c.box(kLegendLeft, kPlotTop, kLegendRight, 0);
    const QString legend = QStringLiteral("图例");
    c.text(kLegendLeft + (kLegendRight - kLegendLeft - c.textWidth(legend)) / 2, -3400, legend);
    c.text((kPlotRight - c.textWidth(g.title)) / 2, -3400, g.title);

    // Vertical scale: eight lines, labels counted in the label unit.
    const VerticalScale& v = g.vertical;
    c.text(-400, -3400, QStringLiteral("金额（") + (v.unit.isEmpty() ? QStringLiteral("元") : v.unit) + QStringLiteral("）"));
    for (int i = 1; i <= 8; ++i) {
        const double y = i * v.step * v.yScale;
        c.text(-400, y - th / 2, v.labels.value(i - 1));
        c.line(0, y, kPlotRight, y, kGridColour, 1);
    }

    // Horizontal scale.
    const HorizontalScale& h = g.horizontal;
    c.text(kLegendLeft, 200 - th, QStringLiteral("周年"));
    for (int i = 1; i <= h.ticks; ++i) {
        const double x = i * h.step * h.xScale;
        const QString label = QString::number(i * h.step);
        c.text(x - c.textWidth(label), 200 - th, label);
        c.line(x, 0, x, kPlotTop, kGridColour, 1);
    }
    c.box(0, kPlotTop, kPlotRight, 0);

    // Series: legend text in the series colour, then the bars or the polyline.
    for (const ChartSeries& s : g.series) {
        c.text(5300, s.legendY, s.title, s.colour);
        QPen pen(s.colour, 2);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        if (s.bars) {
            for (int r = 1; r <= s.values.size(); ++r)
                if (s.values[r - 1] != 0)
                    painter.drawLine(c.at(r * h.xScale, 0), c.at(r * h.xScale, s.values[r - 1] * v.yScale));
        } else {
            QPainterPath path(c.at(0, 0));
            for (int r = 1; r <= s.values.size(); ++r)
                path.lineTo(c.at(r * h.xScale, s.values[r - 1] * v.yScale));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
    }
    painter.restore();
}

QImage renderBenefitChart(const ChartGeometry& geometry, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawBenefitChart(painter, size, geometry, chartFont());
    return image;
}

} // namespace ance
