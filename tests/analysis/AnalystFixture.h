// A client database, the product book of this build and an analysis database made from the
// delivered scripts (tables, then portfolio templates).
#pragma once

#include "clients/Families.h"
#include "clients/Plans.h"
#include "clients/Session.h"
#include "core/Dates.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace ance::test {

inline QString analystSource(const QString& relative)
{
    QFile file(QStringLiteral(ANCE_SOURCE_DIR "/") + relative);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

class AnalystFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setProgramToday(QDate(2026, 12, 15));
        seedRandom(4242);
        client = std::make_unique<Db>(folder.file(QStringLiteral("client.db")), Db::Mode::Create);
        client->execScript(analystSource(QStringLiteral("data/sql/client.sql")));
        client->execScript(QStringLiteral("PRAGMA synchronous=OFF;"));
        analysis = std::make_unique<Db>(folder.file(QStringLiteral("analyst.db")), Db::Mode::Create);
        analysis->execScript(analystSource(QStringLiteral("data/sql/analyst.sql")));
        analysis->execScript(analystSource(QStringLiteral("data/sql/analyst_templates.sql")));
        product = std::make_unique<ProductDb>(builtProductDb());
        session = std::make_unique<ClientSession>(ClientSession{*client, *product, plan});
    }

    int makeFamily(const QString& name = QStringLiteral("测试家庭"))
    {
        prompter.answer(name);
        return NewFamily(prompter, *session);
    }

    int addMember(const QString& name, bool male, int age)
    {
        MemberFields fields;
        fields.name = name;
        fields.isMale = male;
        fields.hasBirthday = false;
        fields.age = age;
        EXPECT_TRUE(saveMember(prompter, *session, plan.personCount + 1, fields));
        for (int i = 1; i <= plan.personCount; ++i)
            if (plan.persons[i].name == name)
                return plan.persons[i].id;
        return 0;
    }

    int makePlan(const QString& name = QStringLiteral("测试方案"))
    {
        prompter.answer(name);
        return NewProject(prompter, *session);
    }

    qlonglong count(const QString& sql, const QVariantList& params = {})
    {
        return client->scalar(sql, params, 0).toLongLong();
    }

    TempFolder folder;
    std::unique_ptr<Db> client;
    std::unique_ptr<Db> analysis;
    std::unique_ptr<ProductDb> product;
    LoadedPlan plan;
    std::unique_ptr<ClientSession> session;
    ScriptedPrompter prompter;
};

} // namespace ance::test
