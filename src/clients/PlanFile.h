// Plan files: a JSON document with one family, its members and one plan with its policies
// and riders, for the headless front end and for exchanging plans between programs.
//
// Loading goes through the same operations as the windows (new family, members, new plan,
// policies, OpenPlan) inside one transaction: a file with an unknown member, product or
// option, a bad base value, an under-age holder, or an item the catalogue cannot price
// leaves nothing stored and reports a Chinese message naming the item.
#pragma once

#include "clients/Session.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <optional>

namespace ance {

struct PlanFileMember {
    QString name;
    bool isMale = true;
    bool hasBirthday = false;
    QDate birthday;
    int age = 0;
    int jobClass = 1;
};

struct PlanFileItem {
    QString insured;   // member names (main policies only)
    QString holder;
    QString product;   // product code
    QString option;    // option titles
    QString optional;
    double base = 0;
    QString extra;     // extra choice; for spouse and child riders a member name or id
    QVector<PlanFileItem> riders;
};

struct PlanFile {
    QString insurer;   // code of the insurer whose book the file was made with; empty = not said
    QString family;
    QVector<PlanFileMember> members;
    QString plan;
    QVector<PlanFileItem> policies;
};

// Reads a plan file. On failure returns nullopt and sets `error` to a Chinese message.
std::optional<PlanFile> parsePlanFile(const QByteArray& json, QString* error);

// Creates or updates the family (members matched by name), replaces the plan of that name,
// stores the policies and opens the plan. A file made with another insurer's book is refused
// (the same product code may mean another product there); a file that does not say is taken
// as made for the book in use. Returns an empty text on success, else the
// message; on failure nothing is stored and no family is left open.
QString loadPlanFile(ClientSession& session, const PlanFile& file);

// The open family and plan as a plan file; `insurer` (the book's, see ProductDb::insurer) is
// written when not empty.
QJsonObject planFileJson(const LoadedPlan& plan, const QString& insurer = {});

} // namespace ance
