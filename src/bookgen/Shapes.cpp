/*
 * Turns priced policy cases into cash-value rows and builds the extra tables described in
 * tables.txt. For each case, writeCaseShapes evaluates the product's expressions on a slot vector
 * from caseVariables and hands the rows to LongForms, which merges those that share a key.
 * LongForms::write belongs after the last case, because only then are the merged minimums settled.
 * Separately, buildComputedTables walks the sections of tables.txt and picks a builder by the
 * first word of the header. The builders read their settings through Section, which ties errors to
 * a source line.
 */
#include "Shapes.h"

#include "Pricing.h"
#include "SourceFile.h"
#include "SpecialTables.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace ance::bookgen {

namespace {

// Fills the slots that the product's expressions index. Later writes win: constants, then the main
// option's variables, then the secondary's, then the ages and terms of the case, so an option
// cannot override those last four slots. SlotT and SlotA change by policy year and are left to the
// loop in writeCaseShapes.
std::vector<double> caseVariables(const ProductSpec& p, const PolicyCase& c)
{
    std::vector<double> vars = p.constants;
    for (const OptionSpec* o : {c.main, c.secondary})
        if (o)
            for (auto it = o->vars.cbegin(); it != o->vars.cend(); ++it)
                vars[size_t(p.symbols.value(it.key()))] = it.value();
    vars[SlotX] = c.entryAge;
    vars[SlotN] = c.payYears;
    vars[SlotBigN] = c.insureYears;
    vars[SlotEnd] = c.entryAge + c.insureYears;
    return vars;
}

// A term of 20 or 30 wins over the age test: 30 years from age 30 gives 30, although payment ends
// at 60. 25 years from age 35 gives 60; a sum other than 60 gives 70.
int payKey(int payYears, int entryAge)
{
    if (payYears == 20 || payYears == 30)
        return payYears;
    return payYears + entryAge == 60 ? 60 : 70;
}

} // namespace

// c.main must be set, since its link is read directly, while a missing secondary option becomes
// empty text. Unisex empties both {sex} and {sexword}. A placeholder not listed here stays in the
// result as written.
QString expandCase(const QString& pattern, const PolicyCase& c, Sex sex)
{
    QString s = pattern;
    s.replace(QStringLiteral("{sexword}"), sex == Male ? QStringLiteral("Male") : sex == Female ? QStringLiteral("Female") : QString());
    s.replace(QStringLiteral("{n}"), QString::number(c.payYears));
    s.replace(QStringLiteral("{P}"), QString::number(payKey(c.payYears, c.entryAge)));
    s.replace(QStringLiteral("{xmod3}"), QString::number(c.entryAge % 3));
    // {main} cannot match inside {mainTO}, because the closing brace belongs to the search text.
    s.replace(QStringLiteral("{mainTO}"), c.main->link == u"AAA" ? QStringLiteral("TO") : c.main->link);
    s.replace(QStringLiteral("{main}"), c.main->link);
    s.replace(QStringLiteral("{sec}"), c.secondary ? c.secondary->link : QString());
    s.replace(QStringLiteral("{sex}"), sex == Male ? QStringLiteral("M") : sex == Female ? QStringLiteral("F") : QString());
    return s;
}

// The first call for a table fixes its columns. Rates for one key must have the same length in
// each call, since the merge compares them by position.
void LongForms::add(const QString& table, const QStringList& columns, const std::vector<int>& keys,
                    const std::vector<double>& rates)
{
    Table& t = m_tables[table];
    if (t.columns.isEmpty())
        t.columns = columns;
    else if (t.columns != columns)
        throw BookError(QStringLiteral("费率表 %1 以两种不同的列生成").arg(table));
    // try_emplace leaves an existing row untouched, so the loop merges column by column. A stored
    // NaN is replaced by whatever arrives, while an incoming NaN fails the < test and changes
    // nothing. Stored {120.5, NaN} merged with {118, 90} becomes {118, 90}; merged with {NaN, 90}
    // it becomes {120.5, 90}.
    auto [it, inserted] = t.rows.try_emplace(keys, rates);
    if (!inserted)
        for (size_t i = 0; i < rates.size(); ++i)
            if (std::isnan(it->second[i]) || rates[i] < it->second[i])
                it->second[i] = rates[i];
}

// Both maps are ordered, so tables come out by name and rows by ascending key, whatever order the
// cases were priced in.
void LongForms::write(RateTables& tables) const
{
    for (const auto& [name, t] : m_tables) {
        // The number of key columns is not stored; it is what the first row's rates leave over.
        // Five columns with two rates give three INTEGER keys, then two REAL columns.
        const int keyCount = int(t.columns.size()) - int(t.rows.empty() ? 0 : t.rows.begin()->second.size());
        QStringList types;
        for (int i = 0; i < t.columns.size(); ++i)
            types << (i < keyCount ? QStringLiteral("INTEGER") : QStringLiteral("REAL"));
        RateTable& out = tables.longForm(name, t.columns, types);
        for (const auto& [keys, rates] : t.rows) {
            QVariantList row;
            for (int k : keys)
                row << k;
            for (double r : rates)
                row << (std::isnan(r) ? QVariant() : QVariant(r));
            out.longRows.push_back(row);
        }
    }
}

// Long-form rows go to longForms for merging with other cases, while the attained-age row is
// written to tables at once. A non-empty vector in cashValues needs entries up to index
// insureYears, because the year loop reads cv[t] for t = 1 .. N.
void writeCaseShapes(const ProductSpec& p, const PolicyCase& c, const std::array<std::vector<double>, 3>& cashValues,
                     LongForms& longForms, RateTables& tables)
{
    std::vector<double> vars = caseVariables(p, c);
    const int N = c.insureYears;
    for (const LongFormSpec& form : p.longForms) {
        QStringList columns;
        for (const auto& key : form.keys)
            columns << key.first;
        columns << form.rateColumns;
        const QString table = expandCase(form.table, c, Unisex);
        for (int t = 1; t <= N; ++t) {
            vars[SlotT] = t;
            vars[SlotA] = c.entryAge + t;
            if (form.when.eval(vars.data(), 1.0) == 0.0)
                continue;
            std::vector<int> keys;
            // Keys are rounded, not truncated: an expression yielding 2.9999999 has to give key 3,
            // or the row would miss the one it merges with.
            for (const auto& key : form.keys)
                keys.push_back(int(std::lround(key.second.eval(vars.data()))));
            std::vector<double> rates;
            for (const QString& column : form.rateColumns) {
                const Sex sex = column.startsWith(QStringLiteral("Male")) ? Male
                                : column.startsWith(QStringLiteral("Female")) ? Female
                                                                              : Unisex;
                const std::vector<double>& cv = cashValues[size_t(sex)];
                // NaN stands for a sex without values in this case. It keeps the column open, so
                // another case with the same keys can still fill it.
                rates.push_back(cv.empty() ? std::nan("") : roundTo(cv[size_t(t)], p.xjDecimals));
            }
            longForms.add(table, columns, keys, rates);
        }
    }
    if (!p.xjByAge.isEmpty()) {
        // By-year cash values laid out by attained age: column a holds policy year a − x.
        const bool sexed = p.xjByAge.contains(QStringLiteral("{sex}"));
        for (Sex sex : {Male, Female, Unisex}) {
            const std::vector<double>& cv = cashValues[size_t(sex)];
            // Keeps only the sexes that fit the name: with {sex} in the pattern Male and Female
            // are written and Unisex is skipped, without it only Unisex is written.
            if (cv.empty() || (sex == Unisex) == sexed)
                continue;
            // One slot for each age from 0 to 105. Entry at 60 puts the first year's value in slot
            // 61; ages outside the cover stay 0, and policy years past age 105 are dropped.
            std::vector<double> row(106, 0.0);
            for (int t = 1; t <= N && c.entryAge + t <= 105; ++t)
                row[size_t(c.entryAge + t)] = roundTo(cv[size_t(t)], p.xjDecimals);
            tables.setYearRow(expandCase(p.xjByAge, c, sex), c.entryAge, row, c.payYears > 1 ? 1 : 0);
        }
    }
}

// ---- computed tables ------------------------------------------------------------------------

namespace {

// A view of one section that adds positions to errors. It borrows both pointers, so the SourceFile
// has to outlive it.
struct Section {
    const SourceFile* source;
    const SourceSection* section;
    QString value(const char* key) const
    {
        const QString v = section->value(QString::fromLatin1(key), source->path);
        if (v.isEmpty())
            source->fail(section->line, QStringLiteral("缺少“%1”").arg(QString::fromLatin1(key)));
        return v;
    }
    int lineOf(const char* key) const
    {
        const SourceEntry* e = section->find(QString::fromLatin1(key));
        return e ? e->line : section->line;
    }
    template <typename F>
    auto at(const char* key, F&& parse) const
    {
        // parseInt, parseNumber and parseRange see only the text and throw without a position;
        // running them in here adds the file and the key's line.
        try {
            return parse();
        } catch (const BookError& e) {
            throw e.at(source->path, lineOf(key));
        }
    }
    const MortalityTable& mortality(const Basis& basis) const
    {
        const QString name = value("mortality");
        const auto it = basis.tables.constFind(name);
        if (it == basis.tables.constEnd())
            source->fail(lineOf("mortality"), QStringLiteral("基础文件中没有生命表“%1”").arg(name));
        return *it;
    }
    std::pair<double, double> loading(const Basis& basis) const
    {
        // Callers take one half of the pair: waiverTable uses first for its yearly premium,
        // annuityTable uses second for its single premium.
        const QString name = value("loading");
        const auto it = basis.loadings.constFind(name);
        if (it == basis.loadings.constEnd())
            source->fail(lineOf("loading"), QStringLiteral("基础文件中没有附加费用率“%1”").arg(name));
        return *it;
    }
};

QString checkedName(const Section& s, const QString& name)
{
    if (!QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$")).match(name).hasMatch())
        s.source->fail(s.section->line, QStringLiteral("表名“%1”无效").arg(name));
    return name;
}

// [literal NAME]: columns = Name[:text] ...; row = value | value | ...
void literalTable(const Section& s, const QString& name, RateTables& tables)
{
    QStringList columns, types;
    for (const QString& c : s.value("columns").split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const bool text = c.endsWith(QStringLiteral(":text"));
        columns << (text ? c.chopped(5) : c);
        types << (text ? QStringLiteral("TEXT") : QStringLiteral("REAL"));
    }
    RateTable& t = tables.longForm(name, columns, types);
    for (const SourceEntry& e : s.section->all(QStringLiteral("row"))) {
        // split keeps empty cells, so they count towards the width. An empty cell is accepted in a
        // TEXT column but fails parseNumber in a REAL one.
        const QStringList cells = e.value.split(u'|');
        if (cells.size() != columns.size())
            s.source->fail(e.line, QStringLiteral("应有 %1 个值").arg(columns.size()));
        QVariantList row;
        for (int i = 0; i < cells.size(); ++i) {
            const QString cell = cells[i].trimmed();
            try {
                row << (types[i] == u"TEXT" ? QVariant(cell) : QVariant(parseNumber(cell)));
            } catch (const BookError& err) {
                throw err.at(s.source->path, e.line);
            }
        }
        t.longRows.push_back(row);
    }
}

// [formula NAME]: key = Column a-b; column NAME = expression of k (the key) and the basis
// assumptions.
void formulaTable(const Section& s, const QString& name, const Basis& basis, RateTables& tables)
{
    // The range has to be written without spaces: "Age 0-17" gives two parts, "Age 0 - 17" gives
    // four and fails.
    const QStringList key = s.value("key").split(u' ', Qt::SkipEmptyParts);
    if (key.size() != 2)
        s.source->fail(s.lineOf("key"), QStringLiteral("key 应写作“列名 起-止”"));
    const auto [first, last] = s.at("key", [&] { return parseRange(key[1]); });
    // Slot 0 holds k and the assumptions follow from slot 1. Each symbol takes vars.size() before
    // its value is pushed, so that name and slot agree when the parsed expressions are evaluated.
    QHash<QString, int> symbols{{QStringLiteral("k"), 0}};
    std::vector<double> vars{0.0};
    for (auto it = basis.assumptions.cbegin(); it != basis.assumptions.cend(); ++it) {
        symbols.insert(it.key(), int(vars.size()));
        vars.push_back(it.value());
    }
    QStringList columns{key[0]};
    QVector<Expr> formulas;
    for (const SourceEntry& e : s.section->entries) {
        if (!e.key.startsWith(QStringLiteral("column ")))
            continue;
        columns << e.key.mid(7).trimmed();
        try {
            formulas << Expr::parse(e.value, symbols);
        } catch (const BookError& err) {
            throw err.at(s.source->path, e.line);
        }
    }
    if (formulas.isEmpty())
        s.source->fail(s.section->line, QStringLiteral("没有列（column 名称 = 公式）"));
    QStringList types{QStringLiteral("INTEGER")};
    for (int i = 0; i < formulas.size(); ++i)
        types << QStringLiteral("REAL");
    RateTable& t = tables.longForm(name, columns, types);
    for (int k = first; k <= last; ++k) {
        vars[0] = k;
        QVariantList row{k};
        for (const Expr& f : formulas)
            row << roundTo(f.eval(vars.data()), 4);
        t.longRows.push_back(row);
    }
}

// Whole-life assurance of 1 paid at the end of the year of the first death of two lives.
double firstDeathAssurance(const std::array<double, 106>& q1, int age1, const std::array<double, 106>& q2, int age2, double v)
{
    // `both` is the chance that neither dies in the year, the two deaths taken as independent.
    // With q = 0.1 for each it is 0.81, so a first death has probability 0.19. `alive` carries the
    // couple's joint survival into the next year. The sum stops once either life passes 105.
    double value = 0.0, alive = 1.0, discount = 1.0;
    for (int t = 0; age1 + t <= 105 && age2 + t <= 105; ++t) {
        discount *= v;
        const double both = (1.0 - q1[size_t(age1 + t)]) * (1.0 - q2[size_t(age2 + t)]);
        value += discount * alive * (1.0 - both);
        alive *= both;
    }
    return value;
}

// Whole-life assurance of 1 on one life.
double assurance(const std::array<double, 106>& q, int age, double v)
{
    double value = 0.0, alive = 1.0, discount = 1.0;
    for (int a = age; a <= 105; ++a) {
        discount *= v;
        value += discount * alive * q[size_t(a)];
        alive *= 1.0 - q[size_t(a)];
    }
    return value;
}

// [jointlife NAME]: the age shift e that prices two lives on one life aged (younger + e) of
// the mean table: the shift whose single-life assurance is nearest the first-death assurance
// of the couple, at a reference younger age. Columns Males and Female (both of one sex),
// MaleB (the man older) and FemaleB (the woman older), by AgeDif.
void jointLifeTable(const Section& s, const QString& name, const Basis& basis, RateTables& tables)
{
    const MortalityTable& m = s.mortality(basis);
    const auto [first, last] = s.at("differences", [&] { return parseRange(s.value("differences")); });
    const int reference = s.at("reference", [&] { return parseInt(s.value("reference")); });
    const double v = 1.0 / (1.0 + basis.interest);
    const auto& unisex = m.q[Unisex];
    std::array<double, 106> single{};
    for (int age = 0; age <= 105; ++age)
        single[size_t(age)] = assurance(unisex, age, v);
    RateTable& t = tables.longForm(name, {QStringLiteral("AgeDif"), QStringLiteral("Males"), QStringLiteral("Female"),
                                          QStringLiteral("MaleB"), QStringLiteral("FemaleB")},
                                   {QStringLiteral("INTEGER"), QStringLiteral("INTEGER"), QStringLiteral("INTEGER"),
                                    QStringLiteral("INTEGER"), QStringLiteral("INTEGER")});
    for (int d = first; d <= last; ++d) {
        if (reference + d > 105)
            s.source->fail(s.lineOf("differences"), QStringLiteral("年龄差超出生命表"));
        // The cells appended below have to follow the column order: two men, two women, woman
        // younger (MaleB), man younger (FemaleB).
        QVariantList row{d};
        // (younger's sex, older's sex)
        for (const auto& [younger, older] : {std::pair(Male, Male), std::pair(Female, Female), std::pair(Female, Male),
                                             std::pair(Male, Female)}) {
            const double joint = firstDeathAssurance(m.q[younger], reference, m.q[older], reference + d, v);
            int best = 0;
            // Strict < keeps the smallest shift when two are equally near. The search runs from 0
            // up to the shift that reaches age 105.
            for (int e = 0; reference + e <= 105; ++e)
                if (std::abs(single[size_t(reference + e)] - joint) < std::abs(single[size_t(reference + best)] - joint))
                    best = e;
            row << best;
        }
        t.longRows.push_back(row);
    }
}

// [waiver NAME]: NAME_M and NAME_F by the holder's sex, rows (PayTime, Age, Rate): the yearly
// premium per 1,000 of waived yearly premium. When the holder is struck (an incidence of
// `incidence` times the table's mortality) in year t, the premiums of years t + 1 .. PayTime
// are waived (an annuity certain); the waiver is paid while the holder is unstruck.
void waiverTable(const Section& s, const QString& name, const Basis& basis, RateTables& tables)
{
    const MortalityTable& m = s.mortality(basis);
    const double loading = s.loading(basis).first;
    const auto [firstAge, lastAge] = s.at("ages", [&] { return parseRange(s.value("ages")); });
    const auto [firstTerm, lastTerm] = s.at("terms", [&] { return parseRange(s.value("terms")); });
    const double incidence = s.at("incidence", [&] { return parseNumber(s.value("incidence")); });
    const double v = 1.0 / (1.0 + basis.interest);
    for (Sex sex : {Male, Female}) {
        RateTable& t = tables.longForm(name + (sex == Male ? QStringLiteral("_M") : QStringLiteral("_F")),
                                       {QStringLiteral("PayTime"), QStringLiteral("Age"), QStringLiteral("Rate")},
                                       {QStringLiteral("INTEGER"), QStringLiteral("INTEGER"), QStringLiteral("REAL")});
        for (int n = firstTerm; n <= lastTerm; ++n) {
            for (int h = firstAge; h <= lastAge; ++h) {
                // Terms running beyond age 105 get no row, which also keeps h + t - 1 inside the
                // table.
                if (h + n > 105)
                    continue;
                double benefit = 0.0, annuity = 0.0, alive = 1.0;
                for (int t = 1; t <= n; ++t) {
                    const double q = std::min(1.0, incidence * m.q[size_t(sex)][size_t(h + t - 1)]);
                    annuity += std::pow(v, t - 1) * alive;
                    const int left = n - t; // premiums of years t + 1 .. n, the first at the end of year t
                    // Closed form of 1 + v + v² ... over `left` payments; it needs v below 1. With
                    // n = 3, a strike in year 1 leaves two premiums worth 1 + v, and one in year 3
                    // leaves none, so a term of one year has rate 0.
                    const double certain = left > 0 ? (1.0 - std::pow(v, left)) / (1.0 - v) : 0.0;
                    benefit += std::pow(v, t) * alive * q * certain;
                    alive *= 1.0 - q;
                }
                // Outside the year loop t means the table again. Dividing by annuity spreads the
                // benefit over the premiums paid while unstruck, and 1 - loading grosses the
                // result up for expenses.
                t.longRows.push_back({n, h, roundTo(1000.0 * benefit / annuity / (1.0 - loading), 2)});
            }
        }
    }
}

// [annuity NAME]: NAME_M and NAME_F, rows by entry age, the payment per 10,000 of single
// premium: YA/YB/YC a year, MA/MB/MC a month, for method one (level, nothing on death), two
// (level, the premium less the payments received on death) and three (as two, the payment
// rising by a tenth of the first after every full ten years). Payments at the start of each
// year (or month) from the entry age to 105.
void annuityTable(const Section& s, const QString& name, const Basis& basis, RateTables& tables)
{
    const MortalityTable& m = s.mortality(basis);
    const double loading = s.loading(basis).second;
    const auto [firstAge, lastAge] = s.at("ages", [&] { return parseRange(s.value("ages")); });
    const double v = 1.0 / (1.0 + basis.interest);
    const double premium = 10000.0;
    // Value of the benefits per unit payment Q for one method and frequency.
    const auto value = [&](const std::array<double, 106>& q, int age, bool refund, bool rising, int perYear, double Q) {
        const double monthlyDiscount = std::pow(v, 1.0 / perYear);
        double total = 0.0, alive = 1.0, received = 0.0;
        for (int y = 1; age + y - 1 <= 105; ++y) {
            const double step = rising ? 1.0 + 0.1 * (y / 10) : 1.0;
            double paidThisYear = 0.0, presentThisYear = 0.0;
            for (int k = 0; k < perYear; ++k) {
                presentThisYear += Q * step * std::pow(monthlyDiscount, k);
                paidThisYear += Q * step;
            }
            total += std::pow(v, y - 1) * alive * presentThisYear;
            // This year's payments count as received before the refund is taken. At a level 4,000
            // a year, death in years 1, 2 and 3 returns 6,000, 2,000 and nothing.
            received += paidThisYear;
            const double qy = q[size_t(age + y - 1)];
            if (refund)
                total += std::pow(v, y) * alive * qy * std::max(0.0, premium - received);
            alive *= 1.0 - qy;
        }
        return total;
    };
    const QStringList columns{QStringLiteral("Age"), QStringLiteral("YA"), QStringLiteral("YB"), QStringLiteral("YC"),
                              QStringLiteral("MA"), QStringLiteral("MB"), QStringLiteral("MC")};
    QStringList types{QStringLiteral("INTEGER")};
    for (int i = 1; i < columns.size(); ++i)
        types << QStringLiteral("REAL");
    for (Sex sex : {Male, Female}) {
        RateTable& t = tables.longForm(name + (sex == Male ? QStringLiteral("_M") : QStringLiteral("_F")), columns, types);
        const auto& q = m.q[size_t(sex)];
        for (int age = firstAge; age <= lastAge; ++age) {
            QVariantList row{age};
            // The nesting sets the column order after Age: yearly for methods 1 to 3, then monthly
            // for the same three.
            for (int perYear : {1, 12}) {
                for (int method = 1; method <= 3; ++method) {
                    // The value is increasing in Q: bisect for the payment that the net premium buys.
                    double low = 0.0, high = premium;
                    // A hundred halvings of 0 .. 10,000 exhaust double precision, so no tolerance
                    // is needed. low moves only to payments whose value stays within the net
                    // premium, and low is what gets stored.
                    for (int i = 0; i < 100; ++i) {
                        const double mid = (low + high) / 2;
                        (value(q, age, method > 1, method == 3, perYear, mid) > premium * (1.0 - loading) ? high : low) = mid;
                    }
                    row << roundTo(low, 2);
                }
            }
            t.longRows.push_back(row);
        }
    }
}

} // namespace

// Sections are built in file order. A missing tables.txt is no error and adds nothing, but one
// that exists has to parse completely.
void buildComputedTables(const QString& sourceDir, const Basis& basis, RateTables& tables)
{
    const QString path = QDir(sourceDir).filePath(QStringLiteral("tables.txt"));
    if (!QFileInfo::exists(path))
        return;
    const SourceFile source = SourceFile::read(path);
    for (const SourceSection& section : source.sections) {
        const Section s{&source, &section};
        const QStringList head = section.name.split(u' ', Qt::SkipEmptyParts);
        if (head.size() != 2)
            source.fail(section.line, QStringLiteral("节标题应写作 [种类 表名]"));
        const QString name = checkedName(s, head[1]);
        try {
            if (head[0] == u"table")
                readCellTable(source, section, name, tables);
            else if (head[0] == u"literal")
                literalTable(s, name, tables);
            else if (head[0] == u"formula")
                formulaTable(s, name, basis, tables);
            else if (head[0] == u"jointlife")
                jointLifeTable(s, name, basis, tables);
            else if (head[0] == u"waiver")
                waiverTable(s, name, basis, tables);
            else if (head[0] == u"annuity")
                annuityTable(s, name, basis, tables);
            else
                source.fail(section.line, QStringLiteral("未知的表种类“%1”：节标题应为 [table 表名]，或 literal、formula、jointlife、waiver、annuity 之一").arg(head[0]));
        } catch (const BookError& e) {
            throw e.at(source.path, section.line);
        }
    }
}

} // namespace ance::bookgen
