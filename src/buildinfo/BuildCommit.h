// The git commit a program was built from. Kept in a library of its own, linked only by the
// programs that print it, so that a new commit recompiles one file and relinks only them (not
// the book generator, whose every relink regenerates the product books).
#pragma once

#include <QString>

namespace ance {

// The commit ("+" when the sources had uncommitted changes); empty outside a git checkout.
QString buildCommit();

} // namespace ance
