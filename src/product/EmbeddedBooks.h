// The product books built into the programs. They are linked in by the ance_productdata
// library (the build generates them with ance-bookgen); ance_core itself carries none, so the
// generator can be built before any book exists.
#pragma once

#include <QByteArrayView>

namespace ance {

// The bytes of the product database built into the program (empty when not linked in).
QByteArrayView embeddedProductDatabase();

} // namespace ance
