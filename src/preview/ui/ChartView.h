// A chart picture area of the preview: the chart drawn into a retained bitmap, and the
// read-out (a dash-dot line and two banners) that follows the mouse.
#pragma once

#include "preview/ChartGeometry.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <QWidget>

namespace ance {

class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);

    // The table and kind drawn here; the chart is redrawn at once.
    void setChart(const DisplayTable* table, ChartKind kind, const DisplayOptions& options);
    // Any other chart of a table (the sales tools): its geometry is given; redrawn at once.
    void setChart(const DisplayTable* table, const ChartGeometry& geometry);
    // The caption of the upper read-out banner (default "让安策告诉您").
    void setBannerText(const QString& text) { m_bannerText = text; }
    QString bannerText() const { return m_bannerText; }
    // DrawBenefitChart into the retained bitmap at the current size (kept as it is when the
    // table has fewer than two year rows).
    void redraw();
    // The retained bitmap (what a document saves).
    const QImage& picture() const { return m_picture; }
    const ChartGeometry& chartShape() const { return m_geometry; }

    // ChartReadout for the mouse at `pos` (pixels).
    void readoutAt(const QPoint& pos);
    void hideReadout();
    bool readoutVisible() const { return m_readout.action == Readout::Action::Show; }
    const Readout& readout() const { return m_readout; }

    // Banner sizes in pixels (2000 × 300 and 2000 × 2000 twips): the least they take. The
    // lower banner grows to hold every line of its text; both banners share its width.
    static constexpr int kBannerWidth = 133;
    static constexpr int kUpperHeight = 20;
    static constexpr int kLowerHeight = 133;
    QSize lowerBannerSize() const { return m_lowerSize; }
    // The font of the lower banner's lines.
    static QFont readoutFont();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const DisplayTable* m_table = nullptr;
    ChartGeometry m_geometry;
    QImage m_picture;
    Readout m_readout;
    QString m_bannerText;
    QSize m_lowerSize{kBannerWidth, kLowerHeight};
};

} // namespace ance
