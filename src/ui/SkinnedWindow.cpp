#include "SkinnedWindow.h"

#include "app/AppInfo.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace ance {

SkinnedWindow::SkinnedWindow(QWidget* parent)
    : QDialog(parent)
    , m_body(new QWidget(this))
    , m_skin(currentSkin())
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kTitleHeight, kBorder, kBorder);
    layout->addWidget(m_body);
    m_body->setObjectName(QStringLiteral("skinBody"));
    setWindowIcon(QIcon(QStringLiteral(":/ance/icon.png")));
}

void SkinnedWindow::applySkin()
{
    m_skin = currentSkin();
    if (m_caption.isEmpty())
        m_caption = windowTitle().isEmpty() ? kProductTitle : windowTitle();
    if (windowTitle().isEmpty())
        setWindowTitle(m_caption);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_skin->background);
    setPalette(pal);
    setAutoFillBackground(true);
    if (QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = this->size().boundedTo(area.size());
        resize(size);
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    updateOutline();
    update();
}

void ApplySkin(SkinnedWindow* window)
{
    window->applySkin();
}

void SkinnedWindow::setCaption(const QString& caption)
{
    m_caption = caption;
    setWindowTitle(caption);
    update();
}

QRect SkinnedWindow::titleButtonRect(TitleButton button) const
{
    // Minimise, help and close sit 53, 37 and 20 pixels from the right edge; a maximise
    // button goes where minimise was, minimise moves one place to the left.
    switch (button) {
    case TitleButton::Minimize:
        return QRect(width() - (m_showMaximize ? 69 : 53), 7, 16, 16);
    case TitleButton::Maximize:
        return QRect(width() - 53, 7, 16, 16);
    case TitleButton::Help:
        return QRect(width() - 37, 7, 16, 16);
    case TitleButton::Close:
        return QRect(width() - 20, 7, 16, 16);
    case TitleButton::None:
        break;
    }
    return {};
}

SkinnedWindow::TitleButton SkinnedWindow::titleButtonAt(const QPoint& pos) const
{
    if (m_showClose && titleButtonRect(TitleButton::Close).contains(pos))
        return TitleButton::Close;
    if (titleButtonRect(TitleButton::Help).contains(pos))
        return TitleButton::Help;
    if (m_showMaximize && titleButtonRect(TitleButton::Maximize).contains(pos))
        return TitleButton::Maximize;
    if (m_showMinimize && titleButtonRect(TitleButton::Minimize).contains(pos))
        return TitleButton::Minimize;
    return TitleButton::None;
}

void SkinnedWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const Skin& s = *m_skin;
    p.fillRect(rect(), s.background);
    const QString prefix = isActiveWindow() ? QString() : QStringLiteral("De");
    auto pic = [&](const QString& name) { return s.picture(name); };

    // Title bar: left end, stretched middle, right end; a plain band when pictures are missing.
    const QPixmap left = pic(prefix + QStringLiteral("TitleLeft.bmp"));
    const QPixmap right = pic(prefix + QStringLiteral("TitleRight.bmp"));
    const QPixmap middle = pic(prefix + QStringLiteral("TitleMain.bmp"));
    const QColor band = isActiveWindow() ? s.background.darker(160) : s.background.darker(125);
    p.fillRect(QRect(0, 0, width(), kTitleHeight), band);
    const int rightX = width() - right.width();
    if (!middle.isNull())
        p.drawPixmap(QRect(left.width(), 0, rightX - left.width(), kTitleHeight), middle);
    if (!left.isNull())
        p.drawPixmap(QRect(0, 0, left.width(), kTitleHeight), left);
    if (!right.isNull())
        p.drawPixmap(QRect(rightX, 0, right.width(), kTitleHeight), right);

    // Borders: sides and bottom stretched, corners at the bottom.
    const QPixmap bottomLeft = pic(QStringLiteral("WindowBottomLeft.bmp"));
    const QPixmap bottomRight = pic(QStringLiteral("WindowBottomRight.bmp"));
    const QPixmap bottom = pic(QStringLiteral("WindowBottom.bmp"));
    const int bottomY = height() - kBorder;
    if (!bottom.isNull())
        p.drawPixmap(QRect(bottomLeft.width(), bottomY, width() - bottomLeft.width() - bottomRight.width(), kBorder), bottom);
    if (!bottomLeft.isNull())
        p.drawPixmap(QRect(0, bottomY, bottomLeft.width(), kBorder), bottomLeft);
    if (!bottomRight.isNull())
        p.drawPixmap(QRect(width() - bottomRight.width(), bottomY, bottomRight.width(), kBorder), bottomRight);
    const QPixmap sideLeft = pic(QStringLiteral("WindowLeft.bmp"));
    const QPixmap sideRight = pic(QStringLiteral("WindowRight.bmp"));
    if (!sideLeft.isNull())
        p.drawPixmap(QRect(0, kTitleHeight, kBorder, bottomY - kTitleHeight), sideLeft);
    if (!sideRight.isNull())
        p.drawPixmap(QRect(width() - kBorder, kTitleHeight, kBorder, bottomY - kTitleHeight), sideRight);

    // Window icon, caption and title buttons.
    p.drawPixmap(QRect(7, 4, 22, 22), windowIcon().pixmap(22, 22));
    QFont font = this->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(40, 0, width() - 100, kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
    if (m_showMinimize)
        p.drawPixmap(titleButtonRect(TitleButton::Minimize), pic(prefix + QStringLiteral("TitleMinimize.bmp")));
    if (m_showMaximize) {
        // Drawn in white lines: one box to maximise, two overlapping boxes to restore.
        const QRect r = titleButtonRect(TitleButton::Maximize).adjusted(3, 3, -3, -3);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        if (shownMaximized()) {
            p.drawRect(r.adjusted(3, 0, 0, -3));
            p.drawRect(r.adjusted(0, 3, -3, 0));
        } else {
            p.drawRect(r);
            p.drawLine(r.left(), r.top() + 1, r.right(), r.top() + 1);
        }
    }
    p.drawPixmap(titleButtonRect(TitleButton::Help), pic(prefix + QStringLiteral("TitleHelp.bmp")));
    const QPixmap close = pic(prefix + QStringLiteral("TitleClose.bmp"));
    if (!m_showClose) {
        // no close image
    } else if (close.isNull()) {
        p.setPen(QPen(Qt::white, 2));
        const QRect r = titleButtonRect(TitleButton::Close).adjusted(4, 4, -4, -4);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
    } else {
        p.drawPixmap(titleButtonRect(TitleButton::Close), close);
    }
}

void SkinnedWindow::updateOutline()
{
    // Rounded rectangle with 24 x 24 corner ellipses.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void SkinnedWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    updateOutline();
}

void SkinnedWindow::toggleMaximized()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
    update(0, 0, width(), kTitleHeight);
}

void SkinnedWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)
        update(0, 0, width(), kTitleHeight);
    QDialog::changeEvent(event);
}

void SkinnedWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const bool onFrame = pos.y() < kTitleHeight || pos.x() < kBorder || pos.x() >= width() - kBorder
                         || pos.y() >= height() - kBorder;
    if (event->button() != Qt::LeftButton || !onFrame || titleButtonAt(pos) != TitleButton::None) {
        QDialog::mousePressEvent(event);
        return;
    }
    // The frame moves the window; it never resizes it.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void SkinnedWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging) {
        m_dragging = false;
        return;
    }
    if (event->button() == Qt::LeftButton) {
        switch (titleButtonAt(event->position().toPoint())) {
        case TitleButton::Close:
            close();
            return;
        case TitleButton::Minimize:
            showMinimized();
            return;
        case TitleButton::Maximize:
            toggleMaximized();
            return;
        case TitleButton::Help:
            emit helpRequested();
            return;
        case TitleButton::None:
            break;
        }
    }
    QDialog::mouseReleaseEvent(event);
}

void SkinnedWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_iconCloses && QRect(7, 0, 22, kTitleHeight).contains(pos)) {
        close();
        return;
    }
    if (m_showMaximize && event->button() == Qt::LeftButton && pos.y() < kTitleHeight && titleButtonAt(pos) == TitleButton::None) {
        toggleMaximized();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

} // namespace ance
