// Painting of a benefit chart from its geometry onto any paint device (the preview's picture
// areas, and pictures saved for documents and by the command line).
//
// Warning: painting text needs a QGuiApplication (fonts come from the platform).
#pragma once

#include "ChartGeometry.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QSize>

class QPainter;

namespace ance {

// The font of chart texts: a CJK font, so that Chinese titles and legends show.
QFont chartFont(int pointSize = 9);

// Maps chart units to pixels of a picture of `size`.
QPointF chartToPixels(const QSize& size, double x, double y);
QPointF pixelsToChart(const QSize& size, const QPointF& pixels);

// Clears the picture to white and draws the chart. Nothing but the white picture when the
// geometry is not drawable (fewer than two year rows).
void DrawBenefitChart(QPainter& painter, const QSize& size, const ChartGeometry& geometry, const QFont& font);

// The chart of a table as a picture of `size` pixels.
QImage renderBenefitChart(const ChartGeometry& geometry, const QSize& size);

} // namespace ance
