// Plans and their policies: new/open/close plan, LoadContract (load, validate, sort, price,
// store), the plan grid, the policy commands and the cascading deletes.
//
// LoadContract rewrites the Main and Attachment rows of the policies and riders it uses (in
// one transaction). Rows it cannot use (unknown products, options no longer offered, missing
// members, unpriceable items, rows beyond the 15th) are set aside in LoadedPlan::setAside and
// never written or deleted: only the agent's 删除 (or deleting the member, plan or family)
// removes them.
#pragma once

#include "clients/Session.h"

#include <QString>
#include <QVector>

namespace ance {

class Prompter;

// 新建方案: asks for a name unique within the open family, adds the row and opens the plan.
// Returns its id, 0 when the agent cancels or no family is open.
int NewProject(Prompter& prompter, ClientSession& session);

// Adds a Project row of the family dated today (no checks); returns its id.
int addProjectRow(Db& db, int familyId, const QString& name);

// Makes the plan (of the open family) the open one, stamps its date and runs LoadContract.
// False when the open family has no such plan.
bool OpenPlan(ClientSession& session, int planId);

// 关闭方案: no plan open, no policies.
void CloseProject(LoadedPlan& plan);

// Loads the open plan's policies and riders, sets aside what the book cannot use, sorts by
// coverage, prices every policy with CalcFee and writes the used rows back.
void LoadContract(ClientSession& session);

// Deletes a policy's riders, then the policy. One transaction.
void DeleteContract(Db& db, int policyId);
// Deletes one rider row.
void DeleteRider(Db& db, int riderId);
// Deletes every policy of the plan (with riders), then the plan. One transaction.
void DeleteProject(Db& db, int planId);

// Heading of the plan grid.
QString planHeading(const LoadedPlan& plan);
// productName + optionTitle + optionalTitle + the base value text.
QString optionText(const PolicySlot& policy);
QString optionText(const RiderSlot& rider);

// One row of the plan grid (被保险人, 投保人, 险种名称, 险种选项, 保费(元)). Rider rows fill the
// last three columns; subtotal and total rows put "小计："/"合计：" under 险种选项 and the sum
// under 保费(元).
struct PlanGridRow {
    enum class Kind { Policy, Rider, Subtotal, Total };
    Kind kind = Kind::Policy;
    int policy = 0;  // policy number 1..policyCount (0 for the total row)
    QString insured;
    QString holder;
    QString product;
    QString option;
    QString premium;
    double premiumYuan = 0;
    int setAside = -1;  // greyed row: index into LoadedPlan::setAside (policy 0 when its policy is set aside too)

    bool isSetAside() const { return setAside >= 0; }
};

// The rows of the plan grid, policy by policy, with subtotals and the total (an empty plan
// gives only the total row). Sets plan.insured/holder as each policy's row is made. Set-aside
// riders follow their policy's riders and set-aside policies come last, with their reason in
// the option text and no premium.
QVector<PlanGridRow> planGridRows(LoadedPlan& plan);

// The one notice the preview and documents give when the open plan has set-aside rows;
// empty when it has none.
QString setAsideNotice(const LoadedPlan& plan);

// 增加保单: refuses without an open plan or at 15 policies; else sets and returns
// editPolicy = policyCount + 1 (0 when refused).
int beginAddPolicy(Prompter& prompter, LoadedPlan& plan);
// The policy of a grid row: the number of policy rows from the top down to `row`
// (0-based index; 0 for no row or the total row).
int policyAtGridRow(const QVector<PlanGridRow>& rows, int row);
// 修改保单: refuses without a selected policy, or on a set-aside policy; else sets and
// returns editPolicy.
int beginEditPolicy(Prompter& prompter, LoadedPlan& plan, const QVector<PlanGridRow>& rows, int row);
// 删除保单: asks, deletes the policy and reopens the plan. True when deleted. On a greyed row
// it deletes that set-aside policy (with its riders) or that set-aside rider.
bool deletePolicyAtRow(Prompter& prompter, ClientSession& session, const QVector<PlanGridRow>& rows, int row);

// Fills workPolicy/workRiders for the policy dialog: empty for a new policy, else a copy of
// policy `editPolicy` and its riders.
void startWorkPolicy(LoadedPlan& plan, int editPolicy);

// The policy dialog's 确定: checks insured, holder and main product, stores workPolicy and
// workRiders as policy `editPolicy` (a new Main row when it is past the last policy) and
// reloads the plan. Returns the policy's record id, 0 when refused.
int storeWorkPolicy(Prompter& prompter, ClientSession& session);

inline const QString kChooseParties = QStringLiteral("请先选择投保人与被保险人。");

} // namespace ance
