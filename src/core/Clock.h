// The program's clock: time stamps made on the program's "today".
#pragma once

#include <QDateTime>

namespace ance {

// programToday() at the current time of day: for time stamps such as output file names, which
// must carry the date the program works on (a fixed --today included), not the machine's.
QDateTime programNow();

} // namespace ance
