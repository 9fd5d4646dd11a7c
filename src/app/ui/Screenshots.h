// Screenshot run of the desktop program (--screenshots DIR): opens the newest family and
// plan, and saves pictures of the family step, the plan step, the policy dialog, the member
// dialog and a message box, then ends. Used by scripts/screenshots.sh.
#pragma once

#include <QString>

namespace ance {

class MainWindow;

// Schedules the run on `window`'s event loop; the program quits when it is done.
void scheduleScreenshots(MainWindow& window, const QString& folder);

} // namespace ance
