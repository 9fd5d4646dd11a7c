// The splash window shown while the program starts: title, description and notices, a bar
// that runs along the bottom, and the "点击关闭" link once start-up has ended.
#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace ance {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);
    // Start-up has ended: show the link that closes the window.
    void showCloseLink();
    int barPosition() const { return m_barX; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void step();

    QTimer* m_timer;
    QLabel* m_link;
    int m_barX;
    bool m_closable = false;
};

} // namespace ance
