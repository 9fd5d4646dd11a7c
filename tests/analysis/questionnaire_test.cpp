#include "AnalystFixture.h"

#include "analysis/Questionnaire.h"

namespace ance::test {
namespace {

// Answers of a family respondent with every shown question answered.
QuestionnaireAnswers answered(int kind)
{
    QuestionnaireAnswers a;
    a.kind = kind;
    for (const DropQuestion& q : dropQuestions())
        if (dropQuestionShown(q.tag, kind))
            a.setDrop(q.tag, 1);
    for (int pair = 1; pair <= kPairCount; ++pair)
        if (pairShown(pair, kind))
            a.setPair(pair, 1);
    a.choice(QStringLiteral("P22")) = QStringList{"理财/投资", "保值/储蓄", "避税"};
    return a;
}

TEST(RiskRanking, ExchangeSortOnTheScores)
{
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
    EXPECT_EQ(riskScores(a), (std::array<int, 5>{2, 1, 1, 0, 1}));
    a.setDrop(QStringLiteral("P06"), 0);  // sum 3 is not above 3
    EXPECT_EQ(riskScores(a)[1], 0);

    a.kind = kKindSingle;
    EXPECT_EQ(riskScores(a), (std::array<int, 5>{2, 0, 2, 0, 1}));
    a.choice(QStringLiteral("P22")) = QStringList{"健康保险", "养老保险", "保值/储蓄"};
    EXPECT_EQ(proposedRiskNeeds(a), (QVector<int>{3, 2, 1}));  // scores 1, 1, 2, 1, 0
}

TEST(PortfolioChoice, NeedsMapToPortfoliosByTheViewpoints)
{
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
        QuestionnaireAnswers a = answered(kKindFamily);
        a.pairs = c.pairs;
        EXPECT_EQ(choosePortfolios(c.needs, a, c.age), c.portfolios) << c.pairs.toStdString();
    }
}

TEST(PortfolioChoice, TheSingleKindSkipsOnlyTheChildrensNeed)
{
    QuestionnaireAnswers a = answered(kKindSingle);
    a.pairs = QStringLiteral("0001111111");
    EXPECT_EQ(choosePortfolios({5, 1, 2}, a, 35), (QVector<int>{1, 4}));
    EXPECT_TRUE(choosePortfolios({5}, a, 35).isEmpty());
}

TEST(Validation, EachStepRefusesWhatIsMissing)
{
    QuestionnaireAnswers a;
    EXPECT_EQ(checkStep(0, a)->message, QStringLiteral("请选择合适的问卷类型。"));
    EXPECT_EQ(checkStep(0, a)->control, QStringLiteral("kind"));

    a = answered(kKindSingle);
    for (int step = 0; step <= 4; ++step)
        EXPECT_FALSE(checkStep(step, a)) << step;

    // 八 is not shown for the single kind; 四 is.
    a.setDrop(QStringLiteral("P08"), -1);
    EXPECT_FALSE(checkStep(1, a));
    a.setDrop(QStringLiteral("P07"), -1);
    EXPECT_EQ(checkStep(1, a)->control, QStringLiteral("P07"));
    EXPECT_EQ(checkStep(1, a)->message, QStringLiteral("请选择合适的答案。"));
    a.kind = kKindFamily;
    EXPECT_EQ(checkStep(1, a)->control, QStringLiteral("P08"));

    // Pairs 7 and 8 only for the family kind.
    a = answered(kKindSingle);
    a.setPair(7, -1);
    EXPECT_FALSE(checkStep(3, a));
    a.kind = kKindFamily;
    EXPECT_EQ(checkStep(3, a)->control, QStringLiteral("pair7"));
    EXPECT_EQ(checkStep(3, a)->message, QStringLiteral("请选择合适的答案，不能留空。"));
    a.setPair(3, -1);
    EXPECT_EQ(checkStep(2, a)->control, QStringLiteral("pair3"));

    // Step 4: three in 十三, then the shown follow-ups in screen order.
    a = answered(kKindFamily);
    a.choice(QStringLiteral("P22")) = QStringList{"意外保障", "养老保险"};
    EXPECT_EQ(checkStep(4, a)->control, QStringLiteral("P22"));
    EXPECT_EQ(checkStep(4, a)->message, QStringLiteral("请选择三个合适的答案。"));
    a.choice(QStringLiteral("P22")) << QStringLiteral("健康保险");
    EXPECT_EQ(checkStep(4, a)->control, QStringLiteral("P23"));
    a.choice(QStringLiteral("P23")) = QStringList{"意外身故保险金", "意外伤残保险金", "意外伤害的医疗"};
    EXPECT_EQ(checkStep(4, a)->control, QStringLiteral("P15"));
    EXPECT_EQ(checkStep(4, a)->message, QStringLiteral("请选择合适的答案。"));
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
    const int eighteen = addMember(QStringLiteral("张丽"), false, 18);
    const int child = addMember(QStringLiteral("张小"), true, 17);
    ensurePersonRows(*analysis, plan);
    ensurePersonRows(*analysis, plan);  // once only
    EXPECT_EQ(analysis->scalar(QStringLiteral("SELECT COUNT(*) FROM Person")).toInt(), 2);
    EXPECT_EQ(analysis->scalar(QStringLiteral("SELECT P21 FROM Person WHERE ID=?1"), {man}).toString(), QString(10, u' '));
    EXPECT_EQ(analysis->scalar(QStringLiteral("SELECT FID FROM Person WHERE ID=?1"), {eighteen}).toInt(), plan.family.id);

    const std::optional<QuestionnaireAnswers> fresh = loadAnswers(*analysis, man);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->kind, kKindNone);
    EXPECT_EQ(fresh->drop(QStringLiteral("P01")), -1);

    QuestionnaireAnswers a = answered(kKindFamily);
    a.setDrop(QStringLiteral("P15"), 1);
    a.setPair(4, -1);
    a.choice(QStringLiteral("P22")) = QStringList{"子女保险", "意外保障", "避税"};
    a.choice(QStringLiteral("P25")) = QStringList{"子女养老", "子女教育费用", "子女婚嫁金"};
    ASSERT_TRUE(saveAnswers(*analysis, man, a));
    EXPECT_EQ(analysis->scalar(QStringLiteral("SELECT P21 FROM Person WHERE ID=?1"), {man}).toString(),
              QStringLiteral("111 111111"));
    EXPECT_EQ(analysis->scalar(QStringLiteral("SELECT P22 FROM Person WHERE ID=?1"), {man}).toString(),
              QStringLiteral("子女保险%意外保障%避税%"));
    EXPECT_EQ(analysis->scalar(QStringLiteral("SELECT P16 FROM Person WHERE ID=?1"), {man}).toInt(), 1);
    const std::optional<QuestionnaireAnswers> back = loadAnswers(*analysis, man);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, a.kind);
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
    const int youngest = addMember(QStringLiteral("张小"), false, 4);
    // Family kind, children's need, pair 7 and pair 2 left: 英才少儿 for the last minor.
    QuestionnaireAnswers a = answered(kKindFamily);
    a.pairs = QStringLiteral("1011110111");
    const QVector<int> portfolios = choosePortfolios({5, 1}, a, 35);
    ASSERT_EQ(portfolios, (QVector<int>{2, 8}));
    const QVector<PortfolioRequest> requests = portfolioRequests(portfolios, plan, father, mother);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].name, QStringLiteral("康宁终身"));
    EXPECT_EQ(requests[0].insuredId, father);
    EXPECT_EQ(requests[1].name, QStringLiteral("英才少儿"));
    EXPECT_EQ(requests[1].insuredId, youngest);
    EXPECT_EQ(requests[1].holderId, mother);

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
    EXPECT_EQ(firstRowWithoutHolder({{0, 0}, {12, 0}, {13, 0}}), 1);
}

} // namespace
} // namespace ance::test
