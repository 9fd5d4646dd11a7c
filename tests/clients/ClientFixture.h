// Small hand-made client and product databases for the clients tests: every rate is chosen
// so that a premium can be checked by hand.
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

// Reads from the source tree, not the working directory: ANCE_SOURCE_DIR is a string literal
// joined to the "/" at compile time, and the bytes are decoded as UTF-8.
inline QString readSource(const QString& relative)
{
    QFile file(QStringLiteral(ANCE_SOURCE_DIR "/") + relative);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Creates `name` with `columns` (first one INTEGER/TEXT key as given) and `rows`.
inline void addTable(Db& db, const QString& name, const QStringList& columns, const QVector<QVariantList>& rows)
{
    // For the columns Age, M20 and F20 this builds the list "Age","M20","F20" and the marks
    // ?1,?2,?3. SQLite numbers its parameters from 1, hence i + 1.
    QStringList quoted;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) {
        quoted << QLatin1Char('"') + columns[i] + QLatin1Char('"');
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    // The quotes let a column be called 15 or 20; unquoted, SQLite would not take a number as a
    // column name. No types are declared, so SQLite applies no conversion and a rate such as 12.5
    // sits beside a whole number in one column.
    db.execScript(QStringLiteral("CREATE TABLE \"%1\" (%2);").arg(name, quoted.join(u',')));
    for (const QVariantList& row : rows)
        db.exec(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(name, marks.join(u',')), row);
}

// An invalid QVariant, standing for a cell without a rate, as at age 40 in column 15 of
// Px_AJDQ_01.
inline QVariant null() { return QVariant(); }

// The hand-made catalogue. Rates by age a: FL_KNDQ M10 = 100 + a, F10 = 90 + a, M20 = 50 + a,
// F20 = 45 + a (ages 18..60); riders FYWSH (JobFee), FZYJT (M01 = 2a, F01 = a), HMNA/HMNB.
inline void fillProductBook(Db& db)
{
    // The schema has to run first: the fixed tables filled below, from Main to Version, are not
    // created here, while the FL_ and Px_ tables come from addTable.
    db.execScript(readSource(QStringLiteral("data/product/schema.sql")));
    const QVector<QVariantList> mains = {
        {1, "康宁定期", "KNDQ", 0, 60, 1, 1, 0, 1, 1000, 0},
        {2, "松柏养老金", "SBYL", 18, 50, 1, 1, 0, 1, 1000, 1},
        {3, "世纪长虹", "SJCH", 18, 50, 1, 1, 0, 1, 1000, 0},
        {4, "年金产品", "CMBS", 18, 60, 1, 1, 0, 1, 1000, 1},
        {5, "世纪同心", "SJTX", 18, 60, 1, 1, 0, 1, 1000, 0},
        {6, "安居定期", "AJDQ", 18, 60, 1, 1, 0, 1, 1000, 0},
        {7, "鸿泰两全分红", "HGTA", 0, 60, 1, 1, 0, 1, 9999, 1},
        {8, "鸿福相伴两全分红", "HFXB", 0, 60, 1, 1, 0, 1, -1, 0},
        {9, "康宁终身", "KNZS", 0, 60, 1, 1, 0, 1, 1000, 0},
    };
    // No column list is given, so each row must supply its eleven values in the order of the
    // schema's columns.
    for (const QVariantList& row : mains)
        db.exec(QStringLiteral("INSERT INTO Main VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)"), row);
    // The short text after the ages reappears in the rate tables below: KNDQ's "10" in the columns
    // M10 and F10, SBYL's "AAA" in the table name FL_SBYL_AAA. Change one and the other has to
    // follow.
    const QVector<QVariantList> options = {
        {1, "KNDQ", "10年缴", 0, 60, "10", 10, 20, 0},
        {2, "KNDQ", "20年缴", 0, 45, "20", 20, 7000, 0},
        {3, "SBYL", "55周岁领取", 18, 50, "55", 1, 105, 0},
        {4, "SBYL", "缴至领取", 18, 50, "AAA", 0, 0, 1},
        {5, "SBYL", "10年缴", 18, 50, "10", 10, 0, 1},
        {6, "SJCH", "20年缴", 18, 50, "20", 20, 20, 0},
        {7, "CMBS", "20年缴", 18, 60, "20", 20, 105, 0},
        {8, "CMBS", "55岁领取", 18, 60, "55", 0, 0, 1},
        {9, "SJTX", "20年缴", 18, 60, "20", 20, 105, 0},
        {10, "AJDQ", "趸缴", 18, 60, "01", 1, 1, 0},
        {11, "AJDQ", "年缴", 18, 60, "02", 1, 1, 0},
        {12, "HGTA", "10年", 0, 60, "10", 10, 10, 0},
        {13, "HGTA", "趸缴", 0, 60, "01", 1, 0, 1},
        {14, "HFXB", "每三年缴", 0, 60, "3Y", 10, 20, 0},
        {15, "KNZS", "20年缴", 0, 60, "20", 20, 105, 0},
    };
    for (const QVariantList& row : options)
        db.exec(QStringLiteral("INSERT INTO MainOption VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)"), row);
    const QVector<QVariantList> riders = {
        {1, "意外伤害", "FYWSH", 0, 64, 0, 1, 1000, 1, 1, 0},
        {2, "住院津贴", "FZYJT", 0, 64, 0, 1, 0, 1, 1, 0},
        {3, "投保人豁免", "HMNA", 18, 60, 0, 0, 1, 1, 1, 0},
        {4, "子女意外", "YWSZ", 0, 64, 0, 1, 1000, 1, 1, 0},
        {5, "住院医疗", "FZYYL", 0, 64, 0, 1, 1000, 1, 1, 0},  // rates only up to age 20
    };
    for (const QVariantList& row : riders)
        db.exec(QStringLiteral("INSERT INTO Attachment VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)"), row);
    const QVector<QVariantList> riderOptions = {
        {1, "FYWSH", 0, 64, "一年期", "01", 1, 1, 0},
        {2, "FZYJT", 0, 64, "一年期", "01", 1, 1, 0},
        {3, "HMNA", 18, 60, "豁免", "01", 1, 1, 0},
        {4, "YWSZ", 0, 64, "一年期", "01", 1, 1, 0},
        {5, "FZYYL", 0, 64, "一年期", "01", 1, 1, 0},
    };
    for (const QVariantList& row : riderOptions)
        db.exec(QStringLiteral("INSERT INTO AttOption VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)"), row);
    // Three mains times five riders make fifteen pairs; the other six mains get no rider.
    for (const char* main : {"KNDQ", "KNZS", "SBYL"})
        for (const char* rider : {"FYWSH", "FZYJT", "HMNA", "YWSZ", "FZYYL"})
            db.exec(QStringLiteral("INSERT INTO MainAtt VALUES (?1, ?2)"), {main, rider});
    // Six factors rising from 1.4 to 6.3, then two flags. FYWSH is the one rider with such a row
    // here.
    db.exec(QStringLiteral("INSERT INTO JobFee VALUES ('FYWSH', 1.4, 2.1, 2.8, 3.5, 4.9, 6.3, 1, 0)"));

    QVector<QVariantList> kndq, fywsh, fzyjt, sbylAAA, sbyl10, sjch, sjtx, knzs;
    // One row for each age from 0, so a row's index equals its age. At 30 the KNDQ row is 130,
    // 120, 80, 75, the KNZS row 60, 55 and the SBYL rows 300, 270 and 600, 540.
    for (int a = 0; a <= 60; ++a) {
        kndq << QVariantList{a, 100 + a, 90 + a, 50 + a, 45 + a};
        knzs << QVariantList{a, 30 + a, 25 + a};
        fywsh << QVariantList{a, 1.0 + a, 0.5 + a};
        fzyjt << QVariantList{a, 2 * a, a};
        sbylAAA << QVariantList{a, 10 * a, 9 * a};
        sbyl10 << QVariantList{a, 20 * a, 18 * a};
        sjch << QVariantList{a, 3 * a, 2 * a};
        sjtx << QVariantList{a, 1000 + a};
    }
    addTable(db, QStringLiteral("FL_KNDQ"), {"Age", "M10", "F10", "M20", "F20"}, kndq);
    addTable(db, QStringLiteral("FL_KNZS"), {"Age", "M20", "F20"}, knzs);
    addTable(db, QStringLiteral("FL_FYWSH"), {"Age", "M01", "F01"}, fywsh);
    addTable(db, QStringLiteral("FL_FZYJT"), {"Age", "M01", "F01"}, fzyjt);
    // Shares the FZYJT rows, so both riders have equal rates at each age.
    addTable(db, QStringLiteral("FL_YWSZ"), {"Age", "M01", "F01"}, fzyjt);
    // Keeps indexes 0 to 20, which are the ages 0 to 20. The Attachment row still admits ages up
    // to 64, so at 21 the rider is within its age range but has no rate row.
    addTable(db, QStringLiteral("FL_FZYYL"), {"Age", "M01", "F01"}, fzyjt.mid(0, 21));
    addTable(db, QStringLiteral("FL_SBYL_AAA"), {"Age", "M55", "F55"}, sbylAAA);
    addTable(db, QStringLiteral("FL_SBYL_10"), {"Age", "M55", "F55"}, sbyl10);
    addTable(db, QStringLiteral("FL_SJCH"), {"Age", "M20", "F20"}, sjch);
    // A single rate column, R20, with no split by sex: 1030 at age 30.
    addTable(db, QStringLiteral("FL_SJTX"), {"Age", "R20"}, sjtx);
    // Keyed by AgeDif instead of Age. The figures are equal for 0 and 1 and again for 2 and 3, so
    // the change falls between 1 and 2.
    addTable(db, QStringLiteral("Px_SJTX"), {"AgeDif", "Males", "Female", "MaleB", "FemaleB"},
             {{0, 0, 0, 1, 2}, {1, 0, 0, 1, 2}, {2, 1, 2, 3, 4}, {3, 1, 2, 3, 4}});
    // Waiver: Rate per thousand by payment term and holder's age.
    addTable(db, QStringLiteral("Px_HMNA_M"), {"PayTime", "Age", "Rate"}, {{20, 30, 12.5}, {20, 40, 20}, {10, 30, 8}});
    // Sparse on purpose of lookup by both keys: a row exists for 20 years at ages 30 and 28, and
    // none for 10 years.
    addTable(db, QStringLiteral("Px_HMNA_F"), {"PayTime", "Age", "Rate"}, {{20, 30, 10}, {20, 28, 10}});
    addTable(db, QStringLiteral("Px_AJDQ_01"), {"Age", "3", "15", "20"}, {{30, 0.5, 2.5, 3.0}, {40, 0.8, null(), 4.0}});
    // Holds one male column and one age; there is no cell for a woman or for another age.
    addTable(db, QStringLiteral("Px_HGTA_01"), {"Age", "M10"}, {{30, 12000}});
    addTable(db, QStringLiteral("Px_HFXB"), {"Age", "BaoE"}, {{30, 2.35}});
    db.exec(QStringLiteral("INSERT INTO Version VALUES ('测试费率')"));
}

// A client database from the delivered schema and a product database from fillProductBook,
// with a fixed "today" and random seed.
class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ages and proposed names depend on the program's date, so the expected values in the
        // tests hold only for this day.
        setProgramToday(QDate(2026, 12, 15));
        seedRandom(12345);
        {
            // This local Db hides the member of the same name. The block ends its life, and so
            // closes the file, before ProductDb opens the same path below.
            Db product(folder.file(QStringLiteral("product.db")), Db::Mode::Create);
            Transaction transaction(product);
            fillProductBook(product);
            // Without this call the inserts would not be committed when the transaction object
            // goes out of scope.
            transaction.commit();
        }
        client = std::make_unique<Db>(folder.file(QStringLiteral("client.db")), Db::Mode::Create);
        client->execScript(readSource(QStringLiteral("data/sql/client.sql")));
        client->execScript(QStringLiteral("PRAGMA synchronous=OFF;"));  // tests need no durability
        product = std::make_unique<ProductDb>(folder.file(QStringLiteral("product.db")));
        // Built last, since it needs both databases. Calls through the session change the
        // fixture's own plan, which tests then read. A test that replaces product must build a new
        // session too, as CpicRulesTest does.
        session = std::make_unique<ClientSession>(ClientSession{*client, *product, plan});
    }

    // Opens a new family named `name`.
    int makeFamily(const QString& name = QStringLiteral("测试家庭"))
    {
        // The answer has to be queued before the call, because NewFamily asks for the name while
        // it runs.
        prompter.answer(name);
        return NewFamily(prompter, *session);
    }

    // Adds a member with a typed age; returns the person id.
    int addMember(const QString& name, bool male, int age, int jobClass = 1)
    {
        MemberFields fields;
        fields.name = name;
        fields.isMale = male;
        // With no birthday the typed age is kept; with one, saveMember works the age out and
        // ignores the field.
        fields.hasBirthday = false;
        fields.age = age;
        fields.jobClass = jobClass;
        // The slot after the last member means a new person. EXPECT is used because gtest's ASSERT
        // macros need a function returning void.
        EXPECT_TRUE(saveMember(prompter, *session, plan.personCount + 1, fields));
        // Slots count from 1. Names are unique within a family, so the first match is the new
        // member; 0 means the save failed.
        for (int i = 1; i <= plan.personCount; ++i)
            if (plan.persons[i].name == name)
                return plan.persons[i].id;
        return 0;
    }

    int makePlan(const QString& name = QStringLiteral("测试方案"))
    {
        // Queued first for the same reason as in makeFamily; the id returned can be passed to
        // OpenPlan.
        prompter.answer(name);
        return NewProject(prompter, *session);
    }

    // Writes a Main row of the open plan directly; returns its id.
    int storePolicy(int insured, int holder, const QString& code, const QString& option, const QString& optional,
                    double base, const QString& extra = {})
    {
        // The row bypasses the prompts and stays out of plan.policies until LoadContract or
        // OpenPlan reads it.
        const int id = int(NewRecordId(*client, QStringLiteral("Main")));
        // The holder is bound before the insured, the reverse of this function's parameter order.
        client->exec(QStringLiteral("INSERT INTO Main VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)"),
                     {id, plan.plan.id, holder, insured, code, option, optional, base, 0.0, extra});
        return id;
    }

    int storeRider(int policyId, const QString& code, const QString& option, double base, const QString& extra = {})
    {
        // policyId is the id storePolicy returned; it ties the rider to its Main row.
        const int id = int(NewRecordId(*client, QStringLiteral("Attachment")));
        client->exec(QStringLiteral("INSERT INTO Attachment VALUES (?1,?2,?3,?4,?5,?6,?7,?8)"),
                     {id, policyId, code, option, QString(), base, 0.0, extra});
        return id;
    }

    qlonglong count(const QString& sql, const QVariantList& params = {})
    {
        // Works for any query giving one whole number, so tests also use it to read a stored
        // JobRate or ID.
        return client->scalar(sql, params, 0).toLongLong();
    }

    // Members are destroyed in reverse order, so the session goes before the plan and databases it
    // was built from, and the folder goes last, after the files in it are closed.
    TempFolder folder;
    std::unique_ptr<Db> client;
    std::unique_ptr<ProductDb> product;
    LoadedPlan plan;
    std::unique_ptr<ClientSession> session;
    // Collects everything shown during a test, so clear it before checking the messages of a
    // single step.
    ScriptedPrompter prompter;
};

} // namespace ance::test
