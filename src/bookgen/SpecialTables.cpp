/*
 * Prices the products and conversion tables whose benefits need a formula of their own, and reads
 * tables given cell by cell. priceSpecials looks up the names a product lists and calls the
 * matching generator; buildTableSpecials does the same for tables that belong to the whole
 * catalogue. The generators mostly value benefits through Life, a view of one mortality table at
 * the basis interest, then divide by or deduct a loading and store rounded cells in RateTables.
 * Missing assumptions, mortality tables or option variables throw instead of defaulting.
 */
#include "SpecialTables.h"

#include "SourceFile.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <functional>

namespace ance::bookgen {

namespace {

QString sexLetter(Sex sex) { return sex == Male ? QStringLiteral("M") : QStringLiteral("F"); }

QVector<Sex> soldSexes(const ProductSpec& p)
{
    QVector<Sex> sexes;
    if (p.male)
        sexes << Male;
    if (p.female)
        sexes << Female;
    return sexes;
}

double assumption(const Basis& basis, const char* name)
{
    const auto it = basis.assumptions.constFind(QString::fromLatin1(name));
    if (it == basis.assumptions.constEnd())
        throw BookError(QStringLiteral("基础文件 [assumptions] 中缺少“%1”").arg(QString::fromLatin1(name)));
    return *it;
}

// One life on a mortality table at the pricing interest.
class Life {
public:
    // Keeps a reference to the rates, not a copy, so the Basis behind it has to outlive the Life
    // and its copies.
    Life(const std::array<double, 106>& q, double v) : m_q(q), m_v(v) {}

    // Death is certain from 105 on, whatever the table holds there, so survival beyond that age is
    // 0. Ages below 0 read the rate of age 0.
    double q(int age) const { return age >= 105 ? 1.0 : m_q[size_t(std::max(age, 0))]; }
    // Probability that a life aged x survives k years.
    double survive(int x, int k) const
    {
        double p = 1.0;
        for (int i = 0; i < k; ++i)
            p *= 1.0 - q(x + i);
        return p;
    }
    // Σ weight(k) v^k kp_x for k = from..to.
    double annuity(int x, int from, int to, const std::function<double(int)>& weight = {}) const
    {
        // k counts years from age x, and weight receives k, not the age. Survival is carried
        // forward from survive(x, from) instead of being recomputed for each term. An empty weight
        // means payments of 1, and to < from gives 0. For x = 60, from = 10 and to = 45 the
        // payments fall at ages 70 to 105.
        double sum = 0.0;
        double p = survive(x, from);
        for (int k = from; k <= to; ++k) {
            sum += (weight ? weight(k) : 1.0) * std::pow(m_v, k) * p;
            p *= 1.0 - q(x + k);
        }
        return sum;
    }
    double v() const { return m_v; }

private:
    const std::array<double, 106>& m_q;
    double m_v;
};

Life lifeOf(const Basis& basis, const QString& table, Sex sex)
{
    const auto it = basis.tables.constFind(table);
    if (it == basis.tables.constEnd())
        throw BookError(QStringLiteral("基础文件中没有生命表“%1”").arg(table));
    return Life(it->q[size_t(sex)], 1.0 / (1.0 + basis.interest));
}

double optionVar(const OptionSpec& o, const char* name)
{
    const auto it = o.vars.constFind(QString::fromLatin1(name));
    if (it == o.vars.constEnd())
        throw BookError(QStringLiteral("选项“%1”缺少变量 %2").arg(o.title, QString::fromLatin1(name)));
    return *it;
}

// The lump sum at the start age worth a yearly pension of one unit paid from that age, the
// first ten payments certain, then for life to 105.
void priceCsyla(const ProductSpec& p, const Basis& basis, const Pricer&, RateTables& tables)
{
    for (const OptionSpec& start : p.secondaries) {
        const int s = int(optionVar(start, "s"));
        for (Sex sex : soldSexes(p)) {
            const Life life = lifeOf(basis, p.mortality, sex);
            // The first ten payments (k = 0 .. 9) are discounted for interest only, since they do
            // not depend on survival. The life annuity then starts at k = 10 without overlap,
            // still weighted with survival from age s.
            double certain = 0.0;
            for (int k = 0; k < 10; ++k)
                certain += std::pow(life.v(), k);
            const double value = p.singleBaoE * (certain + life.annuity(s, 10, 105 - s));
            tables.setCell(QStringLiteral("Px_CSYLA"), s, sexLetter(sex) + QStringLiteral("01"), roundTo(value, 2));
        }
    }
}

// Education amounts per unit; the lump sums are worth the yearly amounts they replace.
void priceSel(const ProductSpec& p, const Basis& basis, const Pricer&, RateTables& tables)
{
    // The unisex table is used because the columns carry no sex.
    const Life life = lifeOf(basis, p.mortality, Unisex);
    const double as = assumption(basis, "sel_as"), am = assumption(basis, "sel_am"), ah = assumption(basis, "sel_ah");
    const double bm = assumption(basis, "sel_bm"), bh = assumption(basis, "sel_bh"), ch = assumption(basis, "sel_ch");
    // Valued at 15: three payments of bm at ages 15 to 17, then four of bh at 18 to 21. The next
    // line values four payments of ch at 18 to 21, as seen from 18. Neither depends on the child's
    // age, so the loop below writes the same cells in each row.
    const double bd = life.annuity(15, 0, 6, [&](int k) { return k < 3 ? bm : bh; });
    const double cd = life.annuity(18, 0, 3, [&](int) { return ch; });
    for (int age = 0; age <= 17; ++age) {
        const std::pair<const char*, double> cells[] = {{"AS", as}, {"AM", am}, {"AH", ah}, {"BM", bm},
                                                        {"BH", bh}, {"BD", bd}, {"CH", ch}, {"CD", cd}};
        for (const auto& [column, value] : cells)
            tables.setCell(QStringLiteral("Px_SEL"), age, QString::fromLatin1(column), roundTo(value, 2));
    }
}

// Pension per 1,000 of account at the start age, paid from the year after: yearly ("Y") or
// monthly ("M"), level ("P") or growing by 5 % of the first payment a year (any other form).
void priceLjnj(const ProductSpec& p, const Basis& basis, const Pricer& pricer, RateTables& tables)
{
    const double net = 1000.0 * (1.0 - pricer.loading(p, 1));
    for (int s = 30; s <= 75; ++s) {
        for (Sex sex : {Male, Female}) {
            const Life life = lifeOf(basis, p.mortality, sex);
            for (const OptionSpec& form : p.secondaries) {
                const bool level = form.link == u"P";
                // Growth is linear, not compound: the payments are 1, 1.05, 1.10 and so on, the
                // first one year after the start age.
                const double annuity =
                    life.annuity(s, 1, 105 - s, [&](int k) { return level ? 1.0 : 1.0 + 0.05 * (k - 1); });
                for (const QString& way : {QStringLiteral("Y"), QStringLiteral("M")}) {
                    // Adding 11/24 is the usual approximation for turning an annuity paid at year
                    // ends into one paid monthly. The divisor 12 then gives the single monthly
                    // payment, not the yearly total.
                    const double rate = way == u"Y" ? net / annuity : net / (12.0 * (annuity + 11.0 / 24.0));
                    tables.setCell(QStringLiteral("Px_LJNJ"), s, sexLetter(sex) + way + form.link, roundTo(rate, 4));
                }
            }
        }
    }
}

// The growing pension: premiums 1,200 a year (12,000 single) per unit buy a pension from the
// start age that grows by 10 % every five years, with the premiums returned at 100 and, on
// death before the start, 110 % of the premiums paid.
void priceCmbs(const ProductSpec& p, const Basis& basis, const Pricer& pricer, RateTables& tables)
{
    // This reference is held while setCell adds cells to other tables, so RateTables must not move
    // a table once it has been handed out.
    RateTable& values = tables.longForm(
        QStringLiteral("XJ_CMBS"),
        {QStringLiteral("PayTime"), QStringLiteral("Sex"), QStringLiteral("Age"), QStringLiteral("UAge"),
         QStringLiteral("Year"), QStringLiteral("XJValue")},
        {QStringLiteral("INTEGER"), QStringLiteral("INTEGER"), QStringLiteral("INTEGER"), QStringLiteral("INTEGER"),
         QStringLiteral("INTEGER"), QStringLiteral("REAL")});
    const double v = 1.0 / (1.0 + basis.interest);
    for (const OptionSpec& start : p.secondaries) {
        const int s = int(optionVar(start, "s"));
        for (Sex sex : soldSexes(p)) {
            const Life life = lifeOf(basis, p.mortality, sex);
            // Monthly payments per yuan of the yearly one, paid from the start age.
            const double due = life.annuity(s, 0, 105 - s);
            // For an annuity paid in advance the monthly correction is minus 11/24. With due = 15
            // the factor is 15 / (12 · 14.5417) = 0.0860, slightly more than a twelfth, because
            // monthly payments arrive later on average.
            tables.setCell(QStringLiteral("Px_CMBS_Y2M"), s, sex == Male ? QStringLiteral("Male") : QStringLiteral("Female"),
                           roundTo(due / (12.0 * (due - 11.0 / 24.0)), 4));
            for (const OptionSpec& pay : p.mains) {
                const int n = pay.payTime;
                const int payCode = n == 5 ? 2 : n == 10 ? 3 : n == 20 ? 5 : 0;
                for (int x = std::max(p.minAge, pay.minAge); x <= std::min(p.maxAge, pay.maxAge); ++x) {
                    // Payment has to be finished by the start age: with s = 55 and n = 20, entry
                    // is possible up to age 35.
                    if (x + n > s || x >= s)
                        continue;
                    const int N = 100 - x;
                    const double premium = n == 1 ? 12000.0 : 1200.0;
                    // Index t is the end of policy year t. Index 0 stays 0, so that the running
                    // sum can read t - 1 in the first year.
                    std::vector<double> cum(size_t(N) + 1, 0.0), growth(size_t(N) + 1, 0.0);
                    double factor = 1.0;
                    for (int t = 1; t <= N; ++t) {
                        cum[size_t(t)] = cum[size_t(t) - 1] + (t <= n ? premium : 0.0);
                        const int a = x + t;
                        // The step is tied to the attained age: with s = 60 the factor becomes 1.1
                        // at age 66 and 1.21 at age 71. At 100 the growth is 0, because the return
                        // of premiums takes the pension's place there.
                        if ((a - 1) % 5 == 0 && a > s + 5)
                            factor *= 1.1;
                        growth[size_t(t)] = a >= s && a < 100 ? factor : 0.0;
                    }
                    // The extra tenth ends in the year that reaches the start age; from then on
                    // death returns the premiums paid without reduction for pensions received.
                    // With 1,200 a year, death in year 5 before the start pays 1.1 · 6,000 =
                    // 6,600.
                    auto death = [&](int t) { return x + t < s ? 1.1 * cum[size_t(t)] : cum[size_t(t)]; };
                    auto fixedSurvival = [&](int t) { return x + t == 100 ? cum[size_t(t)] : 0.0; };
                    // Expected present values: of the fixed benefits, of a pension of 1, of the premiums.
                    double fixed = 0.0, perPension = 0.0, premiums = 0.0, alive = 1.0;
                    for (int t = 1; t <= N; ++t) {
                        const double q = life.q(x + t - 1);
                        if (t <= n)
                            premiums += std::pow(v, t - 1) * alive * premium;
                        fixed += std::pow(v, t) * alive * (q * death(t) + (1.0 - q) * fixedSurvival(t));
                        perPension += std::pow(v, t) * alive * (1.0 - q) * growth[size_t(t)];
                        alive *= 1.0 - q;
                    }
                    const double loading = pricer.loading(p, n, N);
                    // Solves premiums · (1 - loading) = fixed + pension · perPension for the
                    // pension. The negated test below also rejects NaN, which a plain pension <=
                    // 0.0 would let through.
                    const double pension = roundTo((premiums * (1.0 - loading) - fixed) / perPension, 2);
                    if (!(pension > 0.0))
                        throw BookError(QStringLiteral("CMBS 在 %1 岁、%2 年缴、%3 岁领取时没有正的年金").arg(x).arg(n).arg(s));
                    tables.setCell(QStringLiteral("Px_CMBS_") + QString::number(s), x, sexLetter(sex) + pay.link, pension);
                    // Reserves at the pension as stored, less the surrender charge.
                    std::vector<double> reserve(size_t(N) + 1, 0.0);
                    // Works backwards from reserve[N] = 0. reserve[t] stands after the benefits of
                    // year t and before the next premium, so each step discounts the year's
                    // benefits and the later reserve and then takes off the net premium due at its
                    // start. reserve[0] comes out near 0, apart from the rounding of the pension.
                    const double net = premium * (1.0 - loading);
                    for (int t = N; t >= 1; --t) {
                        const double q = life.q(x + t - 1);
                        const double survival = fixedSurvival(t) + pension * growth[size_t(t)];
                        reserve[size_t(t) - 1] =
                            v * (q * death(t) + (1.0 - q) * (survival + reserve[size_t(t)])) - (t <= n ? net : 0.0);
                    }
                    for (int t = 1; t <= N; ++t) {
                        // The surrender charge is a multiple of one premium; where it exceeds the
                        // reserve, the cash value is held at 0.
                        const double cv = std::max(0.0, reserve[size_t(t)] - pricer.surrenderCharge(n, t) * premium);
                        values.longRows.push_back({payCode, sex == Male ? 0 : 1, x, s, t, roundTo(cv, 2)});
                    }
                }
            }
        }
    }
}

// Cost of cover per unit by attained age: first year (M, F) and later years (M2, F2).
void priceUniversal(const ProductSpec& p, const Basis& basis, const Pricer& pricer, RateTables& tables)
{
    const double first = assumption(basis, "first_year_multiple");
    const double loading = pricer.loading(p, 2);
    for (int age = p.rows.first; age <= p.rows.second; ++age)
        for (Sex sex : soldSexes(p)) {
            const Life life = lifeOf(basis, p.mortality, sex);
            // One year's expected claim, discounted to the start of the year and grossed up for
            // the loading. The first-year cell multiplies this unrounded cost, so it can differ by
            // a cent from the rounded later-year cell times the multiple.
            const double cost = p.singleBaoE * life.q(age) * life.v() / (1.0 - loading);
            tables.setCell(QStringLiteral("Px_") + p.code, age, sexLetter(sex), roundTo(cost * first, 2));
            tables.setCell(QStringLiteral("Px_") + p.code, age, sexLetter(sex) + QStringLiteral("2"), roundTo(cost, 2));
        }
}

// One-year cover by attained age: first-year rate (link 01) and renewal rate (02).
void priceFirstYear(const ProductSpec& p, const Basis& basis, const Pricer& pricer, RateTables& tables)
{
    const double first = assumption(basis, "first_year_multiple");
    const double loading = pricer.loading(p, 2);
    for (int age = p.rows.first; age <= p.rows.second; ++age)
        for (Sex sex : soldSexes(p)) {
            const Life life = lifeOf(basis, p.mortality, sex);
            // The same cost as in priceUniversal; the table name and the column suffixes differ,
            // so a change to one formula probably concerns both.
            const double cost = p.singleBaoE * life.q(age) * life.v() / (1.0 - loading);
            tables.setCell(p.fl, age, sexLetter(sex) + QStringLiteral("01"), roundTo(cost * first, 2));
            tables.setCell(p.fl, age, sexLetter(sex) + QStringLiteral("02"), roundTo(cost, 2));
        }
}

// Premium waiver on a child's policy until the child is 16: one premium per 100 yuan of the
// yearly main premium, by the child's age, for the premiums due after the holder's death or
// disability (a flat yearly incidence of the basis).
void priceWaiver(const ProductSpec& p, const Basis& basis, const Pricer& pricer, RateTables& tables)
{
    const double h = assumption(basis, "holder_risk");
    const double v = 1.0 / (1.0 + basis.interest);
    for (int age = p.rows.first; age <= p.rows.second; ++age) {
        // The premium falling t years from now is waived if the holder was struck in any of the
        // first t years. With h = 0.01 that chance is 0.01 for t = 1 and 0.0199 for t = 2. From
        // age 16 on the loop does not run and the rate is 0.
        const int years = 16 - age;
        double value = 0.0;
        for (int t = 1; t <= years; ++t)
            value += std::pow(v, t) * (1.0 - std::pow(1.0 - h, t)) * 100.0;
        tables.setCell(p.fl, age, QStringLiteral("Rate"), roundTo(value / (1.0 - pricer.loading(p, 1)), 2));
    }
}

// Term cover, level (table A) or growing by 5 % of the sum assured a year (table B); a single
// premium in column sex + link, a premium over the whole term in column sex + link + "AAA".
void priceTermAB(const ProductSpec& p, const Basis& basis, const Pricer& pricer, RateTables& tables)
{
    const double v = 1.0 / (1.0 + basis.interest);
    for (const bool growing : {false, true}) {
        const QString table = p.fl + (growing ? QStringLiteral("B") : QStringLiteral("A"));
        for (const OptionSpec& term : p.mains)
            for (int x = std::max(p.minAge, term.minAge); x <= std::min(p.maxAge, term.maxAge); ++x) {
                const int N = termFromCode(term.insurTime, x);
                // Skips combinations without a positive term and those that would run past age
                // 105.
                if (N <= 0 || x + N > 105)
                    continue;
                for (Sex sex : soldSexes(p)) {
                    const Life life = lifeOf(basis, p.mortality, sex);
                    double benefits = 0.0, due = 0.0, alive = 1.0;
                    for (int t = 1; t <= N; ++t) {
                        const double q = life.q(x + t - 1);
                        // For table B the sum assured grows by a fixed 5 % of the first year's:
                        // year 3 pays 1.10 times, not 1.1025.
                        benefits += std::pow(v, t) * alive * q * p.singleBaoE * (growing ? 1.0 + 0.05 * (t - 1) : 1.0);
                        due += std::pow(v, t - 1) * alive;
                        alive *= 1.0 - q;
                    }
                    const QString column = sexLetter(sex) + term.link;
                    // The same benefits are charged in two ways: at once, or divided by `due`, the
                    // value of 1 a year paid in advance while alive. Each way has its own loading,
                    // for 1 or for N payment years.
                    tables.setCell(table, x, column, roundTo(benefits / (1.0 - pricer.loading(p, 1, N)), 2));
                    tables.setCell(table, x, column + QStringLiteral("AAA"),
                                   roundTo(benefits / due / (1.0 - pricer.loading(p, N, N)), 2));
                }
            }
    }
}

// The annuity conversion tables: the level payment from the second year on per 10,000 yuan of
// single premium, 7,000 of which buy it: for life to 105 from ages 18..70 (Px_NJPO), to age
// 25 from ages 0..17 (Px_NJZN).
void priceAnnuityConversion(const Basis& basis, RateTables& tables)
{
    const double loading = basis.loadings.value(QStringLiteral("annuity")).second;
    for (Sex sex : {Male, Female}) {
        const Life life = lifeOf(basis, QStringLiteral("pension"), sex);
        const QString column = sexLetter(sex) + QStringLiteral("Fee");
        // The sum starts at k = 1, so the first payment comes a year after purchase. At 70 the
        // last of 35 payments falls at age 105; in the second loop a purchase at 17 gives eight
        // payments, at ages 18 to 25.
        for (int age = 18; age <= 70; ++age)
            tables.setCell(QStringLiteral("Px_NJPO"), age, column,
                           roundTo(7000.0 * (1.0 - loading) / life.annuity(age, 1, 105 - age), 2));
        for (int age = 0; age <= 17; ++age)
            tables.setCell(QStringLiteral("Px_NJZN"), age, column,
                           roundTo(7000.0 * (1.0 - loading) / life.annuity(age, 1, 25 - age), 2));
    }
}

using Generator = void (*)(const ProductSpec&, const Basis&, const Pricer&, RateTables&);

// Maps the names used in the catalogue to generators. A new generator needs the common signature
// and an entry here; an unknown name yields a null pointer, which priceSpecials turns into an
// error.
const QHash<QString, Generator>& generators()
{
    static const QHash<QString, Generator> table = {
        {QStringLiteral("csyla"), priceCsyla},       {QStringLiteral("sel"), priceSel},
        {QStringLiteral("ljnj"), priceLjnj},         {QStringLiteral("cmbs"), priceCmbs},
        {QStringLiteral("universal"), priceUniversal}, {QStringLiteral("firstyear"), priceFirstYear},
        {QStringLiteral("waiver"), priceWaiver},     {QStringLiteral("termab"), priceTermAB},
    };
    return table;
}

} // namespace

void priceSpecials(const ProductSpec& p, const Basis& basis, const Pricer& pricer, RateTables& tables)
{
    // Generators run in the order the product lists them, and the first failure stops the rest.
    for (const QString& name : p.specials) {
        const Generator g = generators().value(name);
        if (!g)
            throw BookError(QStringLiteral("未知的特殊费率表“%1”").arg(name), p.file, p.line);
        g(p, basis, pricer, tables);
    }
}

void buildTableSpecials(const Catalogue& catalogue, const Basis& basis, const Pricer&, RateTables& tables)
{
    for (const QString& name : catalogue.tableSpecials) {
        if (name == u"annuityconversion")
            priceAnnuityConversion(basis, tables);
        else
            throw BookError(QStringLiteral("[defaults] tables 中未知的费率表生成方式“%1”").arg(name),
                            catalogue.tableSpecialsFile, catalogue.tableSpecialsLine);
    }
}

void readCellTable(const SourceFile& source, const SourceSection& section, const QString& name, RateTables& tables)
{
    const SourceEntry* columnsEntry = section.find(QStringLiteral("columns"));
    if (!columnsEntry)
        source.fail(section.line, QStringLiteral("%1 缺少“columns”").arg(name));
    const QStringList columns = columnsEntry->value.split(u' ', Qt::SkipEmptyParts);
    QVector<QVariantList> rows;
    for (const SourceEntry& e : section.entries) {
        if (e.key == u"columns")
            continue;
        // Keys other than columns and row are refused, so a misspelt key cannot silently drop a
        // row.
        if (e.key != u"row")
            source.fail(e.line, QStringLiteral("未知的键“%1”").arg(e.key));
        const QStringList cells = e.value.split(u'|');
        if (cells.size() != columns.size())
            source.fail(e.line, QStringLiteral("应有 %1 个值，实有 %2 个").arg(columns.size()).arg(cells.size()));
        QVariantList row;
        for (const QString& raw : cells) {
            const QString cell = raw.trimmed();
            bool number = false;
            const double value = cell.toDouble(&number);
            // An empty cell becomes a null value. Quotes force text: "007" in quotes stays 007,
            // while without them it is stored as the number 7. Anything else that does not parse
            // as a number is kept as text.
            if (cell.isEmpty())
                row << QVariant();
            else if (cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"'))
                row << cell.mid(1, cell.size() - 2);
            else if (number)
                row << value;
            else
                row << cell;
        }
        rows << row;
    }
    QStringList types;
    for (int c = 0; c < columns.size(); ++c) {
        // Types depend on whole columns, which is why the rows are collected before the table is
        // made. One text cell makes its column TEXT; null cells do not count, so a column of nulls
        // is REAL.
        bool allNumbers = true;
        for (const QVariantList& row : rows)
            allNumbers = allNumbers && (!row[c].isValid() || row[c].typeId() == QMetaType::Double);
        types << (allNumbers ? QStringLiteral("REAL") : QStringLiteral("TEXT"));
    }
    try {
        RateTable& table = tables.longForm(name, columns, types);
        for (const QVariantList& row : rows)
            table.longRows.push_back(row);
    } catch (const BookError& e) {
        throw e.at(source.path, section.line);
    }
}

} // namespace ance::bookgen
