/*
 * Reads the stored profile to see whether a name is needed, and leaves both the question and the
 * form to callbacks.
 */
#include "AgentName.h"

#include "Profile.h"

namespace ance {

bool agentNameMissing(Db& clientDb)
{
    return LoadUserProfile(clientDb).value(QStringLiteral("Name")).trimmed().isEmpty();
}

bool askForAgentNameBeforeDocument(Db& clientDb, const std::function<bool(const QString&)>& ask,
                                   const std::function<void()>& fillIn)
{
    if (!agentNameMissing(clientDb))
        return false;
    // An empty fillIn is skipped, but ask must be callable.
    if (ask(kAgentNameQuestion) && fillIn)
        fillIn();
    return true;
}

} // namespace ance
