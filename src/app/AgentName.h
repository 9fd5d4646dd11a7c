// Before a client document is made: the agent's name, which every client document carries
// (header, letter, agent page). A document made without it would not say who advises the
// client, so the agent is asked once, and may still go on without it.
#pragma once

#include <QString>

#include <functional>

namespace ance {

class Db;

inline const QString kAgentNameQuestion = QStringLiteral("尚未填写代理人姓名，方案书上将没有您的名字。现在填写吗？");
inline const QString kFillInAgentName = QStringLiteral("填写");
inline const QString kGenerateWithoutAgentName = QStringLiteral("仍然生成");

// True when the client database stores no agent name (empty or blank).
bool agentNameMissing(Db& clientDb);

// When the name is missing, asks once: `ask` shows kAgentNameQuestion and returns true for
// "填写", which then calls `fillIn` (the identity dialog). The document is made either way;
// true when the agent was asked.
bool askForAgentNameBeforeDocument(Db& clientDb, const std::function<bool(const QString&)>& ask,
                                   const std::function<void()>& fillIn);

} // namespace ance
