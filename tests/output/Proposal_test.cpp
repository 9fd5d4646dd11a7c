/*
 * Each test builds a proposal from the fixture's input, options and client database, reads the
 * written .docx back as JSON and checks its texts, tables, pictures and layout. A test first
 * changes the fixture's state (settings, memo rows, benefit grids) and then calls generate(),
 * because the document reflects that state at the moment of the call. Tests that expect a failure,
 * or a single memo document, call the generator directly and look at the BuildResult and the
 * target path. Beside the document, two side effects are checked: the progress messages and the
 * number of proposals counted for today.
 */
#include "ProposalFixture.h"

#include "output/Docx.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace ance::test {
namespace {

// An entry that is not a string comes out as an empty string instead of being dropped, so the list
// keeps the length and order of the array and can be compared as a whole.
QStringList strings(const QJsonArray& array)
{
    QStringList out;
    for (const QJsonValue& value : array)
        out << value.toString();
    return out;
}

// A missing "pictures" value reads as 0. A picture used on the cover, on the agent page or as a
// chart counts alike, so the tests tell them apart by the total.
int pictureCount(const QJsonObject& document)
{
    return document.value(QStringLiteral("pictures")).toInt();
}

TEST(BenefitRows, TitleYearsOneToTwentyThenEveryFifthYear)
{
    // rows counts the title row as well; last is the grid row shown at the bottom, which for year
    // rows equals the year.
    struct Case {
        int years;
        int rows;
        int last;
    };
    // With 24 years the title and years 1 to 20 are shown, 21 rows, since year 25 is not reached.
    // With 25 years one more row follows. With 105 years there are 21 rows plus 25, 30 and so on
    // to 105, which is 17 more: 38.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 2, 1}, Case{20, 21, 20}, Case{24, 21, 20}, Case{25, 22, 25},
                          Case{40, 25, 40}, Case{105, 38, 105}}) {
        const QVector<int> rows = benefitRowsShown(c.years);
        EXPECT_EQ(rows.size(), c.rows) << c.years;
        // Row 0 is the title row and stays even when the plan has no years at all.
        EXPECT_EQ(rows.front(), 0);
        EXPECT_EQ(rows.back(), c.last) << c.years;
    }
}

class ProposalTest : public ProposalFixture {};

TEST_F(ProposalTest, CompleteColourProposalHasEveryPageInOrder)
{
    BuildResult result;
    const QJsonObject document = generate(&result);
    EXPECT_EQ(result.outcome, QStringLiteral("成功生成《家庭保障方案》！"));
    // The list is compared whole, so an extra, missing or moved step fails. The photo and the
    // cover picture come last although they stand on early pages: the steps do not run in page
    // order.
    EXPECT_EQ(progress, (QStringList{
                            "准备生成到Word文件...", "打开 Word 程序，建立新文档...", "制作页眉与页脚...", "生成方案书封面...",
                            "制作公司页，输出公司简介...", "制作代理人页，输出代理人简介...", "输出《致客户的信》...",
                            "输出客户资料及方案明细表...", "输出本方案的保险责任表...", "输出保险基本利益演示表...",
                            "输出方案利益简约演示表...", "输出方案演示图表...", "制作底页，输出方案书重要申明...",
                            "输出用户照片...", "绘制封面背景图案..."}));
    const QStringList texts = paragraphTexts(document);
    // Page titles in order; the dividend, universal and unit-linked pages have no year rows.
    QVector<qsizetype> positions;
    // indexOf compares whole paragraphs, so a title inside a longer sentence does not count. A
    // missing title gives -1 and is reported by name in the loop, before the order is judged.
    for (const char* title : {"家庭保障计划书", "敬呈： 张伟 先生", "公司简介", "代理人简介", "致客户的信", "客户资料：", "方案明细：",
                              "保险责任", "保险基本利益演示表", "方案利益简约演示表", "重要申明："}) {
        positions << texts.indexOf(QString::fromUtf8(title));
        EXPECT_GE(positions.back(), 0) << title;
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_FALSE(texts.contains(QStringLiteral("分红保险利益演示表")));
    EXPECT_EQ(document["bookmarks"].toArray(), (QJsonArray{QStringLiteral("代理人")}));
    // Two charts, the photo and the cover picture; the JPEG cover goes in unchanged.
    EXPECT_EQ(pictureCount(document), 4);
    // The cover keeps its JPEG form while the photo and both charts are stored as PNG: 1 + 3 makes
    // the four pictures counted above.
    const QStringList media = strings(document["media"].toArray());
    EXPECT_EQ(media.filter(QStringLiteral(".jpeg")).size(), 1) << media.join(u' ').toStdString();
    EXPECT_EQ(media.filter(QStringLiteral(".png")).size(), 3);
    EXPECT_EQ(todayCount(), 1);
    // Words meant for the agent stay in the program: the client's document names the agent and
    // the insurer, not the software or its product book.
    const QString all = texts.join(u'|');
    for (const char* agentOnly : {"安策", "软件说明", "祝您展业顺利", "软件服务", "产品数据库版本", "测试费率2026", "官方网站"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(agentOnly))) << agentOnly;
    EXPECT_EQ(document["title"].toString(), QStringLiteral("家庭保障方案"));
}

TEST_F(ProposalTest, TablesFollowTheRowFilterAndRepeatTheResponsibilityTitles)
{
    const QJsonObject document = generate();
    // The tables come in document order, and the indexes used below rely on it: 0 members, 1 plan,
    // 2 responsibilities, 3 basic benefits, 4 simple benefits.
    const auto found = tables(document);
    ASSERT_EQ(found.size(), 5);  // members, plan, responsibilities, basic, simple
    for (const QJsonObject& table : found) {
        EXPECT_EQ(table["style"].toString(), "TableList1");
        EXPECT_TRUE(table["bold"].toArray()[0].toArray()[0].toBool());
        // Every table spans the text width.
        double total = 0;
        for (const QJsonValue& width : table["widths"].toArray())
            total += width.toDouble();
        // Widths are in points. The half point of tolerance leaves room for the rounding of the
        // single columns, which would otherwise add up to a false failure.
        EXPECT_NEAR(total, 450, 0.5);
    }
    // Only the responsibility rows are kept whole on a page.
    EXPECT_FALSE(found[1]["cantSplit"].toBool());
    EXPECT_FALSE(found[3]["cantSplit"].toBool());
    for (const QJsonValue& whole : found[2]["rowsCantSplit"].toArray())
        EXPECT_TRUE(whole.toBool());
    // The product names' column is as narrow as its names allow; the descriptions take the rest.
    EXPECT_LT(found[2]["widths"].toArray()[0].toDouble(), 100);

    const QJsonObject plan = found[1];
    // Row 0 holds the titles, row 1 a product and row 2 a subtotal. Column 3 is left-aligned for a
    // product's options but right-aligned for the subtotal label, so that the label stands next to
    // its amount.
    const QJsonArray aligns = plan["aligns"].toArray();
    EXPECT_EQ(aligns[1].toArray()[3].toString(), "left");
    EXPECT_EQ(aligns[1].toArray()[4].toString(), "right");
    EXPECT_EQ(aligns[2].toArray()[3].toString(), "right");  // "小计："
    // The amount in row 3 is bold and that of the product in row 1 is not, which sets sums apart
    // from ordinary rows.
    EXPECT_TRUE(plan["bold"].toArray()[3].toArray()[4].toBool());
    EXPECT_FALSE(plan["bold"].toArray()[1].toArray()[4].toBool());

    const QJsonObject duties = found[2];
    EXPECT_EQ(duties["rows"].toInt(), 14);
    // The input has three columns and the document two: duty and description share the second
    // cell, joined by a slash in the title row and by a line break in the other rows. The last
    // row, 13, repeats the title row.
    const QJsonArray cells = duties["cells"].toArray();
    EXPECT_EQ(cells[0].toArray(), (QJsonArray{QStringLiteral("险种名称"), QStringLiteral("保险责任/保险责任简要描述")}));
    EXPECT_EQ(cells[13].toArray(), cells[0].toArray());
    EXPECT_EQ(cells[12].toArray()[1].toString(), QStringLiteral("身故保险金\n给付保额的12倍"));

    const QJsonObject basic = found[3];
    // A plan of 40 years gives the title, years 1 to 20, then 25, 30, 35 and 40: 25 rows in all.
    EXPECT_EQ(basic["rows"].toInt(), 25);
    const QJsonArray basicCells = basic["cells"].toArray();
    QStringList years;
    for (const QJsonValue& row : basicCells)
        years << row.toArray()[0].toString();
    // Because the title takes index 0, index 20 is year 20, and the five entries from there show
    // the change to steps of five years.
    EXPECT_EQ(years.mid(20), (QStringList{"20", "25", "30", "35", "40"}));
    // Row 21 of the document is year 25, not year 21, so the figure must come from the grid row of
    // that year.
    EXPECT_EQ(basicCells[21].toArray()[4].toString(), QStringLiteral("25004"));
    EXPECT_EQ(basic["aligns"].toArray()[5].toArray()[2].toString(), "right");
    EXPECT_EQ(basic["aligns"].toArray()[0].toArray()[2].toString(), "center");
}

// Width of a cell's text on one line as the Chinese fonts set it: a full em for each Chinese
// character or full-width sign, half an em for anything else.
double textWidth(const QString& text, double sizePt)
{
    double ems = 0;
    // The text is walked by code point, so a surrogate pair counts once. The full-width bracket （
    // is U+FF08 and takes a full em. At 7.5 points "欧阳明月保障" needs 6 x 7.5 = 45 points and
    // "12345678.00" needs 11 x 0.5 x 7.5 = 41.25.
    for (const char32_t c : text.toUcs4())
        ems += (c >= 0x2E80 && c < 0xA000) || (c >= 0xFF00 && c < 0xFF61) ? 1.0 : 0.5;
    return ems * sizePt;
}

// Cells hold numbers and product names whole: no column is narrower than its longest number
// or name at the font of its cell (the columns leave 5 points between their texts).
void expectNothingBreaks(const QJsonObject& table, const QVector<int>& columns, const char* what)
{
    const QJsonArray widths = table["widths"].toArray();
    const QJsonArray cells = table["cells"].toArray();
    const QJsonArray sizes = table["sizes"].toArray();
    // The title row is skipped: column titles may wrap, only names and figures must stay on one
    // line.
    for (int r = 1; r < cells.size(); ++r)
        for (const int c : columns) {
            const QString text = cells[r].toArray()[c].toString();
            const double size = sizes[r].toArray()[c].toDouble();
            if (text.isEmpty())
                continue;
            // A smaller font is a permitted way to make a text fit, but only down to this size;
            // without the floor a table could pass by becoming unreadable.
            EXPECT_GE(size, 7.5) << what;
            // The 5 points between columns are taken off first. "1012345.60" at 9 points is 10 x
            // 0.5 x 9 = 45 wide, so its column must be at least 50.
            EXPECT_GE(widths[c].toDouble() - 5, textWidth(text, size))
                << what << " row " << r << " column " << c << ": " << text.toStdString() << " at " << size << "pt";
        }
}

TEST_F(ProposalTest, NoNumberOrProductNameBreaksInAnyTable)
{
    // Long names and large amounts, a family of four: as many columns as the plans bring.
    input.planDetail.rows = {{"被保险人", "投保人", "险种名称", "险种选项", "保费(元)"},
                             {"欧阳明月", "欧阳明月", "国寿鑫账户两全保险（万能型）", "趸交 保额1000000元", "1000000.00"},
                             {"欧阳明月", "欧阳明月", "附加意外伤害医疗保险", "一年期 200份", "12345.60"},
                             {"", "", "", "小计：", "1012345.60"},
                             {"", "", "", "总计：", "1012345.60"}};
    // The description of 400 characters competes with the long product name for the width, which
    // is the case where the name column could take too much or too little.
    input.responsibility.rows = {{"险种名称", "保险责任", "保险责任简要描述"},
                                 {"国寿鑫账户两全保险（万能型）", "身故保险金", QString(400, QChar(u'保'))},
                                 {"附加意外伤害医疗保险", "医疗保险金", QStringLiteral("给付医疗费用。")}};
    const QStringList basicTitles{"保单周年", "生存给付", "保费累积", "现金价值", "欧阳明月保障", "欧阳明星保障", "欧阳明日保障",
                                  "欧阳明天保障"};
    input.benefits[0] = benefitGrid(105, basicTitles);
    // Row 0 and column 0 keep their titles and years; every other cell gets a figure of 11
    // characters, from 12345679.00 upward, so all seven value columns are under pressure at once.
    for (int r = 1; r < input.benefits[0].rowCount(); ++r)
        for (int c = 1; c < basicTitles.size(); ++c)
            input.benefits[0].rows[r][c] = QStringLiteral("%1.00").arg(12345678 + r);
    // Slot 4 feeds the simple benefit table, as slot 0 feeds the basic one. With nine columns it
    // is the widest table in this test.
    input.benefits[4] = benefitGrid(105, {"保单周年", "生存给付", "保费累积", "现金价值", "累积红利[中]", "万能账户[中]",
                                          "投连账户[中]", "欧阳明月保障", "欧阳明星保障"});
    for (int r = 1; r < input.benefits[4].rowCount(); ++r)
        input.benefits[4].rows[r][3] = QStringLiteral("98765432");
    // The two modes use different table styles, so the widths are checked in both.
    for (const bool colour : {true, false}) {
        options.settings.color = colour;
        const auto found = tables(generate());
        ASSERT_EQ(found.size(), 5);
        expectNothingBreaks(found[0], {0, 1, 2, 3, 4, 5}, "members");
        expectNothingBreaks(found[1], {0, 1, 2, 3, 4}, "plan detail");
        // A long product name wraps in the responsibility table rather than squeeze the text:
        // the responsibilities keep at least two thirds of the width.
        const QJsonArray widths = found[2]["widths"].toArray();
        // The tiny allowance accepts a share of exactly two thirds, which the floating-point
        // division may put just below the limit.
        EXPECT_GE(widths[1].toDouble() / (widths[0].toDouble() + widths[1].toDouble()), 2.0 / 3 - 1e-9);
        expectNothingBreaks(found[3], {0, 1, 2, 3, 4, 5, 6, 7}, "basic");
        expectNothingBreaks(found[4], {0, 1, 2, 3, 4, 5, 6, 7, 8}, "simple");
        // The plan detail keeps its full size when the room allows it; the wide tables go smaller.
        EXPECT_GE(found[1]["sizes"].toArray()[1].toArray()[4].toDouble(), 9);
    }
}

TEST_F(ProposalTest, HeaderFooterAndCoverTexts)
{
    const QJsonObject document = generate();
    EXPECT_EQ(strings(document["header"].toArray()),
              (QStringList{"保险代理人：王五（13800000000）", "制作日期：2026年12月15日", "方案书编号：123456"}));
    EXPECT_EQ(strings(document["footer"].toArray()),
              (QStringList{"重要申明：本计划书所载资料仅供客户理解保险条款所用，各项保险内容均以正式保险合同为准！"}));
    const QJsonObject headerRun = document["headerRuns"].toArray()[0].toObject();
    EXPECT_EQ(headerRun["font"].toString(), QStringLiteral("楷体_GB2312"));
    EXPECT_TRUE(headerRun["bold"].toBool());
    EXPECT_EQ(document["footerRuns"].toArray()[0].toObject()["font"].toString(), QStringLiteral("黑体"));

    const QJsonObject title = paragraphWithText(document, QStringLiteral("家庭保障计划书"));
    const QJsonObject run = title["runs"].toArray()[0].toObject();
    EXPECT_EQ(run["size"].toDouble(), 38);
    EXPECT_TRUE(run["underline"].toBool());
    EXPECT_EQ(title["align"].toString(), "center");
    // The cover picture floats behind the first paragraph.
    const QJsonObject first = document["body"].toArray()[0].toObject();
    // This stops the test before the first anchor is read when the cover has no floating picture.
    ASSERT_EQ(first["anchors"].toArray().size(), 1);
    // Drawing sizes are in EMU, 12700 to the point: 430 x 600 points is 5461000 x 7620000.
    EXPECT_EQ(first["anchors"].toArray()[0].toObject()["cx"].toInt(), 430 * 12700);
    EXPECT_EQ(first["anchors"].toArray()[0].toObject()["cy"].toInt(), 600 * 12700);
}

TEST_F(ProposalTest, HeaderElementsFollowTheirSwitches)
{
    struct Case {
        bool title;
        QString contact;  // empty: 联系方式 off
        bool date;
        bool number;
        QStringList header;
    };
    const QVector<Case> cases = {
        {false, QStringLiteral("联系电话"), false, false, {"王五（010-12345678）"}},
        {true, QString(), false, true, {"保险代理人：王五", "方案书编号：123456"}},
        {false, QStringLiteral("个人网站"), true, false, {"王五", "制作日期：2026年12月15日"}},  // empty field: no brackets
    };
    // Settings stay in the database from one case to the next, so each pass sets all four switches
    // and not just those that differ.
    for (const Case& c : cases) {
        setElement(QStringLiteral("头衔"), c.title);
        // With the contact switched off, the setting still names a field, so the brackets must
        // vanish because of the switch and not because there is nothing to look up.
        setElement(QStringLiteral("联系方式"), !c.contact.isEmpty(), c.contact.isEmpty() ? QStringLiteral("移动电话") : c.contact);
        setElement(QStringLiteral("生成时间"), c.date);
        setElement(QStringLiteral("编号"), c.number);
        const QJsonObject document = generate();
        EXPECT_EQ(strings(document["header"].toArray()), c.header) << c.contact.toStdString();
    }
}

TEST_F(ProposalTest, LetterSignatureShowsTheTitleEvenWhenTheHeaderLeavesItOut)
{
    // The switch governs the header only. The title text is stored all the same, and the letter
    // takes its signature from it.
    setElement(QStringLiteral("头衔"), false, QStringLiteral("高级理财顾问"));
    const QJsonObject document = generate();
    EXPECT_EQ(strings(document["header"].toArray()).value(0), QStringLiteral("王五（13800000000）"));
    const QJsonObject signature = paragraphWithText(document, QStringLiteral("高级理财顾问：王五"));
    EXPECT_EQ(signature["align"].toString(), "right");
    EXPECT_TRUE(signature["runs"].toArray()[0].toObject()["bold"].toBool());
    EXPECT_TRUE(paragraphTexts(document).contains(QStringLiteral("尊敬的 张伟 先生：您好！")));
}

// The letter greets the client once, by name, whether or not the chosen letter text opens
// with a greeting of its own.
TEST_F(ProposalTest, LetterGreetsTheClientOnce)
{
    // The openings cover no greeting, a greeting line, one followed by a blank line, and another
    // form of address, with both kinds of line end.
    for (const char* opening : {"", "尊敬的客户：\r\n", "尊敬的客户，您好！\r\n\r\n", "亲爱的朋友：\n"}) {
        client->exec(QStringLiteral("UPDATE Memo SET Memo=?1 WHERE Style=2"),
                     {QString::fromUtf8(opening) + QStringLiteral("感谢您了解这份计划。\r\n祝您平安！")});
        const QStringList texts = paragraphTexts(generate());
        const qsizetype letter = texts.indexOf(QStringLiteral("致客户的信"));
        const qsizetype data = texts.indexOf(QStringLiteral("客户资料："));
        ASSERT_GE(letter, 0);
        ASSERT_GT(data, letter);
        // Only the paragraphs from the letter's title up to the client data are searched, so texts
        // on other pages cannot add to the greetings found.
        const QStringList page = texts.mid(letter, data - letter);
        const QStringList greetings = page.filter(QRegularExpression(QStringLiteral("^(尊敬的|亲爱的)")));
        EXPECT_EQ(greetings, QStringList{QStringLiteral("尊敬的 张伟 先生：您好！")}) << opening;
        // The paragraph right after the greeting must be the first line of the letter proper: a
        // removed greeting may not leave an empty paragraph behind.
        EXPECT_EQ(page.value(page.indexOf(greetings.value(0)) + 1), QStringLiteral("感谢您了解这份计划。")) << opening;
    }
    // A letter that opens with something else keeps its first line.
    EXPECT_EQ(letterBody(QStringLiteral("尊敬的客户，感谢您抽出宝贵的时间了解这份保障计划，这是一份为您家庭设计的方案。")),
              QStringLiteral("尊敬的客户，感谢您抽出宝贵的时间了解这份保障计划，这是一份为您家庭设计的方案。"));
}

// The shipped letter and the company page as a new installation has them.
TEST_F(ProposalTest, CompanyPageNamesItsTitleOnceAndLabelsItsContacts)
{
    // The fields are matched by position. The sixth, the fax number, is left empty on purpose.
    input.companyFields = {QStringLiteral("中国人寿保险股份有限公司"), QStringLiteral("China Life"), QStringLiteral("北京市西城区"),
                           QStringLiteral("100033"), QStringLiteral("95519"), QString(), QStringLiteral("www.e-chinalife.com")};
    const QStringList texts = paragraphTexts(generate());
    EXPECT_EQ(texts.count(QStringLiteral("公司简介")), 1);
    for (const char* line : {"中国人寿保险股份有限公司", "China Life", "公司地址：北京市西城区", "邮政编码：100033", "客服热线：95519",
                             "公司网址：www.e-chinalife.com"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(line))) << line;
    // An empty field must drop its label too, so the label is searched for as part of any
    // paragraph.
    EXPECT_FALSE(texts.filter(QStringLiteral("传真号码")).size());
}

// The photo stands at the right of the agent page in front of the text, which wraps beside it.
TEST_F(ProposalTest, AgentPhotoNeverCoversText)
{
    input.agentPhoto = solidPicture(300, 300);
    const QJsonObject anchor = paragraphWithText(generate(), QStringLiteral("代理人简介"))["anchors"].toArray()[0].toObject();
    EXPECT_EQ(anchor["behind"].toString(), "0");
    EXPECT_EQ(anchor["wrap"].toString(), "square");
    EXPECT_EQ(anchor["cx"].toInt(), 120 * 12700);
    EXPECT_EQ(anchor["cy"].toInt(), 120 * 12700);  // a square photo stays square
    EXPECT_EQ(anchor["left"].toInt(), 300 * 12700);
}

TEST_F(ProposalTest, BriefStyleWithoutCompanyAgentAndLetterPages)
{
    options.settings.style = kStyleBrief;
    // The photo is switched on for the brief style, yet it must not appear: it belongs to the
    // agent page, which this style leaves out, and so does the bookmark.
    client->exec(QStringLiteral("UPDATE WordOptionPlus SET Brief=1 WHERE Title='照片'"));
    const QJsonObject document = generate();
    EXPECT_FALSE(progress.contains(QStringLiteral("制作代理人页，输出代理人简介...")));
    EXPECT_FALSE(progress.contains(QStringLiteral("输出用户照片...")));
    EXPECT_TRUE(document["bookmarks"].toArray().isEmpty());
    const QStringList texts = paragraphTexts(document);
    for (const char* absent : {"公司简介", "代理人简介", "致客户的信"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(absent))) << absent;
    // Cover picture and the two charts of the brief style (basic, simple); no photo.
    EXPECT_EQ(pictureCount(document), 3);
}

TEST_F(ProposalTest, BlackAndWhiteHasNoPicturesPlainTablesAndAnAutomaticNotice)
{
    options.settings.color = false;
    const QJsonObject document = generate();
    EXPECT_EQ(pictureCount(document), 0);
    for (const QJsonObject& table : tables(document))
        EXPECT_EQ(table["style"].toString(), "TablePlain");
    const QJsonObject notice = paragraphWithText(document, QStringLiteral("重要申明："));
    // "auto" means that no fixed colour is written, unlike the red of the colour mode.
    EXPECT_EQ(notice["runs"].toArray()[0].toObject()["color"].toString(), "auto");
    EXPECT_EQ(notice["runs"].toArray()[0].toObject()["size"].toDouble(), 10);
}

TEST_F(ProposalTest, ColourModePrintsTheFinalNoticeInRed)
{
    const QJsonObject document = generate();
    const QJsonObject notice = paragraphWithText(document, QStringLiteral("重要申明："));
    EXPECT_EQ(notice["runs"].toArray()[0].toObject()["color"].toString(), "FF0000");
}

TEST_F(ProposalTest, DividendPageNeedsYearRowsEvenWhenSwitchedOn)
{
    // Slot 1 feeds the dividend page. The 30 year rows are the only change from the default input,
    // so they alone bring the page in.
    input.benefits[1] = benefitGrid(30, {"保单周年", "保费累积", "现金价值"});
    const QJsonObject document = generate();
    EXPECT_TRUE(paragraphTexts(document).contains(QStringLiteral("分红保险利益演示表")));
    EXPECT_TRUE(progress.contains(QStringLiteral("输出分红保险利益演示表...")));
    // The dividend table has no chart picture here; the page is still made.
    EXPECT_EQ(pictureCount(document), 4);
}

TEST_F(ProposalTest, MemosFallBackToTheMostUsedAndAreCounted)
{
    // The new company text has the highest count, 5, and the setting names a text that does not
    // exist, so the choice must fall on this one.
    client->exec(QStringLiteral("INSERT INTO Memo VALUES (20000001, 0, '常用简介', '常用的公司简介文字', 5)"));
    setElement(QStringLiteral("公司简介"), true, QStringLiteral("已删除的简介"));
    const QJsonObject document = generate();
    const QStringList texts = paragraphTexts(document);
    EXPECT_TRUE(texts.contains(QStringLiteral("常用简介")));
    EXPECT_TRUE(texts.contains(QStringLiteral("常用的公司简介文字")));
    // Using a memo raises its count by one, here from 5 to 6. The company text passed over stays
    // at 0, while the agent and letter texts that went into the document go to 1.
    EXPECT_EQ(client->scalar(QStringLiteral("SELECT Count FROM Memo WHERE ID=20000001")).toInt(), 6);
    EXPECT_EQ(client->scalar(QStringLiteral("SELECT Count FROM Memo WHERE ID=10000001")).toInt(), 0);
    EXPECT_EQ(client->scalar(QStringLiteral("SELECT Count FROM Memo WHERE ID=10000002")).toInt(), 1);
    EXPECT_EQ(client->scalar(QStringLiteral("SELECT Count FROM Memo WHERE ID=10000003")).toInt(), 1);
}

TEST_F(ProposalTest, NoMemoOfAKindFailsAfterCounting)
{
    client->exec(QStringLiteral("DELETE FROM Memo WHERE Style=1"));
    const QString target = folder.file(QStringLiteral("out/方案书.docx"));
    // The missing agent text is found only after the proposal has been counted, so today's count
    // is 1 although no file is written.
    const BuildResult result = GenerateProposal(*client, input, options, target);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.outcome, QStringLiteral("生成《家庭保障方案》没有成功，请重新生成。"));
    EXPECT_EQ(result.error, QStringLiteral("数据库中没有用户简介。"));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(todayCount(), 1);
}

TEST_F(ProposalTest, UnwritableFolderFailsAndLeavesNoFile)
{
    // A file stands where the output folder should be: nothing can be written there.
    const QString out = folder.file(QStringLiteral("out"));
    QFile blocker(out);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = out + QStringLiteral("/方案书.docx");
    const BuildResult result = GenerateProposal(*client, input, options, target);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.outcome, QStringLiteral("生成《家庭保障方案》没有成功，请重新生成。"));
    // Only the start of the message is compared, as the rest may differ with the path.
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("无法写入文件"))) << result.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(todayCount(), 1);
}

TEST_F(ProposalTest, BrokenPicturesAreLeftOut)
{
    QFile broken(folder.file(QStringLiteral("BackGround/坏图.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    EXPECT_TRUE(readDocumentPicture(broken.fileName()).isNull());
    EXPECT_TRUE(readDocumentPicture(folder.file(QStringLiteral("missing.jpg"))).isNull());
    EXPECT_FALSE(readDocumentPicture(folder.file(QStringLiteral("BackGround/花.jpg"))).isNull());
    setElement(QStringLiteral("封面图案"), true, QStringLiteral("坏图.jpg"));
    // Three pictures remain, the photo and the two charts: a cover that cannot be read is left out
    // and the proposal is still made.
    EXPECT_EQ(pictureCount(generate()), 3);
    // A name that leads out of the picture folder has the same result as a broken picture.
    setElement(QStringLiteral("封面图案"), true, QStringLiteral("../client.db"));
    EXPECT_EQ(pictureCount(generate()), 3);
}

TEST_F(ProposalTest, MemoDocumentsUseTheEditorText)
{
    struct Case {
        const char* mode;
        const char* firstLine;
        bool bookmark;
        int pictures;
    };
    for (const Case& c : {Case{"公司简介", "中国人寿保险股份有限公司", false, 0}, Case{"用户简介", "用户姓名：王五", true, 1},
                          Case{"致客户信", "尊敬的 张伟 先生：您好！", false, 0}}) {
        const QString mode = QString::fromUtf8(c.mode);
        const QString target = folder.file(mode + QStringLiteral(".docx"));
        // The messages pile up over the loop, so they are cleared for the comparison with this
        // document's two steps.
        progress.clear();
        // The text is passed in directly and no database is handed over, so unsaved words from the
        // editor are printed as they stand.
        const BuildResult result = GenerateMemoDocument(mode, QStringLiteral("未保存的文字"), input, options, target);
        ASSERT_TRUE(result.ok) << c.mode;
        EXPECT_EQ(result.outcome, QStringLiteral("成功生成《") + mode + QStringLiteral("》！"));
        EXPECT_EQ(progress, (QStringList{QStringLiteral("打开 Word 程序，建立新文档..."), QStringLiteral("输出") + mode + QStringLiteral("...")}));
        const QJsonObject document = readDocx(target);
        const QStringList texts = paragraphTexts(document);
        EXPECT_EQ(texts.value(0), mode);
        EXPECT_EQ(texts.value(1), QString::fromUtf8(c.firstLine)) << c.mode;
        EXPECT_TRUE(texts.contains(QStringLiteral("未保存的文字")));
        EXPECT_EQ(!document["bookmarks"].toArray().isEmpty(), c.bookmark) << c.mode;
        EXPECT_EQ(pictureCount(document), c.pictures) << c.mode;
    }
    EXPECT_EQ(todayCount(), 0);  // memo documents are not proposals
}


// The Word file and the PDF of one proposal count once together, in either order; the same
// format again, or another plan's figures, count again.
TEST_F(ProposalTest, WordAndPdfOfOneProposalCountOnce)
{
    // Each call builds on the count left by the ones before, so the order of the expectations
    // below is part of the test.
    auto make = [this](bool pdf) {
        options.forPdf = pdf;
        generate();
        return todayCount();
    };
    EXPECT_EQ(make(false), 1);
    EXPECT_EQ(make(true), 1);   // the PDF of the same proposal
    // The first Word file and PDF already form a pair, so a further PDF opens a second count, and
    // the Word file after it joins that one.
    EXPECT_EQ(make(true), 2);   // another PDF: another copy handed out
    EXPECT_EQ(make(false), 2);  // its Word file
    // Only the last cell of the plan, its closing amount, gets one more digit; the names and the
    // family stay the same.
    input.planDetail.rows.back().back() += QStringLiteral("0");  // changed figures: a new proposal
    EXPECT_EQ(make(true), 3);
    EXPECT_EQ(make(false), 3);
}

} // namespace
} // namespace ance::test
