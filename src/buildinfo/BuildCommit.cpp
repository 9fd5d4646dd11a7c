#include "BuildCommit.h"

namespace ance {
namespace {

// Written by the build (cmake/BuildCommit.cmake).
const char kBuildCommit[] =
#include "BuildCommit.inc"
    ;

} // namespace

QString buildCommit() { return QString::fromLatin1(kBuildCommit); }

} // namespace ance
