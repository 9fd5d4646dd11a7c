// The main window of the desktop program.
#pragma once

#include <QMainWindow>

namespace ance {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace ance
