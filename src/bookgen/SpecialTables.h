// Rate tables whose layout the generic valuation cannot produce: products whose readers take
// pension factors, account charges, long-form cash values or first-year and renewal rates in
// columns of their own, and tables named in a source file cell by cell.
//
// A product names its generators with "special = name ..." in catalogue.txt (rule "special"
// when they are all it has); [defaults] "tables = name ..." names those tied to no product.
#pragma once

#include "SourceFile.h"

#include "Catalogue.h"
#include "Pricing.h"
#include "RateTables.h"

namespace ance::bookgen {

// Runs the generators a product names. Throws BookError naming an unknown generator.
void priceSpecials(const ProductSpec& p, const Basis& basis, const Pricer& pricer, RateTables& tables);

// Runs the generators of [defaults] "tables".
void buildTableSpecials(const Catalogue& catalogue, const Basis& basis, const Pricer& pricer, RateTables& tables);

// A "[table NAME]" section of tables.txt: "columns = KEY COL ..." and one "row = v | v | ..."
// line per row. Text cells stay text (quotes keep blanks: "住院日额 "), numbers are stored as
// numbers, an empty cell is empty.
void readCellTable(const SourceFile& source, const SourceSection& section, const QString& name, RateTables& tables);

} // namespace ance::bookgen
