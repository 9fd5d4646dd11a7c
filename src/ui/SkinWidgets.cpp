#include "SkinWidgets.h"

#include "SkinnedWindow.h"
#include "WholeText.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ance {

const Skin& skinOf(const QWidget* widget)
{
    if (const auto* window = qobject_cast<const SkinnedWindow*>(widget ? widget->window() : nullptr))
        return window->skin();
    static SkinPtr keep;
    keep = currentSkin();
    return *keep;
}

QString displayText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

void setWholeText(QLabel* label, const QString& text)
{
    QString shown = displayText(text);
    const QFontMetrics metrics(label->font());
    // A message box may take the screen's width, less its frame and margins.
    const QScreen* screen = label->screen();
    const int cap = (screen ? screen->availableGeometry().width() : 1024) - 100;
    // The unbreakable runs of the text (where a line may not wrap), with their widths.
    const auto runs = [&metrics](const QString& t) {
        QVector<std::pair<QString, int>> found;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, t);
        qsizetype start = 0;
        while (finder.toNextBoundary() != -1) {
            const QString run = t.mid(start, finder.position() - start).trimmed();
            found.append({run, metrics.horizontalAdvance(run)});
            start = finder.position();
        }
        return found;
    };
    const auto widestOf = [](const QVector<std::pair<QString, int>>& found) {
        int widest = 0;
        for (const auto& run : found)
            widest = std::max(widest, run.second);
        return widest;
    };
    if (widestOf(runs(shown)) > cap) {
        // Wider than a box can be: let a path break after its separators, and a run that is
        // still too wide anywhere.
        shown.replace(u'/', QStringLiteral("/\u200B"));
        shown.replace(u'\\', QStringLiteral("\\\u200B"));
        for (const auto& [run, width] : runs(shown))
            if (width > cap) {
                QString broken;
                for (const QChar c : run)
                    broken += QString(c) + QChar(0x200B);
                shown.replace(run, broken);
            }
    }
    // Room for the label's margins and the text document's own margin.
    const int widest = std::min(widestOf(runs(shown)), cap);
    label->setMinimumWidth(std::max(label->minimumWidth(), widest + 2 * label->margin() + 12));
    label->setText(shown);
}

// ---- SkinButton ----

SkinButton::SkinButton(const QString& text, QWidget* parent, bool highlighted)
    : QPushButton(text, parent)
    , m_highlighted(highlighted)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(26);
}

QSize SkinButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    return QSize(std::max(72, text.width() + 28), std::max(26, text.height() + 12));
}

void SkinButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QPushButton::enterEvent(event);
}

void SkinButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QPushButton::leaveEvent(event);
}

namespace {

// Draws `picture` over `target` keeping `edge` pixels at each end unstretched.
void drawStretched(QPainter& p, const QRect& target, const QPixmap& picture, int edge)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 2 * edge) {
        p.drawPixmap(target, picture);
        return;
    }
    p.drawPixmap(QRect(target.left(), target.top(), edge, target.height()), picture, QRect(0, 0, edge, h));
    p.drawPixmap(QRect(target.left() + edge, target.top(), target.width() - 2 * edge, target.height()), picture,
                 QRect(edge, 0, w - 2 * edge, h));
    p.drawPixmap(QRect(target.right() - edge + 1, target.top(), edge, target.height()), picture, QRect(w - edge, 0, edge, h));
}

} // namespace

void SkinButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const Skin& s = skinOf(this);
    QString name = QStringLiteral("Bottom.ico");
    if (isDown())
        name = QStringLiteral("BottomDown.ico");
    else if (m_hover && isEnabled())
        name = QStringLiteral("BottomOver.ico");
    else if (m_highlighted)
        name = QStringLiteral("BottomLight.ico");
    const QPixmap picture = s.picture(name);
    if (picture.isNull()) {
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(isDown() ? palette().color(QPalette::Mid) : palette().color(QPalette::Button));
        p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 4, 4);
    } else {
        drawStretched(p, rect(), picture, 6);
    }
    QFont f = font();
    if (isDefault() && isEnabled())
        f.setBold(true);
    p.setFont(f);
    p.setPen(isEnabled() ? QColor(30, 40, 56) : QColor(150, 150, 150));
    p.drawText(rect().translated(isDown() ? 1 : 0, isDown() ? 1 : 0), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        QPen pen(QColor(40, 70, 120));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect().adjusted(3, 3, -4, -4), 3, 3);
    }
}

// ---- SkinPanel ----

SkinPanel::SkinPanel(QWidget* parent, const QString& picture)
    : QFrame(parent)
    , m_picture(picture)
{
}

void SkinPanel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const Skin& s = skinOf(this);
    const QPixmap picture = s.picture(m_picture);
    if (picture.isNull())
        p.fillRect(rect(), s.background.lighter(108));
    else if (m_picture == QStringLiteral("Tips.gif"))
        p.drawPixmap(rect(), picture);
    else
        p.drawTiledPixmap(rect(), picture);
    QFrame::paintEvent(event);
}

// ---- TipsPanel ----

TipsPanel::TipsPanel(QWidget* parent)
    : SkinPanel(parent, QStringLiteral("Tips.gif"))
    , m_label(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 10, 8, 10);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setObjectName(QStringLiteral("tipsText"));
    layout->addWidget(m_label, 1);
    // Wide enough for the help lines; hiding it gives the pages this width.
    setFixedWidth(170);
}

void TipsPanel::setLines(const QStringList& lines)
{
    m_label->setText(lines.join(u'\n'));
}

QString TipsPanel::text() const
{
    return m_label->text();
}

// ---- grids ----

QTableWidget* makeGrid(const QStringList& headers, QWidget* parent)
{
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Base, Qt::white);
    grid->setPalette(pal);
    grid->setAutoFillBackground(true);
    grid->setTabKeyNavigation(false);
    return grid;
}

void setCell(QTableWidget* grid, int row, int column, const QString& text, Qt::Alignment align, bool bold,
             const QColor& colour)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    if (bold) {
        QFont f = grid->font();
        f.setBold(true);
        item->setFont(f);
    }
    if (colour.isValid())
        item->setForeground(colour);
    grid->setItem(row, column, item);
}

void proportionColumns(QTableWidget* grid, const QVector<double>& units, double unitCount)
{
    // 300 twips are left for the frame and the scroll bar.
    const double unit = (grid->width() - 20) / unitCount;
    for (int c = 0; c < units.size() && c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, std::max(20, int(std::lround(units[c] * unit))));
}

namespace {

// A one-line heading that never asks for more width than it gets: a long family or plan name
// (an address of 60 characters and more) is cut with "…" and shown whole as a tooltip, so it
// cannot widen the window or push the command column off screen.
class ElidingHeading : public QLabel {
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override
    {
        QSize size = QLabel::minimumSizeHint();
        size.setWidth(fontMetrics().averageCharWidth() * 6);
        return size;
    }
    QSize sizeHint() const override
    {
        QSize size = QLabel::sizeHint();
        size.setWidth(std::min(size.width(), fontMetrics().averageCharWidth() * 40));
        return size;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = elided(area.width());
        style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            if (elided(contentsRect().width()) != text())
                QToolTip::showText(help->globalPos(), text(), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QLabel::event(event);
    }

private:
    QString elided(int width) const { return fontMetrics().elidedText(text(), Qt::ElideRight, width); }
};

} // namespace

QLabel* makeHeading(QWidget* parent)
{
    auto* label = new ElidingHeading(parent);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    label->setFont(f);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QList<SkinButton*> layoutStepPage(QWidget* page, QLabel* heading, QTableWidget* grid,
                                  const QList<PageCommand>& commands, const QString& highlighted)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(heading);
    auto* rule = new QFrame(page);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    auto* row = new QHBoxLayout;
    row->addWidget(grid, 1);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    QList<SkinButton*> buttons;
    for (const PageCommand& command : commands) {
        if (command.name.isEmpty()) {
            column->addSpacing(14);
            continue;
        }
        auto* button = new SkinButton(command.caption, page, command.name == highlighted);
        button->setObjectName(command.name);
        button->setAutoDefault(false);
        button->setMinimumWidth(96);
        QObject::connect(button, &QPushButton::clicked, page, command.run);
        column->addWidget(button);
        buttons << button;
    }
    column->addStretch(1);
    row->addLayout(column);
    layout->addLayout(row, 1);
    return buttons;
}

} // namespace ance
