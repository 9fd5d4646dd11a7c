// Families and their members: new/open/close family, LoadPerson, the member dialog's rules,
// and the cascading deletes.
//
// Every operation runs without windows: a window collects the input, calls one operation
// and shows the result; questions and refusals go through the Prompter. Warning: member
// changes reopen the open plan, which revalidates it and rewrites its stored rows.
#pragma once

#include "clients/Session.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ance {

class Prompter;

// 新建家庭: asks for a unique name, adds the row and opens the family. Returns its id, 0
// when the agent cancels.
int NewFamily(Prompter& prompter, ClientSession& session);

// Adds a Family row named `name` dated today (no checks); returns its id.
int addFamilyRow(Db& db, const QString& name);

// Makes the family the open one: stamps its date, closes any plan, loads the members.
// False when there is no such family.
bool OpenFamily(ClientSession& session, int familyId);

// 关闭家庭: no family, no plan, empty lists.
void CloseFamily(LoadedPlan& plan);

// Reloads the members of the open family (at most 8) and reopens the open plan, if any.
void LoadPerson(ClientSession& session);

// Deletes every policy (with its riders) whose holder, insured or extra choice is the
// person, then the person. One transaction.
void DeletePerson(Db& db, int personId);

// Deletes the family's plans, then its members, then the family. One transaction.
void DeleteFamily(Db& db, int familyId);

// Heading of the member grid.
QString familyHeading(const LoadedPlan& plan);
// "类别一" … "类别六".
QString jobClassText(int jobClass);
const QStringList& jobClassTexts();

// One row of the member grid: 编号, 姓名, 性别, 出生日期, 年龄, 职业.
struct MemberGridRow {
    QString number;
    QString name;
    QString sex;
    QString birthday;
    QString age;
    QString job;
};
QVector<MemberGridRow> memberGridRows(const LoadedPlan& plan);

// The member dialog's fields.
struct MemberFields {
    QString name;
    bool isMale = true;
    bool hasBirthday = true;
    QDate birthday;
    int age = 0;       // as typed; recomputed from the birthday when it is known
    int jobClass = 1;  // 1..6
};

// 增加成员: refuses without an open family or at 8 members; else sets and returns
// editPerson = personCount + 1. Returns 0 when refused.
int beginAddMember(Prompter& prompter, LoadedPlan& plan);
// 修改资料: `memberNumber` is the selected grid row (1-based, 0 = none). Returns editPerson or 0.
int beginEditMember(Prompter& prompter, LoadedPlan& plan, int memberNumber);

// What the member dialog shows when it opens for slot `editPerson`.
MemberFields memberDefaults(Db& db, const LoadedPlan& plan, int editPerson);

// The member dialog's 确定: checks the fields, writes the slot and the Person row, reloads
// the members (and the open plan). False when refused (the dialog stays open).
bool saveMember(Prompter& prompter, ClientSession& session, int editPerson, const MemberFields& fields);

// 删除成员: asks, deletes the member with DeletePerson, reloads members and plan.
// `memberNumber` is the selected grid row (1-based, 0 = none). True when deleted.
bool deleteMember(Prompter& prompter, ClientSession& session, int memberNumber);

inline const QString kMemberNameRequired = QStringLiteral("“姓名”不能为空，请重新输入。");
inline const QString kMemberExists = QStringLiteral("该成员已经存在了，请核对。");

} // namespace ance
