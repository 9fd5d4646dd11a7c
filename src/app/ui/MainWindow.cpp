#include "MainWindow.h"

#include "app/AppInfo.h"

#include <QLabel>

namespace ance {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(kWindowTitle);
    auto* title = new QLabel(kProductTitle, this);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(20);
    title->setFont(font);
    setCentralWidget(title);
    resize(1000, 700);
}

} // namespace ance
