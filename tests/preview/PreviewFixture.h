// A small family and plan for the preview tests: 张三 (male, 35) and 李四 (female, 33), and
// the plan "保障方案" with a whole-life dividend policy on 张三 and a whole-life policy on 李四.
#pragma once

#include "clients/Families.h"
#include "clients/Plans.h"
#include "clients/Session.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"

namespace ance::test {

inline const QString kDemoFamily = QStringLiteral("张家");
inline const QString kDemoPlan = QStringLiteral("保障方案");

// Writes the family and plan into the client database; returns the plan id (0 on failure).
inline int makeDemoPlan(const QString& clientDb, const QString& productDb)
{
    Db client(clientDb);
    ProductDb product(productDb);
    LoadedPlan plan;
    ClientSession session{client, product, plan};
    ScriptedPrompter prompter;
    prompter.answer(kDemoFamily);
    if (!NewFamily(prompter, session))
        return 0;
    const struct {
        const char* name;
        bool male;
        int age;
    } members[] = {{"张三", true, 35}, {"李四", false, 33}};
    for (const auto& m : members) {
        MemberFields fields;
        fields.name = QString::fromUtf8(m.name);
        fields.isMale = m.male;
        fields.hasBirthday = false;
        fields.age = m.age;
        if (!saveMember(prompter, session, plan.personCount + 1, fields))
            return 0;
    }
    prompter.answer(kDemoPlan);
    const int planId = NewProject(prompter, session);
    const int zhang = plan.persons[1].id;
    const int li = plan.persons[2].id;
    auto addPolicy = [&](int holder, int insured, const char* code, const char* option, double base) {
        const qint64 id = NewRecordId(client, QStringLiteral("Main"));
        client.exec(QStringLiteral("INSERT INTO Main VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)"),
                    {id, planId, holder, insured, QString::fromUtf8(code), QString::fromUtf8(option), QString(), base, 0.0,
                     QString()});
    };
    addPolicy(zhang, zhang, "HGSG", "20年缴", 100);
    addPolicy(zhang, li, "KNZS", "20年缴", 50);
    OpenPlan(session, planId);
    return plan.policyCount == 2 ? planId : 0;
}

} // namespace ance::test
