// The insurer dispatchers: for each insurer a table from product code to calculator.
//
// Each insurer keeps its table in its own file (ClicCalculators.cpp, CpicCalculators.cpp,
// PaCalculators.cpp); the engine only picks the dispatcher by the insurer's full name.
#pragma once

#include "Illustration.h"

#include <QHash>
#include <QString>

namespace ance {

using CalculatorTable = QHash<QString, Calculator>;

// Product code (exact, case-sensitive) to calculator, per insurer.
const CalculatorTable& clicCalculators();
const CalculatorTable& cpicCalculators();
const CalculatorTable& paCalculators();
// Ping An codes that produce no table on purpose (the free services).
bool paProducesNoTable(const QString& code);

// Calls the calculator listed for current.productCode; an unlisted code does nothing.
void dispatchTo(const CalculatorTable& calculators, Illustration& run);

void IllustrateClic(Illustration& run);
void IllustrateCpic(Illustration& run);
void IllustratePa(Illustration& run);

// The dispatcher of the insurer with this full name; nullptr for any other name.
Calculator dispatcherFor(const QString& companyFullName);
// The calculator table of the insurer with this full name; nullptr for any other name.
const CalculatorTable* calculatorsFor(const QString& companyFullName);

} // namespace ance
