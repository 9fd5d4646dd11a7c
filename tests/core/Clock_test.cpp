// Time stamps on the program's today.
#include "core/Clock.h"
#include "core/Dates.h"

#include <gtest/gtest.h>

namespace ance {
namespace {

// Output file names are stamped with programNow(): a fixed --today must show in them.
TEST(ProgramToday, NowCarriesTheProgramsDate)
{
    const QDate saved = programToday();
    setProgramToday(QDate(2020, 2, 29));
    EXPECT_EQ(programNow().date(), QDate(2020, 2, 29));
    EXPECT_TRUE(programNow().time().isValid());
    setProgramToday(saved);
}

} // namespace
} // namespace ance
