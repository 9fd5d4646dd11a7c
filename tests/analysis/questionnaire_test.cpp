/*
 * Takes questionnaire answers through scoring, ranking of needs, choice of portfolios and
 * generation of policies, first on plain values, then on the database and last through the command
 * line. Scores are indexed from 0 but needs and portfolios are numbered from 1, and the kind of
 * questionnaire decides which questions count. The stored-answer tests need ensurePersonRows
 * before saving or loading, since answers live in a row per adult. The command-line tests build a
 * data folder in SetUp and judge exit codes, JSON output, error texts and the databases left
 * behind.
 */
#include "AnalystFixture.h"

#include "analysis/OfferedAnalysis.h"
#include "analysis/Questionnaire.h"
#include "core/Ini.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ance::test {
namespace {

// Answers of a family respondent with every shown question answered.
QuestionnaireAnswers answered(int kind)
{
    // Questions and pairs that the kind does not show keep their unanswered state, so a test that
    // switches the kind afterwards meets gaps on purpose.
    QuestionnaireAnswers a;
    a.kind = kind;
    for (const DropQuestion& q : dropQuestions())
        if (dropQuestionShown(q.tag, kind))
            a.setDrop(q.tag, 1);
    for (int pair = 1; pair <= kPairCount; ++pair)
        if (pairShown(pair, kind))
            a.setPair(pair, 1);
    // Three items, the number step 4 demands, picked so that no follow-up question is shown and
    // the set is complete as it stands.
    a.choice(QStringLiteral("P22")) = QStringList{"理财/投资", "保值/储蓄", "避税"};
    return a;
}

TEST(RiskRanking, ExchangeSortOnTheScores)
{
    // Equal scores stay put, but a swap can carry a need behind its equals. With 0, 0, 0, 0, 3
    // need 5 trades places with need 1, which ends last, behind 2, 3 and 4 that score the same. A
    // stable sort would give 5, 1, 2, 3, 4 and fail here.
    const struct {
        std::array<int, 5> scores;
        QVector<int> ranked;
    } cases[] = {
        {{1, 1, 2, 0, 0}, {3, 2, 1, 4, 5}},  // not 3, 1, 2: the swap moves need 1 behind need 2
        {{0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}},
        {{0, 0, 0, 0, 3}, {5, 2, 3, 4, 1}},
        {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
        {{2, 2, 2, 2, 2}, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rankRiskNeeds(c.scores), c.ranked) << c.scores[0] << c.scores[1] << c.scores[2] << c.scores[3] << c.scores[4];
}

TEST(RiskRanking, ScoresFromTheAnswers)
{
    QuestionnaireAnswers a = answered(kKindFamily);
    // Each item adds one point: 意外保障 to need 1, 子女保险 to need 5 and 避税 to need 3. The second point
    // of need 5 comes from question 八.
    a.choice(QStringLiteral("P22")) = QStringList{"意外保障", "子女保险", "避税"};
    EXPECT_EQ(riskScores(a), (std::array<int, 5>{1, 0, 1, 0, 2}));  // 八 answered "高等教育"

    // 一, 二, 三 all index 0; parents' and own health summing to 4; 四 only counts for the single kind.
    a.setDrop(QStringLiteral("P01"), 0);
    a.setDrop(QStringLiteral("P02"), 0);
    a.setDrop(QStringLiteral("P03"), 0);
    a.setDrop(QStringLiteral("P04"), 2);
    a.setDrop(QStringLiteral("P05"), 1);
    a.setDrop(QStringLiteral("P06"), 1);
    a.setDrop(QStringLiteral("P07"), 0);
    a.setDrop(QStringLiteral("P08"), 0);
    // Need 1 gains a point from the three zero answers and need 2 one from the health sum 2 + 1 +
    // 1 = 4. Need 5 drops to 1 because P08 no longer adds to it.
    EXPECT_EQ(riskScores(a), (std::array<int, 5>{2, 1, 1, 0, 1}));
    a.setDrop(QStringLiteral("P06"), 0);  // sum 3 is not above 3
    EXPECT_EQ(riskScores(a)[1], 0);

    a.kind = kKindSingle;
    // P07 is now counted and its answer 0 lifts need 3 from 1 to 2. The children's item in P22
    // still scores for need 5 here; the need is left out only when portfolios are chosen.
    EXPECT_EQ(riskScores(a), (std::array<int, 5>{2, 0, 2, 0, 1}));
    a.choice(QStringLiteral("P22")) = QStringList{"健康保险", "养老保险", "保值/储蓄"};
    // Swapping the 2 to the front gives the order 3, 2, 1, 4, 5, and the first three are proposed.
    // Need 4 also scores 1 but falls outside them.
    EXPECT_EQ(proposedRiskNeeds(a), (QVector<int>{3, 2, 1}));  // scores 1, 1, 2, 1, 0
}

TEST(PortfolioChoice, NeedsMapToPortfoliosByTheViewpoints)
{
    // Each character of pairs answers one viewpoint pair, counted from 1. Need 1 looks at pair 1:
    // left gives portfolio 1, right gives 2. For need 3 with pair 5 left, age decides: 30 still
    // gives portfolio 5 and 31 gives 6. In the last row needs 2 and 4 both lead to portfolio 5,
    // which is listed once, and the result is ascending although the needs are not.
    const struct {
        QVector<int> needs;
        QString pairs;  // '0' left, '1' right
        int age;
        QVector<int> portfolios;
    } cases[] = {
        {{1}, "0111111111", 35, {1}},
        {{1}, "1111111111", 35, {2}},
        {{2}, "0000111111", 35, {3}},
        {{2}, "1001111111", 35, {4}},
        {{2}, "0101111111", 35, {5}},
        {{3}, "1111111111", 25, {7}},
        {{3}, "1111011111", 30, {5}},
        {{3}, "1111011111", 31, {6}},
        {{4}, "1111100111", 35, {6}},
        {{4}, "1111010111", 35, {5}},
        {{4}, "1111110111", 35, {7}},
        {{5}, "1011110011", 35, {8}},   // pair 7 and pair 2 left: 英才少儿
        {{5}, "1111110011", 35, {9}},
        {{5}, "1111110111", 35, {5}},
        {{5}, "0111111111", 35, {1}},   // pair 7 right: the term or whole-life cover
        {{5}, "1111111111", 35, {2}},
        {{5, 4, 1}, "0111101111", 35, {1, 6}},  // in the fixed order, each once
        {{3, 4, 2, 1}, "1100011111", 40, {2, 5, 6}},
    };
    for (const auto& c : cases) {
        // Only the pairs and the kind matter to these rows; the text replaces all ten pair answers
        // at once.
        QuestionnaireAnswers a = answered(kKindFamily);
        a.pairs = c.pairs;
        EXPECT_EQ(choosePortfolios(c.needs, a, c.age), c.portfolios) << c.pairs.toStdString();
    }
}

TEST(PortfolioChoice, TheSingleKindSkipsOnlyTheChildrensNeed)
{
    QuestionnaireAnswers a = answered(kKindSingle);
    a.pairs = QStringLiteral("0001111111");
    // Need 5 adds nothing, pair 1 left gives portfolio 1 for need 1, and pairs 2 and 3 left with
    // pair 4 right give portfolio 4 for need 2.
    EXPECT_EQ(choosePortfolios({5, 1, 2}, a, 35), (QVector<int>{1, 4}));
    EXPECT_TRUE(choosePortfolios({5}, a, 35).isEmpty());
}

TEST(Validation, EachStepRefusesWhatIsMissing)
{
    // Default answers have no kind yet, which is what step 0 refuses.
    QuestionnaireAnswers a;
    EXPECT_EQ(checkStep(0, a)->message, QStringLiteral("请选择合适的问卷类型。"));
    EXPECT_EQ(checkStep(0, a)->control, QStringLiteral("kind"));

    a = answered(kKindSingle);
    // checkStep returns an empty optional when the step is complete, so false means accepted.
    for (int step = 0; step <= 4; ++step)
        EXPECT_FALSE(checkStep(step, a)) << step;

    // 八 is not shown for the single kind; 四 is.
    a.setDrop(QStringLiteral("P08"), -1);
    EXPECT_FALSE(checkStep(1, a));
    a.setDrop(QStringLiteral("P07"), -1);
    EXPECT_EQ(checkStep(1, a)->control, QStringLiteral("P07"));
    EXPECT_EQ(checkStep(1, a)->message, QStringLiteral("请选择合适的答案。"));
    // P07 and P08 are both unanswered now. The family kind hides P07, so the complaint moves to
    // P08.
    a.kind = kKindFamily;
    EXPECT_EQ(checkStep(1, a)->control, QStringLiteral("P08"));

    // Pairs 7 and 8 only for the family kind.
    a = answered(kKindSingle);
    a.setPair(7, -1);
    EXPECT_FALSE(checkStep(3, a));
    // Pair 8 was never set for the single kind either, so this also shows that the first gap in
    // order is the one reported.
    a.kind = kKindFamily;
    EXPECT_EQ(checkStep(3, a)->control, QStringLiteral("pair7"));
    EXPECT_EQ(checkStep(3, a)->message, QStringLiteral("请选择合适的答案，不能留空。"));
    // Pair 3 belongs to step 2 and pair 7 to step 3; each step reports only its own pairs.
    a.setPair(3, -1);
    EXPECT_EQ(checkStep(2, a)->control, QStringLiteral("pair3"));

    // Step 4: three in 十三, then the shown follow-ups in screen order.
    a = answered(kKindFamily);
    a.choice(QStringLiteral("P22")) = QStringList{"意外保障", "养老保险"};
    EXPECT_EQ(checkStep(4, a)->control, QStringLiteral("P22"));
    EXPECT_EQ(checkStep(4, a)->message, QStringLiteral("请选择三个合适的答案。"));
    // The third item completes P22 and the check moves on to the follow-ups: P23 for 意外保障, P15 for
    // 养老保险, then P24 for 健康保险. The order is not the order of the tags.
    a.choice(QStringLiteral("P22")) << QStringLiteral("健康保险");
    EXPECT_EQ(checkStep(4, a)->control, QStringLiteral("P23"));
    a.choice(QStringLiteral("P23")) = QStringList{"意外身故保险金", "意外伤残保险金", "意外伤害的医疗"};
    EXPECT_EQ(checkStep(4, a)->control, QStringLiteral("P15"));
    EXPECT_EQ(checkStep(4, a)->message, QStringLiteral("请选择合适的答案。"));
    // Index 0 is a real answer; only -1 counts as unanswered.
    a.setDrop(QStringLiteral("P15"), 0);
    EXPECT_EQ(checkStep(4, a)->control, QStringLiteral("P24"));
    a.choice(QStringLiteral("P24")) = QStringList{"重大疾病保险", "住院医疗保险", "住院补贴保险"};
    EXPECT_FALSE(checkStep(4, a));  // 十七 hidden: 子女保险 not chosen

    EXPECT_EQ(checkNeedsSelected({})->message, QStringLiteral("请选择至少一个保险需求。"));
    EXPECT_FALSE(checkNeedsSelected({2}));
    EXPECT_EQ(checkPortfoliosSelected({})->message, QStringLiteral("请选择至少一个保险组合。"));
}

TEST(Validation, FollowUpsFollowTheChoiceOfThirteen)
{
    QuestionnaireAnswers a;
    a.choice(QStringLiteral("P22")) = QStringList{"意外保障", "健康保险", "子女保险"};
    for (const char* tag : {"P22", "P23", "P24", "P25"})
        EXPECT_TRUE(a.followUpShown(QString::fromLatin1(tag))) << tag;
    EXPECT_FALSE(a.followUpShown(QStringLiteral("P15")));
    // The follow-ups are worked out from the current content of P22, so removing an item hides its
    // question at once.
    a.choice(QStringLiteral("P22")).removeAll(QStringLiteral("健康保险"));
    EXPECT_FALSE(a.followUpShown(QStringLiteral("P24")));
    a.choice(QStringLiteral("P22")) << QStringLiteral("养老保险");
    EXPECT_TRUE(a.followUpShown(QStringLiteral("P15")));
}

class StoredAnswersTest : public AnalystFixture {};

TEST_F(StoredAnswersTest, RowsForAdultsAnswersRoundTrip)
{
    makeFamily();
    const int man = addMember(QStringLiteral("张伟"), true, 35);
    // Exactly 18 counts as an adult and gets a row; the 17-year-old below does not.
    const int eighteen = addMember(QStringLiteral("张丽"), false, 18);
    const int child = addMember(QStringLiteral("张小"), true, 17);
    ensurePersonRows(*analysis, plan);
    ensurePersonRows(*analysis, plan);  // once only
    EXPECT_EQ(analysis->scalar(QStringLiteral("SELECT COUNT(*) FROM Person")).toInt(), 2);
    // A new row holds ten spaces, one per pair, meaning that none is answered.
    EXPECT_EQ(analysis->scalar(QStringLiteral("SELECT P21 FROM Person WHERE ID=?1"), {man}).toString(), QString(10, u' '));
    EXPECT_EQ(analysis->scalar(QStringLiteral("SELECT FID FROM Person WHERE ID=?1"), {eighteen}).toInt(), plan.family.id);

    const std::optional<QuestionnaireAnswers> fresh = loadAnswers(*analysis, man);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->kind, kKindNone);
    EXPECT_EQ(fresh->drop(QStringLiteral("P01")), -1);

    QuestionnaireAnswers a = answered(kKindFamily);
    a.setDrop(QStringLiteral("P15"), 1);
    // A gap in the middle must survive as a space in its position, since a pair is identified only
    // by its place in the text.
    a.setPair(4, -1);
    a.choice(QStringLiteral("P22")) = QStringList{"子女保险", "意外保障", "避税"};
    a.choice(QStringLiteral("P25")) = QStringList{"子女养老", "子女教育费用", "子女婚嫁金"};
    ASSERT_TRUE(saveAnswers(*analysis, man, a));
    EXPECT_EQ(analysis->scalar(QStringLiteral("SELECT P21 FROM Person WHERE ID=?1"), {man}).toString(),
              QStringLiteral("111 111111"));
    // Items are stored in the order chosen, each followed by a percent sign, the last one
    // included.
    EXPECT_EQ(analysis->scalar(QStringLiteral("SELECT P22 FROM Person WHERE ID=?1"), {man}).toString(),
              QStringLiteral("子女保险%意外保障%避税%"));
    EXPECT_EQ(analysis->scalar(QStringLiteral("SELECT P16 FROM Person WHERE ID=?1"), {man}).toInt(), 1);
    const std::optional<QuestionnaireAnswers> back = loadAnswers(*analysis, man);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, a.kind);
    // The hidden question P07 was never answered, so this comparison also proves that -1 comes
    // back as -1.
    EXPECT_EQ(back->drops, a.drops);
    EXPECT_EQ(back->pairs, a.pairs);
    EXPECT_EQ(back->chosen, a.chosen);

    // The minor has no row: nothing saved, nothing loaded.
    EXPECT_FALSE(saveAnswers(*analysis, child, a));
    EXPECT_FALSE(loadAnswers(*analysis, child));
}

TEST_F(StoredAnswersTest, StoredTextsAreReadLeniently)
{
    makeFamily();
    const int man = addMember(QStringLiteral("张伟"), true, 35);
    ensurePersonRows(*analysis, plan);
    // Short and foreign pair texts, unknown items, an answer index out of range, an odd kind.
    analysis->exec(QStringLiteral("UPDATE Person SET P21='01x', P22='避税%未知%意外保障', P01=5, P02=1, P16=7 WHERE ID=?1"),
                   {man});
    const QuestionnaireAnswers a = *loadAnswers(*analysis, man);
    // The two valid characters stay, the x becomes a space and the text is filled up to ten.
    EXPECT_EQ(a.pairs, QStringLiteral("01        "));
    EXPECT_EQ(a.choice(QStringLiteral("P22")), (QStringList{"避税", "意外保障"}));
    EXPECT_EQ(a.drop(QStringLiteral("P01")), -1);
    EXPECT_EQ(a.drop(QStringLiteral("P02")), 1);
    EXPECT_EQ(a.kind, kKindNone);
}

TEST_F(StoredAnswersTest, ChildPortfoliosInsureTheLastMinor)
{
    makeFamily();
    const int father = addMember(QStringLiteral("张伟"), true, 35);
    const int mother = addMember(QStringLiteral("李娜"), false, 33);
    addMember(QStringLiteral("张大"), true, 10);
    // Added after the ten-year-old, which makes this child the last minor in the family's list.
    const int youngest = addMember(QStringLiteral("张小"), false, 4);
    // Family kind, children's need, pair 7 and pair 2 left: 英才少儿 for the last minor.
    QuestionnaireAnswers a = answered(kKindFamily);
    a.pairs = QStringLiteral("1011110111");
    // Pair 1 right gives portfolio 2 for need 1; pairs 7 and 2 left give portfolio 8 for need 5.
    const QVector<int> portfolios = choosePortfolios({5, 1}, a, 35);
    ASSERT_EQ(portfolios, (QVector<int>{2, 8}));
    // The third argument is the respondent, who is insured by the ordinary portfolios; the fourth
    // is the holder of every policy. Two different people are passed so that a mix-up would show.
    const QVector<PortfolioRequest> requests = portfolioRequests(portfolios, plan, father, mother);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].name, QStringLiteral("康宁终身"));
    EXPECT_EQ(requests[0].insuredId, father);
    EXPECT_EQ(requests[1].name, QStringLiteral("英才少儿"));
    EXPECT_EQ(requests[1].insuredId, youngest);
    EXPECT_EQ(requests[1].holderId, mother);

    // The requests need only the family, but addPortfolios adds nothing without an open plan.
    makePlan();
    addPortfolios(*analysis, *session, requests);
    ASSERT_EQ(plan.policyCount, 2);
    EXPECT_TRUE(plan.setAside.isEmpty());
    QStringList insured;
    for (int i = 1; i <= plan.policyCount; ++i)
        insured << plan.policies[i].productCode + u'@' + plan.personById(plan.policies[i].insuredId)->name;
    insured.sort();
    EXPECT_EQ(insured, (QStringList{"KNZS@张伟", "YNGC@张小"}));
}

TEST_F(StoredAnswersTest, ChildPortfolioWithoutMinorsInsuresTheRespondent)
{
    makeFamily();
    const int father = addMember(QStringLiteral("张伟"), true, 35);
    // Portfolio 9 is meant for a child. With no minor in the family the respondent takes the
    // child's place and the request is not dropped.
    const QVector<PortfolioRequest> requests = portfolioRequests({9}, plan, father, father);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].insuredId, father);
}

TEST(QuickSelection, GridRowsAndVariants)
{
    const QVector<QuickPlanCell> cells = quickPlanCells();
    ASSERT_EQ(cells.size(), 23);
    EXPECT_EQ(quickPlanDescription(QStringLiteral("呵护未来B")),
              QStringLiteral("计划B(注重单纯的保障)：高额保障，房贷无忧；关爱女性，特定保障。"));
    // A name that matches no quick plan gets an empty description, not an error.
    EXPECT_TRUE(quickPlanDescription(QStringLiteral("Name")).isEmpty());

    // Insureds in rows 0, 1 and 3 take the variants 1, 2 and 4.
    const QVector<QuickPlanRow> rows = {{11, 11}, {12, 11}, {0, 0}, {14, 12}};
    EXPECT_EQ(firstRowWithoutHolder(rows), -1);
    const QVector<PortfolioRequest> requests = quickPlanRequests(QStringLiteral("幸福家庭A"), rows);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].variant, 1);
    EXPECT_EQ(requests[1].variant, 2);
    EXPECT_EQ(requests[2].variant, 4);
    EXPECT_EQ(requests[2].insuredId, 14);
    EXPECT_EQ(requests[2].holderId, 12);
    // Row 0 has no insured and so needs no holder. Rows 1 and 2 both lack one, and the first of
    // them is returned.
    EXPECT_EQ(firstRowWithoutHolder({{0, 0}, {12, 0}, {13, 0}}), 1);
}


// The command line on a started data folder holding an analysis database.
class QuestionnaireCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be set before the first call of cli, which puts it into the arguments.
        home = folder.file(QStringLiteral("home"));
        // Creates the data folder with its databases; loading the family afterwards depends on it.
        ASSERT_EQ(cli({QStringLiteral("init")}), 0);
        ASSERT_TRUE(QFile::exists(home + QStringLiteral("/Analyst.dll")));
        // Two adults and two minors, with one plan of one policy. Later tests rely on these
        // numbers: one row in Main, one in Project, and the five-year-old as the last minor.
        const QByteArray family = R"({"family": "王家",
 "members": [{"name": "王强", "sex": "男", "age": 36}, {"name": "赵敏", "sex": "女", "age": 34},
             {"name": "王一", "sex": "男", "age": 9}, {"name": "王二", "sex": "女", "age": 5}],
 "plan": "原有方案",
 "policies": [{"insured": "赵敏", "holder": "王强", "product": "KNDQ", "option": "20年缴", "base": 50}]})";
        ASSERT_EQ(cli({QStringLiteral("load"), write(QStringLiteral("family.json"), family)}), 0);
    }

    int cli(QStringList args, QString* out = nullptr, QString* err = nullptr)
    {
        // The global options go in front of the command. The fixed day keeps results that depend
        // on the current date the same on each run.
        args = QStringList{QStringLiteral("--home"), home, QStringLiteral("--today"), QStringLiteral("2026-12-15")} + args;
        return runCli(args, out, err);
    }

    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = folder.file(name);
        // The file is closed when it goes out of scope, so the text is on disk before the command
        // reads it. Writing the same name again replaces the old content.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }

    // Runs the questionnaire for the loaded family and returns its JSON output. When the output is
    // not a JSON object the result is an empty object, so tests of failures look at err instead.
    QJsonObject run(const QByteArray& answers, const QStringList& extra = {}, int expectedCode = 0, QString* err = nullptr)
    {
        QString out;
        QString errors;
        const int code = cli(QStringList{QStringLiteral("questionnaire"), QStringLiteral("--family"), QStringLiteral("王家"),
                                         QStringLiteral("--answers"), write(QStringLiteral("answers.json"), answers)} + extra,
                             &out, &errors);
        // Does not stop the test, so the error text is still handed back after an unexpected code.
        EXPECT_EQ(code, expectedCode) << errors.toStdString();
        if (err)
            *err = errors;
        return QJsonDocument::fromJson(out.toUtf8()).object();
    }

    TempFolder folder;
    QString home;
};

// Answers may be given as an index or as the text of the choice, and both forms are mixed here.
// P07 and P15 are absent because they are not shown for these answers. Other tests insert keys by
// replacing the texts "P16" and "P21", quotes included, so those spellings must stay or the
// replacements do nothing.
const QByteArray kFamilyAnswers = R"({"respondent": "王强", "P16": "家庭问卷",
 "P01": 0, "P02": 0, "P03": "驾车", "P04": 0, "P05": 0, "P06": 0, "P08": "高等教育", "P09": 0, "P10": 1,
 "P21": "0000010000",
 "P22": ["子女保险", "意外保障", "健康保险"],
 "P23": ["意外身故保险金", "意外伤残保险金", "意外伤害的医疗"],
 "P24": ["重大疾病保险", "住院医疗保险", "住院补贴保险"],
 "P25": ["子女教育费用", "子女健康医疗", "子女意外保障"]})";

TEST_F(QuestionnaireCliTest, PrintsTheRankingAndThePortfolios)
{
    const QJsonObject shown = run(kFamilyAnswers);
    EXPECT_EQ(shown["respondent"].toString(), QStringLiteral("王强"));
    // Needs 1 and 5 score 2, need 2 scores 1 and the others 0. Need 5 swaps with need 2, which
    // then swaps with need 3 from the last place, giving 1, 5, 2, 4, 3.
    EXPECT_EQ(shown["ranking"].toArray().toVariantList(),
              (QVariantList{"意外保障需求", "子女教育/生活费用保险需求", "健康/重大疾病需求", "养老/年金需求", "投资/理财需求"}));
    EXPECT_EQ(shown["needs"].toArray().size(), 3);
    const QJsonArray portfolios = shown["portfolios"].toArray();
    // Pairs 1 to 4 left give portfolio 1 for need 1 and portfolio 3 for need 2; pairs 7 and 2 left
    // give portfolio 8 for need 5. They are printed in portfolio order, not by rank.
    ASSERT_EQ(portfolios.size(), 3);
    EXPECT_EQ(portfolios[0].toObject()["name"].toString(), QStringLiteral("康宁定期"));
    EXPECT_EQ(portfolios[1].toObject()["name"].toString(), QStringLiteral("意外综合"));
    EXPECT_EQ(portfolios[2].toObject()["name"].toString(), QStringLiteral("英才少儿"));
    EXPECT_EQ(portfolios[2].toObject()["insured"].toString(), QStringLiteral("王二"));  // the last minor
    // Without the generate option the command only proposes: no plan is printed and Main still
    // holds the single policy from SetUp.
    EXPECT_FALSE(shown.contains("plan"));
    Db client(home + QStringLiteral("/Private.dll"));
    EXPECT_EQ(client.scalar(QStringLiteral("SELECT COUNT(*) FROM Main")).toInt(), 1);
}

TEST_F(QuestionnaireCliTest, GeneratesIntoANewOrAnExistingPlan)
{
    const QJsonObject fresh = run(kFamilyAnswers, {QStringLiteral("--generate"), QStringLiteral("--plan"), QStringLiteral("问卷方案")});
    EXPECT_EQ(fresh["added"].toInt(), 3);
    const QJsonObject plan = fresh["plan"].toObject();
    EXPECT_EQ(plan["name"].toString(), QStringLiteral("问卷方案"));
    EXPECT_EQ(plan["setAside"].toInt(), 0);
    for (const QJsonValue& policy : plan["policies"].toArray())
        EXPECT_GT(policy.toObject()["premium"].toDouble(), 0) << policy.toObject()["productCode"].toString().toStdString();
    Db analysis(home + QStringLiteral("/Analyst.dll"));
    // P16=1 finds the respondent's row, the only one with a family questionnaire saved, and shows
    // that generating also stores the answers.
    EXPECT_EQ(analysis.scalar(QStringLiteral("SELECT P21 FROM Person WHERE P16=1")).toString(), QStringLiteral("0000010000"));

    // The chosen portfolios, appended to the existing plan after its policy.
    const QByteArray chosen = QByteArray(kFamilyAnswers).replace("\"P21\"", "\"portfolios\": [\"鸿寿年金\", \"鸿运少儿\"], \"holder\": \"赵敏\", \"P21\"");
    const QJsonObject appended = run(chosen, {QStringLiteral("--generate"), QStringLiteral("--plan"), QStringLiteral("原有方案")});
    EXPECT_EQ(appended["added"].toInt(), 2);
    const QJsonArray policies = appended["plan"].toObject()["policies"].toArray();
    // The loaded policy plus two new ones; the plan of that name was extended, not replaced.
    ASSERT_EQ(policies.size(), 3);
    QStringList seen;
    for (const QJsonValue& p : policies)
        seen << p.toObject()["productCode"].toString() + u'@' + p.toObject()["insured"].toString() + u'/' +
                    p.toObject()["holder"].toString();
    seen.sort();
    QStringList expected{"HGSH@王强/赵敏", "HGYN@王二/赵敏", "KNDQ@赵敏/王强"};
    // Sorted by the same rule as seen, so the order written above does not matter.
    expected.sort();
    EXPECT_EQ(seen, expected);
}

TEST_F(QuestionnaireCliTest, RefusesIncompleteAnswersAndAMissingDatabase)
{
    // The cases fail at different points: no kind, unanswered questions, an index above the last
    // choice, four items where three are allowed, and a nine-year-old respondent. Those without a
    // respondent still get as far as the check of the answers.
    const struct {
        QByteArray answers;
        QString message;
    } cases[] = {
        {R"({"P01": 0})", QStringLiteral("请选择合适的问卷类型。")},
        {R"({"P16": 1, "P01": 0})", QStringLiteral("请选择合适的答案。")},
        {R"({"P16": 1, "P01": 7})", QStringLiteral("“P01”的答案应为 0 到 1 的序号或答案的文字")},
        {R"({"P16": 0, "P22": ["意外保障", "避税", "健康保险", "养老保险"]})", QStringLiteral("“P22”最多只能选三项")},
        {R"({"respondent": "王一", "P16": 0})", QStringLiteral("被调查人应为18周岁以上的家庭成员：王一")},
        {"not json", QString()},
    };
    for (const auto& c : cases) {
        QString err;
        run(c.answers, {}, 1, &err);
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
    }
    // The answers are complete this time, so the missing analysis database is the only cause left
    // for a refusal.
    QFile::remove(home + QStringLiteral("/Analyst.dll"));
    QString err;
    run(kFamilyAnswers, {}, 1, &err);
    EXPECT_TRUE(err.contains(QStringLiteral("相关数据库丢失，请联系开发商。"))) << err.toStdString();
}

// The answers file is read as strictly as a plan file: a misspelt key or a wrong type would
// otherwise be ignored and the default answer used without a word.
TEST_F(QuestionnaireCliTest, StrictAnswersFileAndPlanName)
{
    // Puts one more key in front of P16 and leaves the rest complete, so the unknown key is the
    // only thing wrong with the file.
    const auto with = [](const char* extra) { return QByteArray(kFamilyAnswers).replace("\"P16\"", QByteArray(extra) + ", \"P16\""); };
    // The plan name of 256 characters is one over the limit of 255, and the other bad name
    // contains a tab. The message for broken JSON is cut off after its opening words because a
    // position follows.
    const struct {
        QByteArray answers;
        QStringList extra;
        QString message;
    } cases[] = {
        {with(R"("portfolio": ["康宁定期"])"), {}, QStringLiteral("答卷文件中有无法识别的项目“portfolio”")},
        {with(R"("P1": 0)"), {}, QStringLiteral("答卷文件中有无法识别的项目“P1”")},
        {with(R"("needz": [])"), {}, QStringLiteral("答卷文件中有无法识别的项目“needz”")},
        {QByteArray(kFamilyAnswers).replace(R"("respondent": "王强")", R"("respondent": 5)"), {},
         QStringLiteral("被调查人（respondent）应为家庭成员的姓名（文字）")},
        {QByteArray(kFamilyAnswers).replace(R"("P21": "0000010000")", R"("P21": 10000)"), {}, QStringLiteral("“P21”应为由 0 和 1 组成的文字")},
        {R"({"P16": 1,)", {}, QStringLiteral("答卷文件不是有效的 JSON 文档（第 ")},
        {"[1, 2]", {}, QStringLiteral("答卷文件不是有效的 JSON 文档（内容应是一个对象）")},
        {kFamilyAnswers, {"--generate", "--plan", QString(256, u'案')}, QStringLiteral("方案名称不能超过255个字。")},
        {kFamilyAnswers, {"--generate", "--plan", QStringLiteral("问卷\t方案")}, QStringLiteral("方案名称中不能有控制字符。")},
    };
    for (const auto& c : cases) {
        QString err;
        run(c.answers, c.extra, 1, &err);
        EXPECT_TRUE(err.contains(c.message)) << c.message.toStdString() << " | " << err.toStdString();
    }
    Db client(home + QStringLiteral("/Private.dll"));
    // The single project is the one from SetUp, so none of the refused runs created a plan.
    EXPECT_EQ(client.scalar(QStringLiteral("SELECT COUNT(*) FROM Project")).toInt(), 1);

    // a folder given as the answers file is named as a folder
    QString err;
    // Calls cli directly, because run would write an answers file and pass that path.
    EXPECT_NE(cli({"questionnaire", "--family", "王家", "--answers", folder.path()}, nullptr, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("这是一个文件夹，不是文件"))) << err.toStdString();
}

// Under China Life the analysis records are the questionnaire's: `analysis` reports them as
// such, never as needs-analysis figures, and has no needs report or inputs to set.
TEST_F(QuestionnaireCliTest, AnalysisUnderChinaLifeReportsTheQuestionnaire)
{
    // Stores the respondent's answers first; the report below has to tell the adult who answered
    // from the one who did not.
    run(kFamilyAnswers, {QStringLiteral("--generate"), QStringLiteral("--plan"), QStringLiteral("问卷方案")});
    QString out, err;
    ASSERT_EQ(cli({QStringLiteral("analysis"), QStringLiteral("--family"), QStringLiteral("王家")}, &out, &err), 0) << err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(report["analysis"].toString(), QStringLiteral("questionnaire"));
    EXPECT_EQ(report["insurer"].toString(), QStringLiteral("国寿"));
    EXPECT_FALSE(report.contains(QStringLiteral("outgoings"))) << out.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("balance")));
    const QJsonArray members = report["members"].toArray();
    ASSERT_EQ(members.size(), 2);  // the adults
    const QJsonObject respondent = members[0].toObject();
    EXPECT_EQ(respondent["name"].toString(), QStringLiteral("王强"));
    EXPECT_TRUE(respondent["answered"].toBool());
    EXPECT_EQ(respondent["kind"].toString(), QStringLiteral("家庭问卷"));
    EXPECT_EQ(respondent["ranking"].toArray().first().toString(), QStringLiteral("意外保障需求"));
    EXPECT_EQ(members[1].toObject()["name"].toString(), QStringLiteral("赵敏"));
    EXPECT_FALSE(members[1].toObject()["answered"].toBool());

    const QString inputs = write(QStringLiteral("inputs.json"), R"({"family": {"F04": 1000}})");
    // One run asks for a report file and one tries to set inputs; both must be refused with the
    // same explanation.
    for (const QStringList& extra : {QStringList{QStringLiteral("--out"), folder.file(QStringLiteral("报告.docx"))},
                                     QStringList{QStringLiteral("--set"), inputs}}) {
        EXPECT_NE(cli(QStringList{QStringLiteral("analysis"), QStringLiteral("--family"), QStringLiteral("王家")} + extra, &out, &err), 0);
        EXPECT_TRUE(err.contains(QStringLiteral("国寿的需求分析是问卷推荐"))) << err.toStdString();
        // Before the loop out still held the JSON report, so this check relies on runCli replacing
        // the text even when nothing is printed.
        EXPECT_TRUE(out.isEmpty());
    }
}

// The questionnaire's templates are China Life's: another insurer's agent is refused at once,
// and nothing is written.
TEST_F(QuestionnaireCliTest, RefusedUnderAnotherInsurer)
{
    for (const auto& [company, shortName] : {std::pair{"中国太平洋人寿保险股份有限公司", "太平洋"}, {"中国平安人寿保险股份有限公司", "平安"}}) {
        // The insurer is read from the ini file in the data folder, so changing it between runs is
        // enough to switch.
        ASSERT_TRUE(WriteIniValue(QStringLiteral("Main"), QStringLiteral("公司"), QString::fromUtf8(company),
                                  home + QStringLiteral("/Aveno.ini")));
        QString err;
        run(kFamilyAnswers, {QStringLiteral("--generate"), QStringLiteral("--plan"), QStringLiteral("问卷方案")}, 1, &err);
        // The whole text is compared, not just a part, so any further output on the error stream
        // would fail. Trimming removes the line end.
        EXPECT_EQ(err.trimmed(), questionnaireNotOfferedMessage(QString::fromUtf8(shortName)));
    }
    QString out;
    // Listing plans still works under the other insurer, which allows checking that the refused
    // plan name was never stored.
    ASSERT_EQ(cli({QStringLiteral("plans"), QStringLiteral("--family"), QStringLiteral("王家")}, &out), 0);
    EXPECT_FALSE(out.contains(QStringLiteral("问卷方案"))) << out.toStdString();
}

} // namespace
} // namespace ance::test
