#include "Clock.h"

#include "Dates.h"

namespace ance {

QDateTime programNow()
{
    return QDateTime(programToday(), QTime::currentTime());
}

} // namespace ance
