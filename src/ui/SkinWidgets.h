// Skinned controls: buttons drawn from the skin's button pictures, panels with the
// background picture, the tips panel, and read-only grids.
#pragma once

#include <QFrame>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

class QLabel;

namespace ance {

struct Skin;

// A button drawn with Bottom.ico / BottomOver.ico / BottomDown.ico, or, when highlighted,
// with BottomLight.ico in its normal state. The pictures are stretched with fixed ends.
class SkinButton : public QPushButton {
    Q_OBJECT
public:
    explicit SkinButton(const QString& text, QWidget* parent = nullptr, bool highlighted = false);
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; update(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_highlighted;
    bool m_hover = false;
};

// A work-area panel with the skin's BackGround.jpg tiled behind its children.
class SkinPanel : public QFrame {
    Q_OBJECT
public:
    explicit SkinPanel(QWidget* parent = nullptr, const QString& picture = QStringLiteral("BackGround.jpg"));

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_picture;
};

// The help text panel at the right of a window, on Tips.gif.
class TipsPanel : public SkinPanel {
    Q_OBJECT
public:
    explicit TipsPanel(QWidget* parent = nullptr);
    // One entry per line.
    void setLines(const QStringList& lines);
    QString text() const;

private:
    QLabel* m_label;
};

// The skin of the window that holds `widget` (the program-wide skin outside skinned windows).
const Skin& skinOf(const QWidget* widget);

// A read-only grid with whole-row selection and a white background.
QTableWidget* makeGrid(const QStringList& headers, QWidget* parent);
// Sets a cell's text (creating the item), optionally aligned, bold and coloured.
void setCell(QTableWidget* grid, int row, int column, const QString& text,
             Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false, const QColor& colour = {});
// Column widths from proportions of the grid width less 300 twips (20 pixels).
void proportionColumns(QTableWidget* grid, const QVector<double>& units, double unitCount);

// A heading label (bold, larger) over a page's grid.
QLabel* makeHeading(QWidget* parent);

// One command of a step page's button column; an empty name leaves a gap.
struct PageCommand {
    QString name;
    QString caption;
    std::function<void()> run;
};

// Lays out a step page: the heading, a rule, and the grid beside a column of command buttons
// (the one named `highlighted` uses the highlighted pictures). Returns the buttons made.
QList<SkinButton*> layoutStepPage(QWidget* page, QLabel* heading, QTableWidget* grid,
                                  const QList<PageCommand>& commands, const QString& highlighted);

// Text shown in message labels: stored line breaks (CR LF) become plain new lines.
QString displayText(const QString& text);

} // namespace ance
