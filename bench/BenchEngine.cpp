// Placeholder until the engine's own benchmark is written.
#include "Bench.h"

namespace ance::bench {

void benchEngine() {}

} // namespace ance::bench
