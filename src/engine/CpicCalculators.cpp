// China Pacific calculators: the code table is filled when that insurer's products are built.
#include "Insurers.h"

namespace ance {

const CalculatorTable& cpicCalculators()
{
    static const CalculatorTable table;
    return table;
}

} // namespace ance
