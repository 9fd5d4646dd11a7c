/*
 * Joins three version numbers, fixed at compile time, into the version text.
 */
#include "AppInfo.h"

#ifndef ANCE_VERSION_MAJOR
// A build that defines the major number must define all three.
#define ANCE_VERSION_MAJOR 1
#define ANCE_VERSION_MINOR 0
#define ANCE_VERSION_PATCH 0
#endif

namespace ance {

QString versionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(ANCE_VERSION_MAJOR)
        .arg(ANCE_VERSION_MINOR, 2, 10, QLatin1Char('0'))
        .arg(ANCE_VERSION_PATCH, 2, 10, QLatin1Char('0'));
}

} // namespace ance
