#include "ChartView.h"

#include "preview/ChartPainter.h"
#include "preview/PreviewTexts.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace ance {
namespace {

// The pointer of the chart areas: a small cross with a ring.
QCursor chartCursor()
{
    QPixmap pixmap(21, 21);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 160), 1));
    p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
    p.drawLine(10, 0, 10, 20);
    p.drawLine(0, 10, 20, 10);
    return QCursor(pixmap, 10, 10);
}

} // namespace

QFont ChartView::readoutFont()
{
    QFont songti(QStringLiteral("宋体"), 9);
    songti.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    return songti;
}

ChartView::ChartView(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setCursor(chartCursor());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 120);
    m_bannerText = readoutBannerText();
}

void ChartView::setChart(const DisplayTable* table, ChartKind kind, const DisplayOptions& options)
{
    m_table = table;
    m_geometry = table ? chartGeometry(*table, kind, options) : ChartGeometry();
    redraw();
}

void ChartView::setChart(const DisplayTable* table, const ChartGeometry& geometry)
{
    m_table = table;
    m_geometry = table ? geometry : ChartGeometry();
    redraw();
}

void ChartView::redraw()
{
    hideReadout();
    if (width() <= 0 || height() <= 0)
        return;
    if (!m_geometry.drawable) {
        // The picture keeps what it held (white when nothing was drawn).
        if (m_picture.isNull()) {
            m_picture = QImage(size(), QImage::Format_RGB32);
            m_picture.fill(Qt::white);
        }
        update();
        return;
    }
    m_picture = renderBenefitChart(m_geometry, size());
    update();
}

void ChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    redraw();
}

void ChartView::hideReadout()
{
    if (m_readout.action == Readout::Action::Show) {
        m_readout = Readout();
        update();
    }
}

void ChartView::readoutAt(const QPoint& pos)
{
    if (!m_table || !m_geometry.drawable)
        return;
    const QPointF at = pixelsToChart(size(), pos);
    const double unitsX = kChartWidth / std::max(1, width());
    const double unitsY = kChartHeight / std::max(1, height());
    auto readoutWith = [&](const QSize& lower) {
        return ChartReadout(*m_table, m_geometry.horizontal.xScale, at.x(), at.y(), lower.width() * unitsX,
                            kUpperHeight * unitsY, lower.height() * unitsY);
    };
    Readout next = readoutWith(QSize(kBannerWidth, kLowerHeight));
    if (next.action == Readout::Action::Ignore)
        return;
    // The banner takes the size its lines need, and is placed again for that size.
    QSize lower(kBannerWidth, kLowerHeight);
    if (next.action == Readout::Action::Show) {
        const QRect text = QFontMetrics(readoutFont()).boundingRect(QRect(0, 0, 4000, 4000), Qt::AlignLeft | Qt::AlignTop,
                                                                    next.text.trimmed());
        lower = QSize(std::max(kBannerWidth, text.width() + 12), std::max(kLowerHeight, text.height() + 6));
        if (lower != QSize(kBannerWidth, kLowerHeight))
            next = readoutWith(lower);
    }
    m_lowerSize = lower;
    m_readout = next;
    update();
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    readoutAt(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_picture.isNull())
        p.drawImage(0, 0, m_picture);
    if (m_readout.action != Readout::Action::Show)
        return;
    const QSize s = size();
    QPen dashDot(QColor(0, 0, 128), 1, Qt::DashDotLine);
    p.setPen(dashDot);
    p.drawLine(chartToPixels(s, m_readout.lineX, -3500), chartToPixels(s, m_readout.lineX, 500));

    const QPointF upperAt = chartToPixels(s, m_readout.bannerLeft, m_readout.upperTop);
    const QRectF upper(upperAt, QSizeF(m_lowerSize.width(), kUpperHeight));
    QLinearGradient blue(upper.topLeft(), upper.topRight());
    blue.setColorAt(0, QColor(0, 0, 255));
    blue.setColorAt(1, QColor(0, 255, 255));
    p.fillRect(upper, blue);
    QFont heiti(QStringLiteral("黑体"), 12);
    heiti.setFamilies({QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    heiti.setPixelSize(14);
    p.setFont(heiti);
    p.setPen(Qt::white);
    p.drawText(upper, Qt::AlignCenter, m_bannerText);

    const QRectF lower(upper.bottomLeft(), QSizeF(m_lowerSize));
    QLinearGradient yellow(lower.topLeft(), lower.bottomLeft());
    yellow.setColorAt(0, QColor(255, 255, 0));
    yellow.setColorAt(1, QColor(255, 255, 128));
    p.fillRect(lower, yellow);
    p.setPen(QColor(160, 160, 0));
    p.drawRect(lower.adjusted(0, 0, -1, -1));
    p.setFont(readoutFont());
    p.setPen(Qt::black);
    p.drawText(lower.adjusted(6, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop, m_readout.text.trimmed());
}

} // namespace ance
