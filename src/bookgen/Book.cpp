#include "Book.h"

#include "Catalogue.h"
#include "Pricing.h"
#include "RateTables.h"
#include "Shapes.h"
#include "SourceFile.h"
#include "SpecialTables.h"

#include "core/Rounding.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <array>
#include <cmath>

namespace ance::bookgen {

namespace {

QString sexLetter(Sex sex)
{
    return sex == Male ? QStringLiteral("M") : QStringLiteral("F");
}

// Expands {main}, {sec} and {sex} in a table-name or column template; {mainTO} is the main
// link with "AAA" (pay until the benefit starts) written "TO".
QString expand(const QString& pattern, const OptionSpec& main, const OptionSpec* secondary, Sex sex)
{
    QString s = pattern;
    s.replace(QStringLiteral("{mainTO}"), main.link == u"AAA" ? QStringLiteral("TO") : main.link);
    s.replace(QStringLiteral("{main}"), main.link);
    s.replace(QStringLiteral("{sec}"), secondary ? secondary->link : QString());
    s.replace(QStringLiteral("{sex}"), sex == Unisex ? QString() : sexLetter(sex));
    return s;
}

bool hasSex(const QString& pattern)
{
    return pattern.contains(QStringLiteral("{sex}"));
}

// The sexes a product is sold to.
QVector<Sex> soldSexes(const ProductSpec& p)
{
    QVector<Sex> sexes;
    if (p.male)
        sexes << Male;
    if (p.female)
        sexes << Female;
    return sexes;
}

std::vector<double> rounded(const std::vector<double>& values, int decimals)
{
    std::vector<double> out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = roundTo(values[i], decimals);
    return out;
}

// The lower of two rows value by value.
std::vector<double> lower(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> out(a);
    for (size_t i = 0; i < out.size() && i < b.size(); ++i)
        out[i] = std::min(a[i], b[i]);
    return out;
}

struct PaidUpCase {
    const OptionSpec* main;
    const OptionSpec* secondary;
    Sex sex; // Unisex: the lower of the sexes sold to
    int endAge;
    int entryAge = 0; // products whose paid-up factors depend on the entry age
};

struct SexValues {
    Valuation shared;               // sold by premium: the sum assured both sexes share
    std::array<Valuation, 3> bySex; // [Male], [Female], [Unisex] = the lower of the sexes sold to
};

// Values one combination for every sex it is sold to. Each sex pays its own premium; a
// product sold by premium shares one sum assured per unit, solved on the mean of the sexes.
// The Unisex entry serves the tables without a sex: the lower of the sexes' values, so that a
// cash value never exceeds the reserve of either sex nor what either sex has paid.
SexValues valueBySex(const ProductSpec& p, const Pricer& pricer, PolicyCase c)
{
    SexValues values;
    if (p.fixedPremium()) {
        c.sex = Unisex;
        values.shared = pricer.value(c, p.pxDecimals);
    }
    const QVector<Sex> sexes = soldSexes(p);
    for (Sex sex : sexes) {
        c.sex = sex;
        values.bySex[sex] = p.fixedPremium() ? pricer.valueAt(c, values.shared.premium, values.shared.sumAssured)
                                             : pricer.value(c);
    }
    Valuation& both = values.bySex[Unisex];
    both = values.bySex[sexes.first()];
    for (Sex sex : sexes) {
        both.cashValue = lower(both.cashValue, values.bySex[sex].cashValue);
        both.reserve = lower(both.reserve, values.bySex[sex].reserve);
    }
    return values;
}

bool admitsCase(const Expr& condition, const ProductSpec& p, const PolicyCase& c)
{
    if (condition.isEmpty())
        return true;
    std::vector<double> vars = p.constants;
    for (const OptionSpec* o : {c.main, c.secondary})
        if (o)
            for (auto it = o->vars.cbegin(); it != o->vars.cend(); ++it)
                vars[size_t(p.symbols.value(it.key()))] = it.value();
    vars[SlotX] = c.entryAge;
    vars[SlotN] = c.payYears;
    vars[SlotBigN] = c.insureYears;
    vars[SlotEnd] = c.entryAge + c.insureYears;
    return condition.eval(vars.data(), 1.0) != 0.0;
}

// An option variable that is set (non-zero) on the main or the secondary option.
bool optionFlag(const OptionSpec& main, const OptionSpec* secondary, const char* name)
{
    const QString key = QString::fromLatin1(name);
    return main.vars.value(key) != 0.0 || (secondary && secondary->vars.value(key) != 0.0);
}

void priceGeneral(const ProductSpec& p, const Pricer& pricer, RateTables& tables, LongForms& longForms)
{
    QHash<QString, PaidUpCase> paidUp; // XJ_AAA key → the case that defines it
    // XJ_AAA key → by attained age, the largest surrender charge (per unit) of a case that reads
    // that row while its charge still runs: single premiums from year 1, regular ones after the
    // payment term.
    QHash<QString, std::vector<double>> paidUpCharges;
    QSet<int> sold;                     // entry ages with at least one priced combination
    QVector<const OptionSpec*> secondaries;
    for (const OptionSpec& s : p.secondaries)
        secondaries << &s;
    if (secondaries.isEmpty())
        secondaries << nullptr;
    for (const OptionSpec& main : p.mains) {
        for (const OptionSpec* sec : secondaries) {
            // Priced ages: the entry ages, or the ages a product's rates are keyed by (`rows`).
            const int from = std::max({p.rows.first, main.minAge, sec ? sec->minAge : 0});
            const int to = std::min({p.rows.second, main.maxAge, sec ? sec->maxAge : 105});
            for (int x = from; x <= to; ++x) {
                const auto terms = pricer.terms(p, main, sec, x);
                if (!terms)
                    continue;
                PolicyCase c{&p, &main, sec, x, Male, terms->first, terms->second};
                if (!pricer.admits(c))
                    continue;
                const int priority = c.payYears > 1 ? 1 : 0;
                sold.insert(x);
                SexValues values = valueBySex(p, pricer, c);
                // An option marked sharedfl / sharedxj is sold, but its premium / cash-value
                // tables are those of another option whose values they share.
                const bool ownFl = !optionFlag(main, sec, "sharedfl");
                const bool ownXj = !optionFlag(main, sec, "sharedxj") && ownFl;
                // A premium column without a sex: one rate on the mean of the sexes, whose
                // cash values then also serve the tables without a sex.
                const bool unisexPremium = !p.fl.isEmpty() && !hasSex(p.flColumn);
                if (unisexPremium) {
                    PolicyCase mean = c;
                    mean.sex = Unisex;
                    values.bySex[Unisex] = pricer.value(mean);
                    if (ownFl)
                        tables.setCell(expandCase(p.fl, c, Unisex), x, expandCase(p.flColumn, c, Unisex),
                                       roundTo(values.bySex[Unisex].premium, 2));
                }
                if (ownXj) {
                    std::array<std::vector<double>, 3> cashValues;
                    for (Sex sex : soldSexes(p))
                        cashValues[size_t(sex)] = values.bySex[sex].cashValue;
                    cashValues[Unisex] = values.bySex[Unisex].cashValue;
                    writeCaseShapes(p, c, cashValues, longForms, tables);
                }
                const QString pxType = p.pxDecimals == 0 ? QStringLiteral("INTEGER") : QStringLiteral("REAL");
                if (!p.px.isEmpty() && ownFl) {
                    // The shared sum assured per unit, in each sex's column when the column names one.
                    QVector<Sex> pxSexes{Unisex};
                    if (hasSex(p.pxColumn))
                        pxSexes = soldSexes(p);
                    for (Sex sex : pxSexes)
                        tables.setCell(expand(p.px, main, sec, Unisex), x, expand(p.pxColumn, main, sec, sex),
                                       values.shared.sumAssured, pxType);
                }
                QVector<Sex> sexes = soldSexes(p);
                sexes << Unisex;
                for (Sex sex : sexes) {
                    const Valuation& v = values.bySex[sex];
                    const bool sexed = sex != Unisex;
                    if (!p.fl.isEmpty() && sexed && !unisexPremium && ownFl)
                        tables.setCell(expandCase(p.fl, c, sex), x, expandCase(p.flColumn, c, sex), roundTo(v.premium, 2));
                    if (!ownXj)
                        continue;
                    const bool xjSexed = hasSex(p.xj) || p.xj.contains(QStringLiteral("{sexword}"));
                    if (!p.xj.isEmpty() && xjSexed == sexed && admitsCase(p.xjWhen, p, c))
                        tables.setYearRow(expandCase(p.xj, c, sex), x, rounded(v.cashValue, p.xjDecimals), priority);
                    if (!p.zb.isEmpty() && hasSex(p.zb) == sexed) {
                        std::vector<double> reserve = v.reserve;
                        reserve[0] = 0.0;
                        tables.setYearRow(expand(p.zb, main, sec, sex), x, rounded(reserve, p.xjDecimals), priority);
                    }
                    if (!p.aaa.isEmpty() && hasSex(p.aaa) == sexed) {
                        const QString key = expandCase(p.aaa, c, sex);
                        if (!paidUp.contains(key))
                            paidUp.insert(key, PaidUpCase{&main, sec, sex, x + c.insureYears, p.paidUpByEntryAge ? x : 0});
                        else if (paidUp.value(key).endAge != x + c.insureYears)
                            throw BookError(QStringLiteral("%1 的缴清系数 %2 对应两个不同的满期年龄").arg(p.code, key), p.file, p.line);
                        std::vector<double>& charges = paidUpCharges[key];
                        charges.resize(106, 0.0);
                        for (const Sex payer : sexed ? QVector<Sex>{sex} : soldSexes(p))
                            for (int t = std::max(1, c.payYears); t <= c.insureYears && x + t <= 105; ++t)
                                charges[size_t(x + t)] = std::max(charges[size_t(x + t)],
                                                                  pricer.surrenderCharge(c.payYears, t) * values.bySex[payer].premium);
                    }
                }
            }
        }
    }
    // A product listed for an age must be sellable at that age, or the plan loader finds no option.
    for (int x = p.minAge; x <= p.maxAge; ++x)
        if (!sold.contains(x))
            throw BookError(QStringLiteral("%1 的投保年龄包括 %2 岁，但该年龄没有可售的选项组合").arg(p.code).arg(x), p.file, p.line);
    for (auto it = paidUp.cbegin(); it != paidUp.cend(); ++it) {
        std::vector<double> factors;
        if (it->sex != Unisex) {
            factors = pricer.paidUpFactors(p, *it->main, it->secondary, it->sex, it->endAge, it->entryAge);
        } else {
            for (Sex sex : soldSexes(p)) {
                const std::vector<double> one =
                    pricer.paidUpFactors(p, *it->main, it->secondary, sex, it->endAge, it->entryAge);
                factors = factors.empty() ? one : lower(factors, one);
            }
        }
        if (!p.zbAaa.isEmpty())
            tables.setAttainedRow(QStringLiteral("ZB_AAA"), it.key(), factors);
        // One row serves every entry age and payment: as a cash value it keeps the lower value of
        // every case reading it, each less its surrender charge in that policy year.
        const std::vector<double>& charges = paidUpCharges[it.key()];
        for (size_t a = 0; a < factors.size() && a < charges.size(); ++a)
            factors[a] = std::max(0.0, factors[a] - charges[a]);
        tables.setAttainedRow(QStringLiteral("XJ_AAA"), it.key(), factors);
    }
}

// A main product priced by occupation class: its JobFee factors from the basis's class rates,
// and an FL_ row for every entry age (the class-1 factor) so that the premium rule finds one.
JobFeeSpec priceOccupation(const ProductSpec& p, const Pricer& pricer, RateTables& tables)
{
    JobFeeSpec job;
    job.code = p.code;
    job.factors = pricer.occupationFactors(p);
    job.byInsured = true;
    job.rate = false;
    for (int x = p.minAge; x <= p.maxAge; ++x)
        for (Sex sex : soldSexes(p))
            for (const OptionSpec& o : p.mains)
                if (o.minAge <= x && x <= o.maxAge)
                    tables.setCell(expand(p.fl, o, nullptr, sex), x, sexLetter(sex) + o.link, job.factors[0]);
    return job;
}

void priceRider(const ProductSpec& p, const Pricer& pricer, const Catalogue& catalogue, RateTables& tables)
{
    const JobFeeSpec* job = catalogue.jobFee(p.code);
    for (int age = p.rows.first; age <= p.rows.second; ++age) {
        for (Sex sex : {Male, Female}) {
            if ((sex == Male && !p.male) || (sex == Female && !p.female))
                continue;
            for (const OptionSpec& o : p.mains) {
                double rate = 0.0;
                if (p.rule == u"jobfee") {
                    // The premium is the occupation factor × units; the table row only has to
                    // exist for every offered age, and carries the class-1 premium.
                    if (!job)
                        throw BookError(QStringLiteral("%1 按职业定价，但没有职业系数").arg(p.code), p.file, p.line);
                    rate = job->factors[0];
                } else if (p.rule == u"level") {
                    // A rider that runs for years at one premium: level over its own term.
                    rate = roundTo(pricer.levelRiderPremium(p, sex, age, o), 2);
                } else {
                    rate = roundTo(pricer.riderPremium(p, sex, age, &o), 2);
                }
                tables.setCell(expand(p.fl, o, nullptr, sex), age, sexLetter(sex) + o.link, rate);
            }
        }
    }
}

// The decreasing mortgage cover: premiums by loan term, cover and cash values by year.
void priceMortgage(const ProductSpec& p, const Pricer& pricer, RateTables& tables)
{
    const double loanRate = p.constants[size_t(p.symbols.value(QStringLiteral("loan_rate")))];
    const double v = pricer.discount();
    const double unit = p.singleBaoE;
    auto balance = [&](int term, int year) { // outstanding share at the start of `year`
        const double w = 1.0 / (1.0 + loanRate);
        return (1.0 - std::pow(w, term - year + 1)) / (1.0 - std::pow(w, term));
    };
    for (int term = 3; term <= 20; ++term)
        for (int y = 1; y <= term; ++y) {
            RateTable& cover = tables.longForm(QStringLiteral("Px_AJDQ"), {QStringLiteral("Year"), QStringLiteral("InsurTime"), QStringLiteral("BaoE")},
                                               {QStringLiteral("INTEGER"), QStringLiteral("INTEGER"), QStringLiteral("REAL")});
            cover.longRows.push_back({y, term, roundTo(unit * balance(term, y), 2)});
        }
    for (const OptionSpec& mode : p.mains) {
        const QString premiumTable = QStringLiteral("Px_AJDQ_") + mode.link;
        RateTable& values = tables.longForm(QStringLiteral("XJ_AJDQ_") + mode.link,
                                            {QStringLiteral("InsurTime"), QStringLiteral("Age"), QStringLiteral("Year"), QStringLiteral("XJValue")},
                                            {QStringLiteral("INTEGER"), QStringLiteral("INTEGER"), QStringLiteral("INTEGER"), QStringLiteral("REAL")});
        const bool single = mode.title == QStringLiteral("趸缴");
        for (int x = std::max(p.minAge, mode.minAge); x <= std::min(p.maxAge, mode.maxAge); ++x) {
            for (int term = 3; term <= 20; ++term) {
                const QString column = QString::number(term);
                if (x + term > p.maxEndAge) {
                    tables.setCell(premiumTable, x, column, std::nan(""));
                    continue;
                }
                // Unisex rates: the premium table has no sex.
                const auto& q = pricer.mortality(p, Unisex);
                const int n = single ? 1 : term;
                double benefits = 0.0, annuity = 0.0, survive = 1.0;
                for (int t = 1; t <= term; ++t) {
                    benefits += std::pow(v, t) * survive * q[size_t(x + t - 1)] * unit * balance(term, t);
                    if (t <= n)
                        annuity += std::pow(v, t - 1) * survive;
                    survive *= 1.0 - q[size_t(x + t - 1)];
                }
                const double loading = pricer.loading(p, n);
                const double gross = benefits / annuity / (1.0 - loading);
                const double net = gross * (1.0 - loading);
                tables.setCell(premiumTable, x, column, roundTo(gross, 2));
                // Reserves by backward recursion, less the surrender charge.
                std::vector<double> reserve(size_t(term) + 1, 0.0);
                for (int t = term; t >= 1; --t) {
                    const double qx = q[size_t(x + t - 1)];
                    reserve[size_t(t) - 1] = v * (qx * unit * balance(term, t) + (1.0 - qx) * reserve[size_t(t)]) - (t <= n ? net : 0.0);
                }
                for (int t = 1; t <= term; ++t) {
                    const double cv = std::max(0.0, reserve[size_t(t)] - pricer.surrenderCharge(n, t) * gross);
                    values.longRows.push_back({term, x, t, roundTo(cv, 2)});
                }
            }
        }
    }
}

void writeCatalogue(const Catalogue& c, const QVector<JobFeeSpec>& jobFees, const Basis& basis, Db& db)
{
    int id = 0;
    for (const ProductSpec& p : c.mains)
        db.exec(QStringLiteral("INSERT INTO Main VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)"),
                {++id, p.name, p.code, p.minAge, p.maxAge, int(p.female), int(p.male), 0, int(p.optBaoE), p.singleBaoE,
                 int(p.hasSecondary())});
    id = 0;
    for (const ProductSpec& p : c.mains)
        for (const QVector<OptionSpec>* list : {&p.mains, &p.secondaries})
            for (const OptionSpec& o : *list)
                db.exec(QStringLiteral("INSERT INTO MainOption VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)"),
                        {++id, p.code, o.title, o.minAge, o.maxAge, o.link, o.payTime, o.insurTime, int(o.optional)});
    id = 0;
    for (const ProductSpec& p : c.riders)
        db.exec(QStringLiteral("INSERT INTO Attachment VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)"),
                {++id, p.name, p.code, p.minAge, p.maxAge, 0, int(p.optBaoE), p.singleBaoE, int(p.male), int(p.female),
                 int(p.hasSecondary())});
    id = 0;
    for (const ProductSpec& p : c.riders)
        for (const QVector<OptionSpec>* list : {&p.mains, &p.secondaries})
            for (const OptionSpec& o : *list)
                db.exec(QStringLiteral("INSERT INTO AttOption VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)"),
                        {++id, p.code, o.minAge, o.maxAge, o.title, o.link, o.payTime, o.insurTime, int(o.optional)});
    for (const ProductSpec& p : c.mains)
        for (const QString& r : p.riders)
            db.exec(QStringLiteral("INSERT INTO MainAtt VALUES (?1,?2)"), {p.code, r});
    for (const JobFeeSpec& j : jobFees) {
        QVariantList row{j.code};
        for (double f : j.factors)
            row << f;
        row << int(j.byInsured) << int(j.rate);
        db.exec(QStringLiteral("INSERT INTO JobFee VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)"), row);
    }
    db.exec(QStringLiteral("INSERT INTO Version (Version) VALUES (?1)"), {basis.name});
}

// texts.txt: [iStyle], [tips], [file 标题] sections and [description CODE] sections whose
// entries are "类别 = 文字" or "类别 | 副选项 = 文字".
void writeTexts(const QString& sourceDir, const Catalogue& c, Db& db)
{
    const SourceFile source = SourceFile::read(QDir(sourceDir).filePath(QStringLiteral("texts.txt")));
    QStringList styles;
    int styleId = 0, tipId = 0, fileId = 0, descriptionId = 0;
    for (const SourceSection& s : source.sections) {
        if (s.name == u"iStyle") {
            for (const SourceEntry& e : s.entries) {
                const QString style = e.key + e.value;
                styles << style;
                db.exec(QStringLiteral("INSERT INTO iStyle VALUES (?1,?2)"), {++styleId, style});
            }
        } else if (s.name == u"tips") {
            for (const SourceEntry& e : s.entries)
                db.exec(QStringLiteral("INSERT INTO Tips VALUES (?1,?2)"), {++tipId, e.value});
        } else if (s.name.startsWith(QStringLiteral("file "))) {
            QStringList memo;
            for (const SourceEntry& e : s.entries)
                memo << e.value;
            db.exec(QStringLiteral("INSERT INTO File VALUES (?1,?2,?3)"),
                    {++fileId, s.name.mid(5).trimmed(), memo.join(QStringLiteral("\r\n"))});
        } else if (s.name.startsWith(QStringLiteral("description "))) {
            const QString code = s.name.mid(12).trimmed();
            const ProductSpec* product = nullptr;
            for (const QVector<ProductSpec>* list : {&c.mains, &c.riders})
                for (const ProductSpec& p : *list)
                    if (p.code == code)
                        product = &p;
            if (!product)
                source.fail(s.line, QStringLiteral("险种“%1”不在目录中").arg(code));
            for (const SourceEntry& e : s.entries) {
                const QStringList key = e.key.split(u'|');
                const QString style = key[0].trimmed();
                const QString optional = key.value(1).trimmed();
                if (!styles.contains(style))
                    source.fail(e.line, QStringLiteral("未知的责任类别“%1”").arg(style));
                if (!optional.isEmpty()) {
                    bool found = false;
                    for (const OptionSpec& o : product->secondaries)
                        found = found || o.title == optional;
                    if (!found)
                        source.fail(e.line, QStringLiteral("%1 没有副选项“%2”").arg(code, optional));
                }
                if (e.value.count(u'$') % 2 || e.value.count(u'@') % 2 || e.value.count(u'#') % 2)
                    source.fail(e.line, QStringLiteral("占位符 $、@、# 应成对出现"));
                db.exec(QStringLiteral("INSERT INTO Description VALUES (?1,?2,?3,?4,?5)"),
                        {++descriptionId, code, optional.isEmpty() ? QVariant() : QVariant(optional), style, e.value});
            }
        } else {
            source.fail(s.line, QStringLiteral("未知的节“%1”").arg(s.name));
        }
    }
}

} // namespace

void buildProductBook(const QString& sourceDir, Db& db)
{
    const Basis basis = Basis::read(sourceDir);
    const Catalogue catalogue = Catalogue::read(sourceDir, basis);
    const Pricer pricer(basis);
    RateTables tables;
    LongForms longForms;
    QVector<JobFeeSpec> jobFees = catalogue.jobFees;
    for (const ProductSpec& p : catalogue.mains) {
        try {
            if (p.rule == u"fixed")
                continue; // priced by its own rule from computed tables
            if (p.rule == u"ajdq")
                priceMortgage(p, pricer, tables);
            else if (p.rule == u"jobfee")
                jobFees << priceOccupation(p, pricer, tables);
            else if (p.rule == u"renewable" || p.rule == u"level")
                priceRider(p, pricer, catalogue, tables);
            else if (p.rule != u"special")
                priceGeneral(p, pricer, tables, longForms);
            priceSpecials(p, basis, pricer, tables);
        } catch (const BookError& e) {
            throw e.at(p.file, p.line);
        } catch (const DbError& e) {
            throw BookError(e.message(), p.file, p.line);
        }
    }
    for (const ProductSpec& p : catalogue.riders) {
        try {
            // A rider priced by occupation class from the basis's class rates, like the main
            // products; its factors then come from the basis only.
            const bool byOccupation = p.rule == u"jobfee" && !p.occupation.isEmpty();
            if (byOccupation && catalogue.jobFee(p.code))
                throw BookError(QStringLiteral("%1 的职业系数由基础文件的职业类别费率给出，[jobfee] 中不应再列出").arg(p.code));
            if (byOccupation)
                jobFees << priceOccupation(p, pricer, tables);
            else if (p.rule == u"general")
                priceGeneral(p, pricer, tables, longForms);
            else if (p.rule != u"fixed" && p.rule != u"special")
                priceRider(p, pricer, catalogue, tables);
            priceSpecials(p, basis, pricer, tables);
        } catch (const BookError& e) {
            throw e.at(p.file, p.line);
        } catch (const DbError& e) {
            throw BookError(e.message(), p.file, p.line);
        }
    }
    longForms.write(tables);
    buildTableSpecials(catalogue, basis, pricer, tables);
    buildComputedTables(sourceDir, basis, tables);
    writeCatalogue(catalogue, jobFees, basis, db);
    if (QFileInfo::exists(QDir(sourceDir).filePath(QStringLiteral("texts.txt"))))
        writeTexts(sourceDir, catalogue, db);
    tables.write(db);
}

} // namespace ance::bookgen
