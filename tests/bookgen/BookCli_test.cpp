// The product book's commands: products and rates.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace ance::test;

namespace {

// Drives the product book's query commands through runCli and checks the exit code, the JSON
// printed and the error text. SetUp initialises a home below the fixture's own temporary folder,
// and cli() then puts that home in front of the arguments of each query. Successful queries are
// read back as a JSON object, while refused ones are judged by a non-zero code and a fragment of
// the Chinese message.
class BookCli : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no query runs against a home
    // that was not initialised.
    void SetUp() override { ASSERT_EQ(runCli({QStringLiteral("--home"), home(), QStringLiteral("init")}), 0); }
    QString home() const { return folder.file(QStringLiteral("home")); }
    int cli(QStringList args, QJsonObject* json = nullptr, QString* err = nullptr)
    {
        // Each prepend goes to the front, so the value goes in before its flag: {products} becomes
        // {--home, <home>, products}.
        args.prepend(home());
        args.prepend(QStringLiteral("--home"));
        QString out;
        const int code = runCli(args, &out, err);
        // Output that is not a JSON object yields an empty one, so a reused variable keeps nothing
        // from the call before.
        if (json)
            *json = QJsonDocument::fromJson(out.toUtf8()).object();
        return code;
    }
    TempFolder folder;
};

TEST_F(BookCli, ProductsForAnAgeAndSexListOptionsAndRiders)
{
    QJsonObject json;
    ASSERT_EQ(cli({QStringLiteral("products"), QStringLiteral("--age"), QStringLiteral("30"), QStringLiteral("--sex"), QStringLiteral("男")}, &json), 0);
    QStringList found;
    QJsonObject qxlq;
    for (const QJsonValue& p : json.value(QStringLiteral("products")).toArray()) {
        found << p[QStringLiteral("eName")].toString();
        if (p[QStringLiteral("eName")] == QStringLiteral("QXLQ"))
            qxlq = p.toObject();
    }
    EXPECT_TRUE(found.contains(QStringLiteral("HGSG")));
    EXPECT_FALSE(found.contains(QStringLiteral("GASMA")));
    EXPECT_FALSE(found.contains(QStringLiteral("HGYN")));
    EXPECT_EQ(qxlq[QStringLiteral("Name")].toString(), QStringLiteral("千禧理财两全分红"));
    EXPECT_EQ(qxlq[QStringLiteral("SingleBaoE")].toInt(), 1000);
    EXPECT_TRUE(qxlq[QStringLiteral("OptBaoE")].toBool());
    const QJsonArray options = qxlq[QStringLiteral("options")].toArray();
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0][QStringLiteral("Title")].toString(), QStringLiteral("趸缴"));
    // toString() gives an empty string for a JSON number, so this also proves that the link is
    // printed as text with its leading zero.
    EXPECT_EQ(options[0][QStringLiteral("Link")].toString(), QStringLiteral("01"));
    EXPECT_EQ(options[0][QStringLiteral("InsurTime")].toInt(), 7000);
    EXPECT_FALSE(options[0][QStringLiteral("Optional")].toBool());
    EXPECT_EQ(qxlq[QStringLiteral("riders")].toArray().size(), 6);
    EXPECT_EQ(json.value(QStringLiteral("version")).toString(), QStringLiteral("示例费率 2.5% CL2010-13"));
}

TEST_F(BookCli, RatesPrintsARowInColumnOrder)
{
    QJsonObject json;
    ASSERT_EQ(cli({QStringLiteral("rates"), QStringLiteral("FL_QXLQ"), QStringLiteral("--age"), QStringLiteral("30")}, &json), 0);
    const QJsonArray columns = json.value(QStringLiteral("columns")).toArray();
    EXPECT_EQ(columns[0].toString(), QStringLiteral("Age"));
    EXPECT_EQ(columns[1].toString(), QStringLiteral("M01"));
    const QJsonArray rows = json.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), 30);
    EXPECT_GT(rows[0][1].toDouble(), 0.0);
    ASSERT_EQ(cli({QStringLiteral("rates"), QStringLiteral("XJ_AAA"), QStringLiteral("--key"), QStringLiteral("HGSG")}, &json), 0);
    // The row includes its key cell, as the Age row above does, leaving 105 cells beside it.
    EXPECT_EQ(json.value(QStringLiteral("rows")).toArray()[0].toArray().size(), 106);
}

TEST_F(BookCli, BadArgumentsAreRefusedInChinese)
{
    // Each message is only a fragment to look for. A malformed table name and a well-formed but
    // unknown one must give different reasons.
    const struct { QStringList args; const char* message; } cases[] = {
        {{QStringLiteral("rates"), QStringLiteral("FL_QXLQ;DROP")}, "无效"},
        {{QStringLiteral("rates"), QStringLiteral("FL_NONE")}, "没有费率表"},
        {{QStringLiteral("rates"), QStringLiteral("FL_QXLQ"), QStringLiteral("--age"), QStringLiteral("99")}, "没有"},
        {{QStringLiteral("products"), QStringLiteral("--sex"), QStringLiteral("M")}, "性别"},
        {{QStringLiteral("products"), QStringLiteral("--age"), QStringLiteral("abc")}, "年龄"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message from one case cannot satisfy the next.
        QString err;
        EXPECT_NE(cli(c.args, nullptr, &err), 0) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    }
}

} // namespace
