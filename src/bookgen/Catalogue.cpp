/*
 * Turns basis.ini, the mortality tables it names and catalogue.txt into checked in-memory
 * specifications. The basis has to be read first, because a product refers to its mortality
 * tables, loadings, occupation rates and assumptions by name and is rejected when a name is
 * unknown. Each product section goes through readProduct, which checks the keys, then the plain
 * values, then the options, then builds the symbol table, and only after that parses the formulas
 * that use it. Small parsers throw BookError without a position, and their callers add file and
 * line with at(). Links between products, such as the riders of a main product, are checked once
 * the whole catalogue has been read.
 */
#include "Catalogue.h"

#include "SourceFile.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace ance::bookgen {

namespace {

// Reads one table with the header "age,male,female" and one row per age, then derives the unisex
// column. Errors raised inside a row carry no position until the catch below adds it.
MortalityTable readMortality(const QString& path)
{
    MortalityTable table;
    const QStringList lines = readTextFile(path).split(u'\n');
    // trimmed() also drops a trailing carriage return, so files with Windows line ends pass; the
    // rows below get the same treatment.
    if (lines.value(0).trimmed() != u"age,male,female")
        throw BookError(QStringLiteral("表头应为 age,male,female"), path, 1);
    // The age the next non-blank row must have. Rows must therefore start at 0 and rise by one, so
    // a gap, a duplicate or a wrong order fails at the first offending row.
    int expected = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(u',');
        try {
            if (cells.size() != 3)
                throw BookError(QStringLiteral("应有 3 列"));
            const int age = parseInt(cells[0]);
            if (age != expected)
                throw BookError(QStringLiteral("年龄应为 %1").arg(expected));
            // Column 1 goes to q[0] and column 2 to q[1], following the header order.
            for (int s = 0; s < 2; ++s) {
                const double q = parseNumber(cells[1 + s]);
                // Written as a negated range so that NaN, for which both comparisons are false, is
                // rejected too.
                if (!(q > 0.0 && q <= 1.0))
                    throw BookError(QStringLiteral("死亡率应在 (0, 1] 之间"));
                table.q[size_t(s)][size_t(age)] = q;
            }
        } catch (const BookError& e) {
            throw e.at(path, i + 1);
        }
        ++expected;
    }
    // Blank lines don't raise the count, so this catches a table that ends early. It also
    // guarantees that index 105 is filled before the next check reads it.
    if (expected != 106)
        throw BookError(QStringLiteral("应有 0 到 105 岁共 106 行"), path);
    // The last age must end the table with certain death for both sexes; 1 is exactly
    // representable, so comparing with != is sound.
    if (table.q[0][105] != 1.0 || table.q[1][105] != 1.0)
        throw BookError(QStringLiteral("105 岁的死亡率应为 1"), path);
    // Plain average of the two sexes: 0.002 and 0.001 give 0.0015.
    for (size_t age = 0; age < 106; ++age)
        table.q[Unisex][age] = (table.q[Male][age] + table.q[Female][age]) / 2.0;
    return table;
}

// Splits on runs of white space and returns an empty list for blank text, so callers that need a
// fixed number of values check the size themselves.
QVector<double> parseList(const QString& text)
{
    QVector<double> values;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        values << parseNumber(part);
    return values;
}

// Accepts exactly "0" or "1" without trimming; callers that cut the text out of a larger line trim
// it first.
bool parseFlag(const QString& text)
{
    if (text == u"1")
        return true;
    if (text == u"0")
        return false;
    throw BookError(QStringLiteral("“%1”应为 0 或 1").arg(text));
}

// "title | link | PayTime | InsurTime | ages [| name=value ...]"
OptionSpec parseOption(const QString& text, bool optional)
{
    // Empty fields are kept here, so a missing title or link reaches its own check below instead
    // of shifting the later fields.
    const QStringList parts = text.split(u'|');
    if (parts.size() < 5)
        throw BookError(QStringLiteral("选项应写作“名称 | 代码 | 缴费期 | 保险期 | 年龄”"));
    OptionSpec o;
    o.title = parts[0].trimmed();
    o.link = parts[1].trimmed();
    o.payTime = parseInt(parts[2]);
    o.insurTime = parseInt(parts[3]);
    std::tie(o.minAge, o.maxAge) = parseRange(parts[4].trimmed());
    o.optional = optional;
    if (o.title.isEmpty())
        throw BookError(QStringLiteral("选项名称不能为空"));
    if (o.link.isEmpty() || !QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")).match(o.link).hasMatch())
        throw BookError(QStringLiteral("选项代码“%1”只能由字母和数字组成").arg(o.link));
    // Rejects negative codes and 101 to 104, which are neither a number of years nor an age times
    // 100. So 20, 100, 105 and 6000 pass, and termFromCode later turns them into years.
    if (o.payTime < 0 || o.insurTime < 0 || (o.payTime > 100 && o.payTime < 106 && o.payTime != 105)
        || (o.insurTime > 100 && o.insurTime < 106 && o.insurTime != 105))
        throw BookError(QStringLiteral("期限代码应为年数、100、105 或年龄乘以 100"));
    // Fields from the sixth on hold variables, several per field if separated by white space. No
    // blanks may surround "=": "k = 2" splits into three pieces and fails on "k".
    for (int i = 5; i < parts.size(); ++i) {
        for (const QString& pair : parts[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            const int eq = pair.indexOf(u'=');
            // Covers both a missing "=" (-1) and an empty name (0).
            if (eq <= 0)
                throw BookError(QStringLiteral("选项变量应写作 名称=数值：%1").arg(pair));
            o.vars.insert(pair.left(eq), parseNumber(pair.mid(eq + 1)));
        }
    }
    return o;
}

// Every key a product section may use. readProduct rejects others, so a misspelt optional key
// fails instead of silently falling back to its default; a new key must be added here as well as
// read there.
const QStringList kProductKeys = {
    QStringLiteral("name"), QStringLiteral("ages"), QStringLiteral("sexes"), QStringLiteral("unit"),
    QStringLiteral("optbaoe"), QStringLiteral("mortality"), QStringLiteral("loading"), QStringLiteral("kind"),
    QStringLiteral("rule"), QStringLiteral("payrule"), QStringLiteral("rows"), QStringLiteral("maxend"),
    QStringLiteral("death"), QStringLiteral("survival"), QStringLiteral("paying"), QStringLiteral("premium"),
    QStringLiteral("decrement"), QStringLiteral("valid"), QStringLiteral("nocv"), QStringLiteral("paidupdeath"), QStringLiteral("paidupsurvival"),
    QStringLiteral("cost"), QStringLiteral("fl"), QStringLiteral("xj"), QStringLiteral("zb"), QStringLiteral("aaa"),
    QStringLiteral("zbaaa"), QStringLiteral("px"), QStringLiteral("pxcolumn"), QStringLiteral("endvalue"),
    QStringLiteral("occupation"),
    QStringLiteral("xjdecimals"), QStringLiteral("pxdecimals"), QStringLiteral("option"), QStringLiteral("secondary"),
    QStringLiteral("riders"), QStringLiteral("flcolumn"), QStringLiteral("xjwhen"), QStringLiteral("xjbyage"),
    QStringLiteral("xjlong"), QStringLiteral("paidupx"), QStringLiteral("special")};

// Accepted values of "rule". The choice decides which other keys become mandatory; see the checks
// on occupation and special and those at the end of readProduct.
const QStringList kRules = {QStringLiteral("general"), QStringLiteral("renewable"), QStringLiteral("level"),
                            QStringLiteral("jobfee"), QStringLiteral("ajdq"), QStringLiteral("fixed"),
                            QStringLiteral("special")};
const QStringList kPayRules = {QStringLiteral("none"), QStringLiteral("single_or_insure"), QStringLiteral("single_or_5"),
                               QStringLiteral("pay_to_start_title"), QStringLiteral("pay_to_start_link"),
                               QStringLiteral("pay_to_start_aaa")};

// Builds one ProductSpec from a section. The order matters: rows fall back to ages, and formulas
// can be parsed only when every symbol has its slot. The code relies on source.fail not returning,
// since later lines use the values it has just checked.
ProductSpec readProduct(const SourceFile& source, const SourceSection& section, const Basis& basis,
                        const QStringList& defaultRiders)
{
    ProductSpec p;
    const QStringList head = section.name.split(u' ', Qt::SkipEmptyParts);
    if (head.size() != 2 || (head[0] != u"main" && head[0] != u"rider"))
        source.fail(section.line, QStringLiteral("节标题应为 [main 代码] 或 [rider 代码]"));
    p.rider = head[0] == u"rider";
    p.code = head[1];
    p.file = source.path;
    p.line = section.line;
    if (!QRegularExpression(QStringLiteral("^[A-Z][A-Z0-9]{1,9}$")).match(p.code).hasMatch())
        source.fail(section.line, QStringLiteral("险种代码“%1”应为 2 到 10 个大写字母或数字").arg(p.code));

    // Runs before any value is read, so an unknown key is reported ahead of errors in known ones.
    for (const SourceEntry& e : section.entries)
        if (!kProductKeys.contains(e.key))
            source.fail(e.line, QStringLiteral("未知的键“%1”").arg(e.key));

    auto value = [&](const char* key, const QString& fallback = {}) {
        return section.value(QString::fromLatin1(key), source.path, fallback);
    };
    // Line of the key for error messages, or of the section header when the key is absent and a
    // default is in use.
    auto lineOf = [&](const char* key) {
        const SourceEntry* e = section.find(QString::fromLatin1(key));
        return e ? e->line : section.line;
    };
    // An empty value counts as missing, just like an absent key.
    auto required = [&](const char* key) {
        const QString v = value(key);
        if (v.isEmpty())
            source.fail(section.line, QStringLiteral("%1 缺少“%2”").arg(p.code, QString::fromLatin1(key)));
        return v;
    };
    // Runs a parser and places its error at the line of the key. at() leaves an error that already
    // has a file untouched, so a more exact position survives.
    auto guarded = [&](const char* key, auto&& parse) {
        try {
            return parse();
        } catch (const BookError& e) {
            throw e.at(source.path, lineOf(key));
        }
    };

    p.name = required("name");
    std::tie(p.minAge, p.maxAge) = guarded("ages", [&] { return parseRange(required("ages")); });
    // Only these three spellings pass; "FM" is refused, although the contains() calls below would
    // accept it.
    const QString sexes = value("sexes", QStringLiteral("MF"));
    if (sexes != u"MF" && sexes != u"M" && sexes != u"F")
        source.fail(lineOf("sexes"), QStringLiteral("sexes 应为 MF、M 或 F"));
    p.male = sexes.contains(u'M');
    p.female = sexes.contains(u'F');
    p.singleBaoE = guarded("unit", [&] { return parseInt(required("unit")); });
    p.optBaoE = guarded("optbaoe", [&] { return parseFlag(value("optbaoe", QStringLiteral("1"))); });
    p.rule = value("rule", QStringLiteral("general"));
    if (!kRules.contains(p.rule))
        source.fail(lineOf("rule"), QStringLiteral("未知的定价方式“%1”").arg(p.rule));
    p.payRule = value("payrule", QStringLiteral("none"));
    if (!kPayRules.contains(p.payRule))
        source.fail(lineOf("payrule"), QStringLiteral("未知的缴费期规则“%1”").arg(p.payRule));
    p.kind = required("kind");
    // Without the key the product uses table "I", so the basis must define that table unless the
    // product names another.
    p.mortality = value("mortality", QStringLiteral("I"));
    if (!basis.tables.contains(p.mortality))
        source.fail(lineOf("mortality"), QStringLiteral("基础文件中没有生命表“%1”").arg(p.mortality));
    p.loading = required("loading");
    if (!basis.loadings.contains(p.loading))
        source.fail(lineOf("loading"), QStringLiteral("基础文件中没有附加费用率“%1”").arg(p.loading));
    // Without "rows" the range is the entry ages, which is why ages must be parsed before this.
    p.rows = guarded("rows", [&] {
        const QString r = value("rows");
        return r.isEmpty() ? std::pair(p.minAge, p.maxAge) : parseRange(r);
    });
    p.maxEndAge = guarded("maxend", [&] { return parseInt(value("maxend", QStringLiteral("105"))); });
    p.xjDecimals = guarded("xjdecimals", [&] { return parseInt(value("xjdecimals", QStringLiteral("2"))); });
    p.pxDecimals = guarded("pxdecimals", [&] { return parseInt(value("pxdecimals", QStringLiteral("0"))); });

    // parseOption doesn't know the source line, so it is stored after the append for later
    // messages such as the duplicate title check.
    for (const SourceEntry& e : section.all(QStringLiteral("option")))
        try { p.mains << parseOption(e.value, false); p.mains.last().line = e.line; }
        catch (const BookError& err) { throw err.at(source.path, e.line); }
    for (const SourceEntry& e : section.all(QStringLiteral("secondary")))
        try { p.secondaries << parseOption(e.value, true); p.secondaries.last().line = e.line; }
        catch (const BookError& err) { throw err.at(source.path, e.line); }
    if (p.mains.isEmpty())
        source.fail(section.line, QStringLiteral("%1 没有主选项").arg(p.code));
    // Titles must be unique within each list, but a main and a secondary option may share one. The
    // inner loop looks only at earlier entries, so the later duplicate is the one reported.
    for (const QVector<OptionSpec>* list : {&p.mains, &p.secondaries}) {
        for (int i = 0; i < list->size(); ++i)
            for (int j = 0; j < i; ++j)
                if ((*list)[i].title == (*list)[j].title)
                    source.fail((*list)[i].line, QStringLiteral("选项名称“%1”重复").arg((*list)[i].title));
    }

    p.fl = value("fl");
    p.xj = value("xj");
    p.zb = value("zb");
    p.aaa = value("aaa");
    p.zbAaa = value("zbaaa");
    p.px = value("px");
    p.pxColumn = value("pxcolumn");
    p.occupation = value("occupation");
    p.specials = value("special").split(u' ', Qt::SkipEmptyParts);
    if (p.rule == u"special" && p.specials.isEmpty())
        source.fail(section.line, QStringLiteral("%1 的定价方式为 special，缺少“special”").arg(p.code));
    if (!p.occupation.isEmpty() && !basis.occupationRates.contains(p.occupation))
        source.fail(lineOf("occupation"), QStringLiteral("基础文件中没有职业类别费率“%1”").arg(p.occupation));
    // Only main products need their own occupation rates under this rule; a rider with "jobfee"
    // may leave them out.
    if (!p.rider && p.rule == u"jobfee" && p.occupation.isEmpty())
        source.fail(section.line, QStringLiteral("%1 按职业定价，缺少“occupation”").arg(p.code));
    // Riders can't carry riders, so the key has no effect there. For a main product an explicit
    // list replaces the defaults rather than adding to them.
    if (!p.rider)
        p.riders = value("riders").isEmpty() ? defaultRiders
                                             : value("riders").split(u' ', Qt::SkipEmptyParts);
    if (p.riders == QStringList{QStringLiteral("none")})
        p.riders.clear(); // "riders = none": no rider may be added

    // Variable symbols: built-in names, then option variables, then basis assumptions.
    static const char* builtins[] = {"t", "a", "x", "n", "N", "end", "SA", "G", "cum", "R", "q", "age", "male"};
    // Name i gets slot i ("t" is 0, "SA" is 6), so the array order must agree with the slot
    // numbers and hold at least SlotCount names.
    for (int i = 0; i < SlotCount; ++i)
        p.symbols.insert(QString::fromLatin1(builtins[i]), i);
    // A new name takes the current size as its slot, which keeps the slots dense; the first one
    // gets SlotCount. Options using the same name share a slot, and a built-in name keeps the slot
    // it has.
    for (const QVector<OptionSpec>* list : {&p.mains, &p.secondaries})
        for (const OptionSpec& o : *list)
            for (auto it = o.vars.cbegin(); it != o.vars.cend(); ++it)
                if (!p.symbols.contains(it.key()))
                    p.symbols.insert(it.key(), int(p.symbols.size()));
    for (auto it = basis.assumptions.cbegin(); it != basis.assumptions.cend(); ++it)
        if (!p.symbols.contains(it.key()))
            p.symbols.insert(it.key(), int(p.symbols.size()));
    // Sized only now that all symbols are known, one value per slot. Slots without an assumption
    // stay 0; an option variable named like an assumption shares its slot and so finds the
    // assumption's value there.
    p.constants.assign(size_t(p.symbols.size()), 0.0);
    for (auto it = basis.assumptions.cbegin(); it != basis.assumptions.cend(); ++it)
        p.constants[size_t(p.symbols.value(it.key()))] = it.value();

    // Must not be called before the symbol table is complete, because names are resolved while
    // parsing. An absent key passes an empty text on, and the rule checks at the end test the
    // result with isEmpty().
    auto expr = [&](const char* key) {
        return guarded(key, [&] { return Expr::parse(value(key), p.symbols); });
    };
    p.death = expr("death");
    p.survival = expr("survival");
    p.paying = expr("paying");
    p.premium = expr("premium");
    p.decrement = expr("decrement");
    p.valid = expr("valid");
    p.noCashValue = expr("nocv");
    p.paidUpDeath = expr("paidupdeath");
    p.paidUpSurvival = expr("paidupsurvival");
    p.cost = expr("cost");
    p.endValue = expr("endvalue");
    p.xjWhen = expr("xjwhen");
    // The column name already set in ProductSpec stays unless the key gives another.
    if (!value("flcolumn").isEmpty())
        p.flColumn = value("flcolumn");
    p.xjByAge = value("xjbyage");
    p.paidUpByEntryAge = guarded("paidupx", [&] { return parseFlag(value("paidupx", QStringLiteral("0"))); });
    // xjlong = TABLE | WHEN | KEY=EXPR ... | RATE COLUMNS
    for (const SourceEntry& e : section.all(QStringLiteral("xjlong"))) {
        try {
            // Parts are separated by " | ", so a condition may use "||".
            const QStringList parts = e.value.split(QStringLiteral(" | "));
            if (parts.size() != 4)
                throw BookError(QStringLiteral("xjlong 应写作“表名 | 条件 | 键列=公式 … | 费率列”"));
            LongFormSpec form;
            form.table = parts[0].trimmed();
            form.line = e.line;
            form.when = Expr::parse(parts[1].trimmed(), p.symbols);
            // Pairs are split at white space, so a key formula can't contain blanks.
            for (const QString& pair : parts[2].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                const int eq = pair.indexOf(u'=');
                if (eq <= 0)
                    throw BookError(QStringLiteral("键列应写作 列名=公式：%1").arg(pair));
                // Only the first "=" separates name and formula, so "k=x==1" gives column "k" and
                // formula "x==1".
                form.keys.append({pair.left(eq), Expr::parse(pair.mid(eq + 1), p.symbols)});
            }
            form.rateColumns = parts[3].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            for (const QString& c : form.rateColumns)
                if (c != u"MaleRate" && c != u"FemaleRate" && c != u"Rate")
                    throw BookError(QStringLiteral("费率列应为 MaleRate、FemaleRate 或 Rate：%1").arg(c));
            if (form.keys.isEmpty() || form.rateColumns.isEmpty())
                throw BookError(QStringLiteral("xjlong 缺少键列或费率列"));
            p.longForms << form;
        } catch (const BookError& err) {
            throw err.at(source.path, e.line);
        }
    }
    // These checks come last because they depend on the rule together with parsed formulas and
    // table names.
    if ((p.rule == u"renewable" || p.rule == u"level") && p.cost.isEmpty())
        source.fail(section.line, QStringLiteral("%1 缺少“cost”").arg(p.code));
    if (p.rule == u"general" && p.death.isEmpty() && p.survival.isEmpty())
        source.fail(section.line, QStringLiteral("%1 没有给出保险利益（death、survival）").arg(p.code));
    // General products, riders included, and main products priced by occupation need at least one
    // of the two rate tables.
    if ((p.rule == u"general" || (!p.rider && p.rule == u"jobfee")) && p.fl.isEmpty() && p.px.isEmpty())
        source.fail(section.line, QStringLiteral("%1 既无 fl 也无 px 费率表").arg(p.code));
    return p;
}

} // namespace

// Reads the shared assumptions. [basis] with name and interest and at least one mortality table
// are mandatory; the other sections may be absent and then leave their maps or lists empty.
Basis Basis::read(const QString& sourceDir)
{
    const SourceFile source = SourceFile::read(QDir(sourceDir).filePath(QStringLiteral("basis.ini")));
    Basis b;
    b.file = source.path;
    const SourceSection* main = source.section(QStringLiteral("basis"));
    if (!main)
        throw BookError(QStringLiteral("缺少 [basis] 节"), source.path);
    b.name = main->value(QStringLiteral("name"), source.path);
    if (b.name.isEmpty() || b.name.size() > 20)
        source.fail(main->line, QStringLiteral("[basis] 的 name 应为 1 到 20 个字符（版本名称）"));
    // Same purpose as guarded in readProduct, but for an entry already at hand.
    auto at = [&](const SourceEntry& e, auto&& parse) {
        try {
            return parse();
        } catch (const BookError& err) {
            throw err.at(source.path, e.line);
        }
    };
    const SourceEntry* interest = main->find(QStringLiteral("interest"));
    if (!interest)
        source.fail(main->line, QStringLiteral("[basis] 缺少 interest"));
    b.interest = at(*interest, [&] { return parseNumber(interest->value); });
    // The rate is a fraction, not a percentage: 0.025 passes, while 2.5 is refused.
    if (b.interest <= -0.5 || b.interest > 0.2)
        source.fail(interest->line, QStringLiteral("预定利率不合理"));

    if (const SourceSection* m = source.section(QStringLiteral("mortality"))) {
        // The key becomes the name that products give under "mortality"; the value is a path
        // relative to the source directory.
        for (const SourceEntry& e : m->entries)
            b.tables.insert(e.key, readMortality(QDir(sourceDir).filePath(e.value)));
    }
    if (b.tables.isEmpty())
        throw BookError(QStringLiteral("缺少 [mortality] 节"), source.path);
    if (const SourceSection* l = source.section(QStringLiteral("loading"))) {
        for (const SourceEntry& e : l->entries) {
            const QVector<double> v = at(e, [&] { return parseList(e.value); });
            if (v.size() != 2 || v[0] < 0 || v[0] >= 1 || v[1] < 0 || v[1] >= 1)
                source.fail(e.line, QStringLiteral("附加费用率应为两个 [0, 1) 之间的数（期缴 趸缴）"));
            b.loadings.insert(e.key, {v[0], v[1]});
        }
    }
    // Must follow the loading section, because each key here has to name a loading that already
    // exists.
    if (const SourceSection* l = source.section(QStringLiteral("short_term"))) {
        for (const SourceEntry& e : l->entries) {
            const QVector<double> v = at(e, [&] { return parseList(e.value); });
            if (v.size() != 2 || v[0] < 0 || v[0] >= 1 || v[1] < 0 || v[1] >= 1)
                source.fail(e.line, QStringLiteral("短期附加费用率应为两个 [0, 1) 之间的数（期缴 趸缴，每保险年度）"));
            if (!b.loadings.contains(e.key))
                source.fail(e.line, QStringLiteral("基础文件中没有附加费用率“%1”").arg(e.key));
            b.shortTermLoadings.insert(e.key, {v[0], v[1]});
        }
    }
    if (const SourceSection* o = source.section(QStringLiteral("occupation"))) {
        for (const SourceEntry& e : o->entries) {
            const QVector<double> v = at(e, [&] { return parseList(e.value); });
            // The size test comes first so that min_element and max_element never yield the end
            // iterator of an empty list, which must not be dereferenced. It also ensures the copy
            // below fills the array of six exactly.
            if (v.size() != 6 || *std::min_element(v.begin(), v.end()) < 0 || *std::max_element(v.begin(), v.end()) >= 1)
                source.fail(e.line, QStringLiteral("职业类别费率应为 1 到 6 类共六个 [0, 1) 之间的数"));
            std::array<double, 6> rates{};
            std::copy(v.begin(), v.end(), rates.begin());
            b.occupationRates.insert(e.key, rates);
        }
    }
    if (const SourceSection* s = source.section(QStringLiteral("surrender"))) {
        for (const SourceEntry& e : s->entries) {
            const QVector<double> v = at(e, [&] { return parseList(e.value); });
            if (e.key == u"regular")
                b.surrenderRegular = v;
            else if (e.key == u"single")
                b.surrenderSingle = v;
            else
                source.fail(e.line, QStringLiteral("未知的退保费用“%1”").arg(e.key));
        }
    }
    if (const SourceSection* a = source.section(QStringLiteral("assumptions"))) {
        for (const SourceEntry& e : a->entries) {
            // Assumption names become symbols in product formulas, so they must have the form of
            // an identifier.
            if (!QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$")).match(e.key).hasMatch())
                source.fail(e.line, QStringLiteral("假设名称“%1”无效").arg(e.key));
            b.assumptions.insert(e.key, at(e, [&] { return parseNumber(e.value); }));
        }
    }
    return b;
}

// Reads the defaults first, wherever they stand in the file, because products without a rider list
// need them. The other sections are then handled in file order.
Catalogue Catalogue::read(const QString& sourceDir, const Basis& basis)
{
    const SourceFile source = SourceFile::read(QDir(sourceDir).filePath(QStringLiteral("catalogue.txt")));
    Catalogue c;
    QStringList defaultRiders;
    if (const SourceSection* d = source.section(QStringLiteral("defaults"))) {
        defaultRiders = d->value(QStringLiteral("riders"), source.path).split(u' ', Qt::SkipEmptyParts);
        c.tableSpecials = d->value(QStringLiteral("tables"), source.path).split(u' ', Qt::SkipEmptyParts);
        c.tableSpecialsFile = source.path;
        const SourceEntry* tables = d->find(QStringLiteral("tables"));
        // Remembers a position for later messages: the "tables" entry if there is one, otherwise
        // the section header.
        c.tableSpecialsLine = tables ? tables->line : d->line;
    }
    QStringList codes;
    for (const SourceSection& section : source.sections) {
        if (section.name == u"defaults")
            continue;
        if (section.name == u"jobfee") {
            for (const SourceEntry& e : section.entries) {
                const QStringList parts = e.value.split(u'|');
                JobFeeSpec j;
                j.code = e.key;
                try {
                    const QVector<double> f = parseList(parts.value(0));
                    // Throws before parts[1] and parts[2] are touched, so a line with too few
                    // fields never indexes past the list.
                    if (f.size() != 6 || parts.size() != 3)
                        throw BookError(QStringLiteral("职业系数应写作“六个系数 | BBXR | Rate”"));
                    std::copy(f.begin(), f.end(), j.factors.begin());
                    j.byInsured = parseFlag(parts[1].trimmed());
                    j.rate = parseFlag(parts[2].trimmed());
                } catch (const BookError& err) {
                    throw err.at(source.path, e.line);
                }
                c.jobFees << j;
            }
            continue;
        }
        ProductSpec p = readProduct(source, section, basis, defaultRiders);
        // Codes are unique across main products and riders together, so a code alone identifies a
        // product.
        if (codes.contains(p.code))
            source.fail(section.line, QStringLiteral("险种代码“%1”重复").arg(p.code));
        codes << p.code;
        (p.rider ? c.riders : c.mains) << p;
    }
    // Waits until all sections are read, so a main product may name a rider defined further down.
    // Riders taken from the defaults are checked too, and the error points at the main product's
    // header.
    for (const ProductSpec& m : c.mains)
        for (const QString& r : m.riders) {
            bool found = false;
            for (const ProductSpec& rider : c.riders)
                found = found || rider.code == r;
            if (!found)
                source.fail(m.line, QStringLiteral("%1 的附加险“%2”不在目录中").arg(m.code, r));
        }
    return c;
}

// Returns a pointer into jobFees, valid only while that list is unchanged, or null when the code
// has no entry. With duplicates the first one wins.
const JobFeeSpec* Catalogue::jobFee(const QString& code) const
{
    for (const JobFeeSpec& j : jobFees)
        if (j.code == code)
            return &j;
    return nullptr;
}

// Turns a term code into years for a given entry age. At age 30, code 105 gives 75 and code 20
// stays 20; at age 40, code 6000 gives 60 - 40 = 20. The result is zero or negative when the age
// has already reached the end age.
int termFromCode(int code, int age)
{
    // Has to precede the test below, which would otherwise return 100 and 105 as plain numbers of
    // years.
    if (code == 105 || code == 100)
        return code - age;
    if (code < 106)
        return code;
    // Rounds instead of truncating, so a small floating-point error in the division can't cost a
    // year.
    return int(std::lround(code / 100.0 - age));
}

} // namespace ance::bookgen
