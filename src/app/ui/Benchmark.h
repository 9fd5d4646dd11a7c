// Speed figures of the desktop program (--bench): start-up until the main window is shown,
// and the policy dialog's LoadData after a change, printed as "name: value" lines.
#pragma once

class QElapsedTimer;

namespace ance {

class MainWindow;

// Prints the figures for `window` (started `sinceStart` ago) and returns the exit code.
int runBenchmark(MainWindow& window, const QElapsedTimer& sinceStart);

} // namespace ance
