// Small hand-made product databases and plans for the engine tests.
#pragma once

#include "clients/Records.h"
#include "core/Sqlite.h"
#include "engine/BenefitTable.h"
#include "engine/Illustration.h"
#include "engine/Insurers.h"
#include "product/ProductDb.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QMap>

#include <memory>

namespace ance::test {

// A product database built from the real schema plus the few rate rows a test writes.
class RateBook {
public:
    // The folder member already exists when this body runs, so the path can be taken from it. The
    // connection is local and ends with the constructor; every later helper opens its own on the
    // same file. The transaction is declared after the connection, so it is destroyed first.
    RateBook()
    {
        m_path = m_folder.file(QStringLiteral("product.db"));
        Db db(m_path, Db::Mode::Create);
        Transaction transaction(db);
        QFile schema(QStringLiteral(ANCE_SOURCE_DIR "/data/product/schema.sql"));
        schema.open(QIODevice::ReadOnly);
        db.execScript(QString::fromUtf8(schema.readAll()));
        const QStringList existing = db.columnNames(QStringLiteral("XJ_AAA"));
        // Adds only the age columns the schema lacks, because adding an existing column would
        // fail. Afterwards paidUp can write any age from 1 to 105.
        for (int age = 1; age <= 105; ++age)
            if (!existing.contains(QString::number(age)))
                db.exec(QStringLiteral("ALTER TABLE XJ_AAA ADD COLUMN \"%1\" REAL").arg(age));
        transaction.commit();
    }

    // A by-year row: factors[0] is policy year 1. The table gets `width` year columns.
    void byYear(const QString& table, int age, const QVector<double>& factors, int width = 0)
    {
        // The table is created by the first call for its name, and `width` has no effect on later
        // calls. The first call must therefore be wide enough for the longest row: three factors
        // and width 0 give columns 1 to 3, and a later row of five would name columns that do not
        // exist.
        Db db(m_path);
        if (!db.tableExists(table)) {
            QStringList columns{QStringLiteral("\"Age\" INTEGER")};
            for (int y = 1; y <= std::max(width, int(factors.size())); ++y)
                columns << QStringLiteral("\"%1\" REAL").arg(y);
            db.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, columns.join(u',')));
        }
        // Placeholder ?1 is the age and factor i goes to ?(i + 2), under the column named i + 1.
        // Age 30 with factors {5, 6} fills "Age", "1" and "2" from ?1, ?2 and ?3. Year columns
        // beyond the factors stay NULL.
        QVariantList values{age};
        QStringList marks{QStringLiteral("?1")};
        for (int i = 0; i < factors.size(); ++i) {
            values << factors[i];
            marks << QStringLiteral("?%1").arg(i + 2);
        }
        QStringList names{QStringLiteral("\"Age\"")};
        for (int y = 1; y <= factors.size(); ++y)
            names << QStringLiteral("\"%1\"").arg(y);
        db.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')), values);
    }

    // A paid-up row of XJ_AAA: factor by attained age.
    void paidUp(const QString& key, const QMap<int, double>& byAge)
    {
        // The row is inserted with its key alone, then each age is set by its own UPDATE. A column
        // name cannot be a bound parameter, so the age goes into the SQL text while factor and key
        // are bound. The updates match on eName, so use each key once.
        Db db(m_path);
        Transaction transaction(db);
        db.exec(QStringLiteral("INSERT INTO XJ_AAA (eName) VALUES (?1)"), {key});
        for (auto it = byAge.begin(); it != byAge.end(); ++it)
            db.exec(QStringLiteral("UPDATE XJ_AAA SET \"%1\"=?1 WHERE eName=?2").arg(it.key()), {it.value(), key});
        transaction.commit();
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        Db db(m_path);
        db.exec(sql, params);
    }

    // Opened on the first call and kept, so every caller shares one ProductDb. The reference is
    // valid only while this RateBook lives.
    ProductDb& db()
    {
        if (!m_db)
            m_db = std::make_unique<ProductDb>(m_path);
        return *m_db;
    }

    QString path() const { return m_path; }

private:
    // Members are destroyed in reverse order, so m_db goes before the folder that holds its file.
    TempFolder m_folder;
    QString m_path;
    std::unique_ptr<ProductDb> m_db;
};

// A family and plan in memory.
class PlanBuilder {
public:
    int person(const QString& name, int age, bool male = true)
    {
        // Slots count from 1 and slot 0 stays unused. The id is kept apart from the slot number:
        // the first person has slot 1 and id 101.
        const int index = ++plan.personCount;
        PersonSlot& p = plan.persons[index];
        p.id = 100 + index;
        p.name = name;
        p.age = age;
        p.isMale = male;
        return index;
    }

    // A main policy on member `insured`; returns its position.
    int policy(int insured, const QString& code, int payYears, int insureYears, float baseValue, int singleBaoE,
               float premium)
    {
        // `insured` is the slot number returned by person(), so that person must be added first.
        // The policy stores the id, not the slot, and the same person is insured and holder.
        const int index = ++plan.policyCount;
        PolicySlot& p = plan.policies[index];
        p.insuredId = plan.persons[insured].id;
        p.holderId = plan.persons[insured].id;
        p.productCode = code;
        p.productName = code;
        p.payYears = payYears;
        p.insureYears = insureYears;
        p.baseValue = baseValue;
        p.singleBaoE = singleBaoE;
        p.premium = premium;
        return index;
    }

    PolicySlot& at(int index) { return plan.policies[index]; }

    RiderSlot& rider(int mainIndex, const QString& code, float baseValue, int singleBaoE, float premium)
    {
        // Riders count from 1 within their own policy. The returned reference lets a test change
        // the one-year terms set below.
        const int index = ++plan.policies[mainIndex].riderCount;
        RiderSlot& r = plan.riders[mainIndex][index];
        r.productCode = code;
        r.productName = code;
        r.baseValue = baseValue;
        r.singleBaoE = singleBaoE;
        r.premium = premium;
        r.payYears = 1;
        r.insureYears = 1;
        r.optionLink = QStringLiteral("01");
        return r;
    }

    LoadedPlan plan;
};

// The outcome of illustrating a plan.
struct Illustrated {
    PlanTables tables;
    QStringList problems;

    double basic(int year, int column) const { return tables.basic.at(year, column); }
    double div(int year, int column) const { return tables.dividend.at(year, column); }
};

inline Illustrated illustrate(const LoadedPlan& plan, ProductDb& db, int model = 1, Calculator dispatcher = IllustrateClic)
{
    // The tables are shaped from the plan first and then filled in place by the run. Problems are
    // handed back, not asserted, so each test must check them itself.
    Illustrated result{emptyPlanTables(plan), {}};
    const ScenarioRates rates = ScenarioRates::forModel(model);
    result.problems = RunIllustration(plan, db, rates, dispatcher, result.tables);
    return result;
}

// By-year factors step, 2 × step, … over `years` years.
inline QVector<double> linear(int years, double step)
{
    // linear(3, 10) gives 10, 20, 30; element 0 is policy year 1, as byYear expects.
    QVector<double> factors;
    for (int y = 1; y <= years; ++y)
        factors << step * y;
    return factors;
}

// Paid-up factors base + a for the attained ages a from firstAge to lastAge.
inline QMap<int, double> paidUpFrom(int firstAge, int lastAge, double base)
{
    // paidUpFrom(30, 32, 100) gives 130, 131 and 132 for ages 30, 31 and 32. Both ends are
    // included, and a first age above the last gives an empty map.
    QMap<int, double> byAge;
    for (int a = firstAge; a <= lastAge; ++a)
        byAge.insert(a, base + a);
    return byAge;
}

} // namespace ance::test
