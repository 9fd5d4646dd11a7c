// The files the programs ship beside themselves: <prefix>/share/ance/ next to <prefix>/bin/
// when installed (/usr/bin/ance reads /usr/share/ance/), <build>/share/ance/ when run from a
// build tree (the build copies the files there; every program of the build sits one folder
// below the build folder).
#pragma once

#include <QString>

namespace ance {

// The path of `relative` in the shipped data folder, or empty when it is not there.
// Needs a Qt application object (the executable's folder is asked from it).
QString installedDataFile(const QString& relative);

} // namespace ance
