// What the family and plan windows share: the session over the program's client and product
// databases, and the guard that turns a database failure into a message.
#pragma once

#include "clients/Session.h"

#include <functional>

namespace ance {

// The session of the desktop program, opened on first use from the database paths of the
// program-wide state.
ClientSession& uiSession();
// Closes the session's databases (at exit, and in tests between data folders).
void closeUiSession();

// Runs `operation`; a database failure is shown to the agent (style 48) and returns false.
bool guarded(const std::function<void()>& operation);

} // namespace ance
