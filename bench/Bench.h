// Benchmarks of ance-bench: each prints one "name: value" line per figure.
#pragma once

#include <QString>

namespace ance::bench {

// Loading, validating, pricing and writing back a plan of 15 policies with 15 riders each.
void benchClients();
// The illustration engine.
void benchEngine();
// The route lookup.
void benchRoutes();
// The slide show of a 15-policy plan.
void benchSlides();
// LoadContract and RunIllustration on the plan file `planFile` under the book of `insurer`
// (its code; `productDb` replaces the built-in book when not empty). Returns the exit code.
int benchBook(const QString& insurer, const QString& planFile, const QString& productDb);

} // namespace ance::bench
