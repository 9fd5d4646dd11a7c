#include "SplashWindow.h"

#include "app/AppInfo.h"
#include "core/Dates.h"

#include <QDate>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace ance {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 280;
constexpr int kBarWidth = 120;
constexpr int kBarStep = 7; // 100 twips

} // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_timer(new QTimer(this))
    , m_link(new QLabel(QStringLiteral("点击关闭"), this))
    , m_barX(-kBarWidth)
{
    setFixedSize(kWidth, kHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_link->setStyleSheet(QStringLiteral("color: #ffd84a; text-decoration: underline;"));
    m_link->move(kWidth - 90, kHeight - 48);
    m_link->hide();
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &SplashWindow::step);
    m_timer->start();
}

void SplashWindow::showCloseLink()
{
    m_closable = true;
    m_link->show();
    // The main window takes the focus at once, so the splash also leaves after a moment.
    QTimer::singleShot(3000, this, &QWidget::close);
}

void SplashWindow::step()
{
    m_barX += kBarStep;
    if (m_barX > width())
        m_barX = -kBarWidth;
    update(0, height() - 12, width(), 12);
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(62, 104, 152));
    g.setColorAt(1, QColor(28, 56, 96));
    p.fillRect(rect(), g);
    p.setPen(QColor(255, 255, 255, 40));
    for (int r = 60; r < 400; r += 40)
        p.drawEllipse(QPoint(width() - 60, 40), r, r);

    p.drawPixmap(QRect(28, 36, 48, 48), QPixmap(QStringLiteral(":/ance/icon.png")));
    QFont title = font();
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(90, 30, width() - 100, 60), Qt::AlignVCenter, kProductTitle);

    QFont small = font();
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(QColor(220, 230, 245));
    p.drawText(QRect(90, 92, width() - 100, 24), Qt::AlignVCenter,
               QStringLiteral("寿险代理人的家庭保障方案制作工具  版本 ") + versionText());
    p.drawText(QRect(28, height() - 90, width() - 56, 40), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("本程序的演示数据仅供参考，具体以保险合同条款为准。\n© %1 安策").arg(programToday().year()));

    // The running bar along the bottom.
    p.fillRect(QRect(0, height() - 8, width(), 8), QColor(20, 40, 70));
    QLinearGradient bar(m_barX, 0, m_barX + kBarWidth, 0);
    bar.setColorAt(0, QColor(255, 216, 74, 0));
    bar.setColorAt(0.7, QColor(255, 216, 74));
    bar.setColorAt(1, QColor(255, 240, 180));
    p.fillRect(QRect(m_barX, height() - 8, kBarWidth, 8), bar);
}

void SplashWindow::mousePressEvent(QMouseEvent*)
{
    close();
}

void SplashWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_closable)
        close();
    QWidget::changeEvent(event);
}

} // namespace ance
