/*
 * Routes a policy or rider to its calculator in two steps: the insurer's full name picks a
 * dispatcher, which then looks up run.current.productCode, filled in beforehand, in that insurer's
 * table.
 */
#include "Insurers.h"

namespace ance {

void dispatchTo(const CalculatorTable& calculators, Illustration& run)
{
    const auto found = calculators.constFind(run.current.productCode);
    if (found != calculators.constEnd())
        (*found)(run);
}

void IllustrateClic(Illustration& run) { dispatchTo(clicCalculators(), run); }
void IllustrateCpic(Illustration& run) { dispatchTo(cpicCalculators(), run); }
void IllustratePa(Illustration& run)
{
    // A code without a calculator is left out and said so, except the free services, which
    // have no table by design.
    const QString& code = run.current.productCode;
    // dispatchTo passes over an unlisted code silently, so the gap is reported here; the call
    // below then finds no entry.
    if (!paCalculators().contains(code) && !paProducesNoTable(code))
        run.reportProblem(QStringLiteral("险种「%1」(%2)没有利益演示算法，未列入利益演示。").arg(run.current.productName, code));
    dispatchTo(paCalculators(), run);
}

Calculator dispatcherFor(const QString& companyFullName)
{
    if (companyFullName == QStringLiteral("中国人寿保险股份有限公司"))
        return IllustrateClic;
    if (companyFullName == QStringLiteral("中国太平洋人寿保险股份有限公司"))
        return IllustrateCpic;
    if (companyFullName == QStringLiteral("中国平安人寿保险股份有限公司"))
        return IllustratePa;
    return nullptr;
}

const CalculatorTable* calculatorsFor(const QString& companyFullName)
{
    // Comparing dispatchers keeps the name strings in one place; a new insurer needs a branch in
    // both functions, or its table is not found here.
    const Calculator dispatcher = dispatcherFor(companyFullName);
    if (dispatcher == IllustrateClic)
        return &clicCalculators();
    if (dispatcher == IllustrateCpic)
        return &cpicCalculators();
    if (dispatcher == IllustratePa)
        return &paCalculators();
    return nullptr;
}

} // namespace ance
