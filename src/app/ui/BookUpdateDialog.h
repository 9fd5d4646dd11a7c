// The main window's " ▼在线升级": the book update with a progress dialog and a cancel button,
// and the line of the agent page that names the book in use.
#pragma once

#include <QString>

class QWidget;

namespace ance {

// Runs the book update of the data folder in use (BookUpdate.h) while a progress dialog shows
// the download; without an update address the agent is told how to set one up.
void RunBookUpdate(QWidget* parent);

} // namespace ance
