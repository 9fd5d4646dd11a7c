// The route lookup: a small city drawn by hand, the cleaning of the shipped data, one real
// question per shipped city and the route command.
#include "support/TestSupport.h"

#include "tools/RouteDb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// 1号线 and 2号线 cross at 丙; 环线 is a loop written with its first stop again at the end
// and meets 2号线 at 己; 孤线 touches nothing; 3号线 and 4号线 each have a 会展中心 with the
// data's bracketed suffix; 5号线 has 乙北, whose name begins with 乙.
RouteNetwork fixtureCity()
{
    return RouteNetwork({cleanRouteLine("1号线", {"甲", "乙", "丙", "丁"}),
                         cleanRouteLine("2号线", {"戊", "丙", "己", "庚"}),
                         cleanRouteLine("环线", {"子", "丑", "己", "寅", "子"}),
                         cleanRouteLine("孤线", {"孤岛", "远方"}),
                         cleanRouteLine("3号线", {"丁", "会展中心(3号线)"}),
                         cleanRouteLine("4号线", {"会展中心(4号线)", "辰"}),
                         cleanRouteLine("5号线", {"乙北", "辰"})});
}

TEST(RouteLookup, FixtureCity)
{
    struct Case {
        QString from, to;
        QStringList direct, changes;
    };
    const QVector<Case> cases = {
        {"甲", "丁", {"1号线"}, {}},                 // direct line
        {" 甲 ", "庚", {}, {"丙"}},                  // one change; fields are trimmed
        {"戊", "寅", {}, {"己"}},                    // change onto a loop
        {"子", "寅", {"环线"}, {}},                  // both on the loop
        {"寅", "子", {"环线"}, {}},                  // and back across the loop's seam
        {"甲", "远方", {}, {}},                      // no connection
        {"甲", "寅", {}, {}},                        // needs two changes: not offered
        {"甲", "甲", {"1号线"}, {}},                 // start equals destination
        {"会展中心", "辰", {"4号线"}, {}},           // a bare name stands for its suffixed stops
        {"丁", "辰", {}, {}},                        // two suffixed stations are not one stop
        {"乙", "辰", {}, {}},                        // 乙 is not 乙北
        {"", "丁", {}, {}},
    };
    const RouteNetwork city = fixtureCity();
    for (const Case& c : cases) {
        const RouteQuery q = city.query(c.from, c.to);
        EXPECT_EQ(q.directLines, c.direct) << c.from.toStdString() << "→" << c.to.toStdString();
        EXPECT_EQ(q.changeStops, c.changes) << c.from.toStdString() << "→" << c.to.toStdString();
    }
    EXPECT_EQ(city.linesThrough("会展中心"), (QStringList{"3号线", "4号线"}));
    EXPECT_EQ(city.linesThrough("丙", "庚"), QStringList{"2号线"});
    EXPECT_EQ(city.line("环线")->passBy(), "子,丑,己,寅");
}

TEST(RouteLookup, ChangeStopListedOnceAtFirstDiscovery)
{
    // Both lines through 甲 reach 丙 and 乙, and both of those lead on to 终.
    const RouteNetwork city({cleanRouteLine("A", {"甲", "乙", "丙"}), cleanRouteLine("B", {"甲", "丙", "乙"}),
                             cleanRouteLine("C", {"丙", "终"}), cleanRouteLine("D", {"乙", "终"})});
    EXPECT_EQ(city.query("甲", "终").changeStops, (QStringList{"乙", "丙"}));
}

TEST(RouteLookup, BadInput)
{
    int field = -1;
    EXPECT_EQ(checkRouteStops("  ", "丁", &field), "出发地不能为空，请重新输入。");
    EXPECT_EQ(field, 0);
    EXPECT_EQ(checkRouteStops("甲", "", &field), "目的地不能为空，请重新输入。");
    EXPECT_EQ(field, 1);
    EXPECT_EQ(checkRouteStops("甲", "丁"), "");
    // The same stop at both ends (blanks aside) is refused; the destination is to be corrected.
    field = -1;
    EXPECT_EQ(checkRouteStops("甲", " 甲 ", &field), "起点和终点相同");
    EXPECT_EQ(field, 1);
    const RouteNetwork city = fixtureCity();
    EXPECT_EQ(city.unknownStop("甲", "北"), "没有线路经过“北”，请检查站名。");
    EXPECT_EQ(city.unknownStop("甲", "乙"), "");
}

TEST(RouteData, ParsingAndBranches)
{
    const QVector<RouteLine> lines = parseRouteCsv("line,stops\n1号线,\"甲,乙,甲\"\n", "t.csv");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].stops, (QStringList{"甲", "乙"}));
    EXPECT_THROW(parseRouteCsv("line,stops\n1号线,\"甲\"\n", "t.csv"), DbError);

    QVector<RouteLine> trunk = {cleanRouteLine("5号线", {"A", "J", "B", "C", "X", "Y"})};
    splitRouteBranch(trunk, {"T", "5号线", "X", "Y", "J"});
    ASSERT_EQ(trunk.size(), 2);
    EXPECT_EQ(trunk[0].stops, (QStringList{"A", "J", "B", "C"}));
    EXPECT_EQ(trunk[1].id, "5号线(J—Y)");
    EXPECT_EQ(trunk[1].stops, (QStringList{"J", "X", "Y"}));
    EXPECT_THROW(splitRouteBranch(trunk, {"T", "5号线", "X", "Y", "J"}), DbError);
}

TEST(RouteData, ShippedCities)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Bus.db");
    RouteDb::create(path, shippedRouteCities());
    RouteDb routes(path);
    EXPECT_EQ(routes.cities(), (QStringList{"上海", "北京", "广州", "深圳"}));
    EXPECT_FALSE(routes.lineTable("杭州"));
    EXPECT_FALSE(routes.query("杭州", "甲", "乙"));

    for (const QString& city : routes.cities()) {
        const RouteNetwork network = routes.network(city);
        for (const RouteLine& line : network.lines())
            EXPECT_EQ(QSet<QString>(line.stops.begin(), line.stops.end()).size(), line.stops.size()) << line.id.toStdString();
    }

    struct Case {
        QString city, from, to, change, direct;
    };
    const QVector<Case> cases = {
        {"北京", "天安门东", "雍和宫", "东单", ""},
        {"北京", "西单", "国贸", "", "1号线"},
        {"上海", "上海火车站", "陆家嘴", "人民广场", ""},
        {"上海", "莘庄", "闵行开发区", "东川路", ""},       // the 5号线 branch is its own line
        {"上海", "航中路", "上海动物园", "龙溪路", ""},     // the 10号线 branch
        {"广州", "广州南站", "珠江新城", "广州火车站", ""},
        {"广州", "天河客运站", "林和西", "体育西路", ""},   // the 3号线 branch
        {"深圳", "罗湖", "深圳北站", "会展中心", ""},
    };
    for (const Case& c : cases) {
        const auto q = routes.query(c.city, c.from, c.to);
        ASSERT_TRUE(q);
        const std::string what = (c.city + ' ' + c.from + "→" + c.to).toStdString();
        if (!c.direct.isEmpty())
            EXPECT_TRUE(q->directLines.contains(c.direct)) << what;
        else
            EXPECT_TRUE(q->directLines.isEmpty()) << what << ' ' << q->directLines.join(',').toStdString();
        if (!c.change.isEmpty()) {
            EXPECT_TRUE(q->changeStops.contains(c.change)) << what << ' ' << q->changeStops.join(',').toStdString();
        } else if (c.direct.isEmpty()) {
            EXPECT_FALSE(q->changeStops.isEmpty()) << what;
        }
    }
    // The last query's results stay in the scratch tables.
    EXPECT_GT(routes.db().scalar("SELECT COUNT(*) FROM TempStation").toInt(), 0);
}

TEST(CliRoute, QueriesAndRefusals)
{
    QString out, err;
    ASSERT_EQ(runCli({"route", "--city", "上海", "--from", "上海火车站", "--to", "陆家嘴"}, &out, &err), 0)
        << err.toStdString();
    const QJsonObject route = QJsonDocument::fromJson(out.toUtf8()).object();
    bool found = false;
    for (const QJsonValue& change : route["changes"].toArray())
        if (change["stop"].toString() == "人民广场") {
            found = true;
            EXPECT_TRUE(change["fromLines"].toArray().contains("1号线"));
            EXPECT_TRUE(change["toLines"].toArray().contains("2号线"));
        }
    EXPECT_TRUE(found) << out.toStdString();

    ASSERT_EQ(runCli({"route", "--city", "Beijing", "--line", "2号线"}, &out, &err), 0) << err.toStdString();
    const QJsonArray stops = QJsonDocument::fromJson(out.toUtf8()).object()["stops"].toArray();
    EXPECT_EQ(stops.first().toString(), "西直门");
    EXPECT_NE(stops.last().toString(), "西直门");

    const QVector<QPair<QStringList, QString>> refusals = {
        {{"--city", "北京", "--from", " ", "--to", "国贸"}, "出发地不能为空"},
        {{"--city", "北京", "--from", "国贸", "--to", ""}, "目的地不能为空"},
        {{"--city", "北京", "--from", "国贸", "--to", "火星"}, "没有线路经过“火星”"},
        {{"--city", "北京", "--from", "国贸", "--to", "国贸"}, "起点和终点相同"},
        {{"--city", "杭州", "--from", "甲", "--to", "乙"}, "没有城市“杭州”"},
        {{"--city", "北京", "--line", "99号线"}, "没有线路“99号线”"},
    };
    for (const auto& [args, message] : refusals) {
        EXPECT_NE(runCli(QStringList{"route"} + args, &out, &err), 0) << args.join(' ').toStdString();
        EXPECT_TRUE(err.contains(message)) << err.toStdString();
    }
}

} // namespace
} // namespace ance::test
