// Benchmarks of ance-bench: each prints one "name: value" line per figure.
#pragma once

namespace ance::bench {

// Loading, validating, pricing and writing back a plan of 15 policies with 15 riders each.
void benchClients();
// The illustration engine.
void benchEngine();
// The route lookup.
void benchRoutes();
// LoadContract and RunIllustration of a full Ping An plan on the Ping An sample book.
void benchPingAn();
// The slide show of a 15-policy plan.
void benchSlides();

} // namespace ance::bench
