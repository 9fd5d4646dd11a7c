// The company and agent profile rows of the client database.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

namespace ance {

class Db;

using ProfileFields = QMap<QString, QString>; // column name -> text

// Columns of the Company row and their input limits, in stored order.
const QStringList& companyColumns();
int companyFieldLimit(const QString& column);
// Columns of the User row and their input limits, in stored order.
const QStringList& userColumns();
int userFieldLimit(const QString& column);
// Labels of the User columns on the agent page, in stored order. The proposal's header finds
// its contact item by these labels ("联系电话：", "移动电话：", ...), so they are kept in one place.
const QVector<std::pair<QString, QString>>& userFieldLabels(); // (column, label)
// Labels of the Company columns on the company page, in stored order.
const QVector<std::pair<QString, QString>>& companyFieldLabels(); // (column, label)
// The agent's identity columns, shown read-only and never written by the profile page.
inline const QStringList kUserReadOnlyColumns = {QStringLiteral("Name"), QStringLiteral("ACode"), QStringLiteral("LCode")};

ProfileFields LoadCompanyProfile(Db& clientDb);
ProfileFields LoadUserProfile(Db& clientDb);

// Replaces the single Company row (all rows deleted, one added) in one transaction; an empty
// Name becomes the configured insurer's full name. Unknown columns are ignored.
void SaveCompanyProfile(Db& clientDb, ProfileFields fields, const QString& configuredFullName);

// Edits the single User row in place; Name, ACode and LCode are never changed here.
void SaveUserProfile(Db& clientDb, const ProfileFields& fields);

// Sets the agent's identity (name, agent number, certificate number).
void SetAgentIdentity(Db& clientDb, const QString& name, const QString& agentNumber, const QString& certificateNumber);

// The label of a User or Company column ("用户姓名", "公司名称"), without the colon.
QString userFieldLabel(const QString& column);
QString companyFieldLabel(const QString& column);
// "“用户姓名”最多20个字符，现在是60个。" when `text` is longer than the column allows, else empty.
QString userFieldProblem(const QString& column, const QString& text);
QString companyFieldProblem(const QString& column, const QString& text);

// The first start asks for the agent's identity once: while name, agent number and certificate
// number are all empty and the question has not been answered or skipped before.
bool shouldAskAgentIdentity(const ProfileFields& user);
// Records that the question was answered or skipped (setting "Option"/"代理人资料").
void markAgentIdentityAsked();

} // namespace ance
