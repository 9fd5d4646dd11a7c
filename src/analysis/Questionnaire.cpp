/*
 * Holds the questionnaire's fixed wording and turns a person's answers into insurance needs and
 * then into template requests. Answers are loaded from the Person table, checked step by step with
 * checkStep, scored by riskScores, ranked into needs, mapped to portfolio numbers by
 * choosePortfolios and finally to PortfolioRequest entries. Quick selection is a second route to
 * the same request type, starting from a fixed grid of named plans. Many texts here are also data:
 * choose-three answers are stored and compared as text, and portfolio and plan names become the
 * template names to look up, so rewording one changes behaviour.
 */
#include "Questionnaire.h"

#include "clients/Records.h"
#include "core/Sqlite.h"
#include "core/Text.h"

#include <algorithm>
#include <utility>

namespace ance {

namespace {

// Shared by P04, P05 and P06 and ordered from best to worst. riskScores adds up the three indexes,
// so the order carries meaning.
const QStringList kHealthAnswers = {QStringLiteral("身体很好"), QStringLiteral("目前身体尚可，但也担心患病"),
                                    QStringLiteral("身体不太好"), QStringLiteral("身体很差")};

// Gives the slot in drops for a tag: "P07" gives 7, while "P22" or a malformed tag gives 0, which
// callers read as no such question. Numbers without a question, such as P12, still pass.
int tagNumber(const QString& tag)
{
    bool ok = false;
    const int n = tag.mid(1).toInt(&ok);
    return ok && tag.startsWith(u'P') && n >= 1 && n <= 15 ? n : 0;
}

// Gives the position in chosen, which follows the order of chooseThreeQuestions; -1 for any other
// tag.
int chooseIndex(const QString& tag)
{
    return tag == u"P22" ? 0 : tag == u"P23" ? 1 : tag == u"P24" ? 2 : tag == u"P25" ? 3 : -1;
}

// The column names of the questionnaire's drop-downs (P01..P10, P15).
QStringList dropTags()
{
    QStringList tags;
    // Padded to two digits to match the column names: 1 becomes P01 and 10 stays P10.
    for (int n = 1; n <= 10; ++n)
        tags << QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0'));
    tags << QStringLiteral("P15");
    return tags;
}

// P15 is looked up apart because it is not in dropQuestions. An unknown tag counts 0 answers,
// which makes loadAnswers treat any stored index as unanswered.
int answerCount(const QString& tag)
{
    if (tag == pensionQuestion().tag)
        return int(pensionQuestion().answers.size());
    for (const DropQuestion& q : dropQuestions())
        if (q.tag == tag)
            return int(q.answers.size());
    return 0;
}

} // namespace

// ---- Fixed lists -----------------------------------------------------------------------

const QStringList& riskNeedNames()
{
    // Need number n (1 to 5) is entry n - 1, the same order as the slots filled by riskScores.
    static const QStringList names = {QStringLiteral("意外保障需求"), QStringLiteral("健康/重大疾病需求"),
                                      QStringLiteral("投资/理财需求"), QStringLiteral("养老/年金需求"),
                                      QStringLiteral("子女教育/生活费用保险需求")};
    return names;
}

const QStringList& portfolioNames()
{
    // The portfolio numbers 1 to 9 marked in choosePortfolios are positions here plus one.
    // portfolioRequests uses the text as the template name and looks for 少儿 in it to pick the
    // insured, so neither order nor wording is free to change.
    static const QStringList names = {QStringLiteral("康宁定期"), QStringLiteral("康宁终身"), QStringLiteral("意外综合"),
                                      QStringLiteral("祥和定期"), QStringLiteral("千禧理财"), QStringLiteral("鸿寿年金"),
                                      QStringLiteral("鸿瑞趸缴"), QStringLiteral("英才少儿"), QStringLiteral("鸿运少儿")};
    return names;
}

const QStringList& questionnaireKindNames()
{
    static const QStringList names = {QStringLiteral("单身问卷"), QStringLiteral("家庭问卷")};
    return names;
}

const QVector<DropQuestion>& dropQuestions()
{
    // Listed in the order asked, not in tag order: P07 comes before P04, and checkStep reports the
    // first gap in this order. What gets stored and scored is an answer's position, so reordering
    // the answers would change the meaning of saved rows.
    static const QVector<DropQuestion> questions = {
        {QStringLiteral("P01"), QStringLiteral("一、您是否经常外出？(包括出差/外勤/旅游)"),
         {QStringLiteral("经常外出"), QStringLiteral("很少外出")}},
        {QStringLiteral("P02"), QStringLiteral("二、请问您对户外运动的参与情况："),
         {QStringLiteral("经常参加"), QStringLiteral("很少参加")}},
        {QStringLiteral("P03"), QStringLiteral("三、您是否驾车？"), {QStringLiteral("驾车"), QStringLiteral("不驾车")}},
        {QStringLiteral("P07"), QStringLiteral("四、您在一两年内有无结婚计划？"), {QStringLiteral("有"), QStringLiteral("没有")}},
        {QStringLiteral("P04"), QStringLiteral("五、请问您对自己健康状况的满意程度："), kHealthAnswers},
        {QStringLiteral("P05"), QStringLiteral("六-1、您对父亲健康状况的满意程度："), kHealthAnswers},
        {QStringLiteral("P06"), QStringLiteral("六-2、您对母亲健康状况的满意程度："), kHealthAnswers},
        {QStringLiteral("P08"), QStringLiteral("八、如有子女，您希望他/她能受到的教育："),
         {QStringLiteral("普通教育"), QStringLiteral("高等教育"), QStringLiteral("硕士/博士"), QStringLiteral("出国深造")}},
        {QStringLiteral("P09"), QStringLiteral("九、您的学历情况："), {QStringLiteral("大专及以上"), QStringLiteral("大专以下")}},
        {QStringLiteral("P10"), QStringLiteral("十、您的个人收入："),
         {QStringLiteral("5000元/月以上"), QStringLiteral("3000-5000元/月"), QStringLiteral("1500-3000元/月"),
          QStringLiteral("1500元/月以下")}},
    };
    return questions;
}

// Kept out of dropQuestions because it is a follow-up: it is asked only when the P22 choices
// contain kPensionTrigger, and it is checked in step 4 rather than step 1.
const DropQuestion& pensionQuestion()
{
    static const DropQuestion question = {
        QStringLiteral("P15"), QStringLiteral("十五、您买养老保险是用来："),
        {QStringLiteral("保障基本生活"), QStringLiteral("在保障基本生活的基础上提高休闲生活的质量")}};
    return question;
}

// The marriage question is for the single kind and the children's education question for the
// family kind. Hidden questions are neither required by checkStep nor scored by riskScores.
bool dropQuestionShown(const QString& tag, int kind)
{
    if (tag == u"P07")
        return kind == kKindSingle;
    if (tag == u"P08")
        return kind == kKindFamily;
    return true;
}

const QVector<ViewpointPair>& viewpointPairs()
{
    // A pair's number is its position here plus one, and also its place in the stored P21 string.
    // Inserting or moving a pair would shift answers already saved and the pair numbers tested in
    // choosePortfolios.
    static const QVector<ViewpointPair> pairs = {
        {QStringLiteral("虽然定期产品只能保障至某一年龄段(如至70周岁)，但由于保费低、保障高，我还是倾向于选择定期保险产品。"),
         QStringLiteral("我更在意能为我提供终身(即至身故)保障功能的产品，因为它能给我更强的安全感，即使它比定期保险产品保费相对高一些。")},
        {QStringLiteral("我对于兼具投资理财功能的保险产品不很感兴趣，因为把投资理财功能和保障功能混在一起会使保险产品保费较高。"),
         QStringLiteral("我更接受结合了保障与投资/理财功能的险种，即使它比纯保障类的险种保费较高。")},
        {QStringLiteral("只要产品保障充足，价格合理，我能接受纯消费性(即：只在保险责任满足时给予赔偿，无满期还本)的保险产品。"),
         QStringLiteral("我更喜欢兼顾保障与还本型的险种(在保险满期时如果平安无事，仍希望能返还所缴保费)。")},
        {QStringLiteral("我更关注活着时候的保障，可以避免因为意外或疾病的出现而使我的家庭背负上沉重的经济负担。"),
         QStringLiteral("我更关注身故后的保障，如果出现意外，仍希望可以让家人过上稳定舒适的生活。")},
        {QStringLiteral("我更倾向于长期稳健的保险投资方式(比如20年、30年、甚至终身)，长期投资可以帮助我更好地储蓄。"),
         QStringLiteral("我更倾向于短期可以灵活返还的保险投资方式(比如三年、五年)，使我既能获得投资收益，又可以在需要的时候享用短期返还的资金。")},
        {QStringLiteral("我倾向于年轻的时候通过购买养老保险产品来养老防老。"),
         QStringLiteral("我倾向于通过自身的投资理财来为老年生活累积更充足的资金。")},
        {QStringLiteral("我认为父母应该为子女创造比自己更好的条件。"),
         QStringLiteral("儿孙自有儿孙福，父母不必可以为他们创造比自己更好的条件。")},
        {QStringLiteral("我认为父母对子女的责任仅在于把他们养大成人。"),
         QStringLiteral("我认为一旦为人父母，对子女的责任将伴随一生。")},
        {QStringLiteral("我的父母在经济上对我的依赖程度并不是很高。"),
         QStringLiteral("我觉得我应该也能够在经济上助父母一臂之力。")},
        {QStringLiteral("我相信我来来的收入只会上升，不会下降。"), QStringLiteral("我对我未来收入的具体状况不是很确定。")},
    };
    return pairs;
}

bool pairShown(int pair, int kind)
{
    // Groups as (7 or 8) ? family only : in range. Both of those pairs are about children; a
    // number outside 1 to kPairCount is not shown.
    return pair == 7 || pair == 8 ? kind == kKindFamily : pair >= 1 && pair <= kPairCount;
}

const QVector<ChooseThreeQuestion>& chooseThreeQuestions()
{
    // The order must agree with chooseIndex and with the slots of chosen. The last field is the
    // trigger, the P22 item that must be chosen for the question to appear; it has to equal that
    // item's text exactly. P22 itself has none.
    static const QVector<ChooseThreeQuestion> questions = {
        {QStringLiteral("P22"), QStringLiteral("十三、请在下列保险需求中，依次选出您认为最重要的三个："),
         {QStringLiteral("意外保障"), QStringLiteral("健康保险"), QStringLiteral("养老保险"), QStringLiteral("理财/投资"),
          QStringLiteral("保值/储蓄"), QStringLiteral("子女保险"), QStringLiteral("避税")},
         QString()},
        {QStringLiteral("P23"), QStringLiteral("十四、请在下列保障类保险需求中，依次选出您认为最重要的三个："),
         {QStringLiteral("意外身故保险金"), QStringLiteral("意外伤残保险金"), QStringLiteral("意外伤害的医疗"),
          QStringLiteral("意外伤害的收入补偿")},
         QStringLiteral("意外保障")},
        {QStringLiteral("P24"), QStringLiteral("十六、请在下列健康类保险需求中，依次选出您认为最重要的三个："),
         {QStringLiteral("重大疾病保险"), QStringLiteral("住院医疗保险"), QStringLiteral("住院补贴保险"),
          QStringLiteral("普通疾病保险")},
         QStringLiteral("健康保险")},
        {QStringLiteral("P25"), QStringLiteral("十七、请在下列子女保险需求中，依次选出您认为最重要的三个："),
         {QStringLiteral("子女教育费用"), QStringLiteral("子女健康医疗"), QStringLiteral("子女意外保障"),
          QStringLiteral("父母意外风险时的子女生活的保障"), QStringLiteral("子女婚嫁金"), QStringLiteral("子女创业金"),
          QStringLiteral("子女养老")},
         QStringLiteral("子女保险")},
    };
    return questions;
}

QString welcomeText(const QString& productName)
{
    return QStringLiteral("    欢迎使用《") + productName + QStringLiteral("-家庭寿险需求分析(国寿版)》！") + kLineBreak +
           kLineBreak + QStringLiteral("     本系统将通过对您个人信息的分析，帮助您选择适合您的方案组合。") + kLineBreak +
           QStringLiteral("     有以下两种方式供您选择，点击相应的按钮进入相应的界面：") + kLineBreak + kLineBreak +
           QStringLiteral("“快速选择”：根据您的家庭“生命周期”以及您的“收入/教育”推荐经典组合；") + kLineBreak +
           QStringLiteral("“精细选择”：通过了解您的更多信息，为您推荐合适的方案组合。");
}

QString questionnaireIntroText()
{
    return QStringLiteral("亲爱的客户：") + kLineBreak +
           QStringLiteral("     感谢您您能抽出十五分钟时间来填写这份问卷，这份问卷是帮助您全面了解") +
           QStringLiteral("和分析您个人/家庭生活保障程度和财务规划情况，您的真实情况与真实想法") +
           QStringLiteral("才会使我们的分析更加准确，也是对我们工作的最大支持。") + kLineBreak +
           QStringLiteral("     此问卷结果属于个人信息，本人以及本公司将严格为您保密。");
}

QString thanksText()
{
    return QStringLiteral("    再次感谢您对本人以及本公司的信任！我们将根据问卷") +
           QStringLiteral("的结果对您以及您家庭的保障情况进行认真细致的分析，并为您提供专业理财和") +
           QStringLiteral("保障建议方案。");
}

QString riskNeedsIntroText()
{
    // The text promises the first three needs, which is the number proposedRiskNeeds returns.
    return QStringLiteral("    根据您提供的信息，我们认为您目前最迫切需要的前三项") + QStringLiteral("风险保障如下所示。") +
           kLineBreak + QStringLiteral("     您可以对这些风险保障进行进一步的调整，比如增加、删除、修改次序等，") +
           QStringLiteral("然后点击按钮“下一步”，系统将根据您的选择选出适当的险种组合。");
}

// ---- Answers ---------------------------------------------------------------------------

int QuestionnaireAnswers::drop(const QString& tag) const
{
    const int n = tagNumber(tag);
    // An unknown tag reads as -1, the same as unanswered, and never reaches slot 0.
    return n > 0 ? drops[n] : -1;
}

void QuestionnaireAnswers::setDrop(const QString& tag, int index)
{
    // An unknown tag is ignored. The index is stored as given, so a caller reading outside data
    // has to check its range first, as loadAnswers does.
    if (const int n = tagNumber(tag); n > 0)
        drops[n] = index;
}

void QuestionnaireAnswers::setPair(int pair, int side)
{
    if (pair < 1 || pair > kPairCount)
        return;
    // Pads or cuts to exactly kPairCount characters, so that the index below is valid even when
    // the string was empty. setPair(3, 1) on an empty string gives two blanks, '1', then blanks.
    pairs = pairs.leftJustified(kPairCount, u' ', true);
    // Any side other than 0 or 1 clears the pair back to unanswered.
    pairs[pair - 1] = side == 0 ? u'0' : side == 1 ? u'1' : u' ';
}

QStringList& QuestionnaireAnswers::choice(const QString& tag)
{
    // Expects one of P22 to P25: the lower bound of 0 keeps the index in range, so any other tag
    // refers to the P22 list.
    return chosen[std::max(0, chooseIndex(tag))];
}

const QStringList& QuestionnaireAnswers::choice(const QString& tag) const
{
    return chosen[std::max(0, chooseIndex(tag))];
}

// Visibility depends on the P22 choices alone, so changing those can show or hide P15 and P23 to
// P25. P22 has an empty trigger and is shown in every case; a tag that is not a follow-up gives
// false.
bool QuestionnaireAnswers::followUpShown(const QString& tag) const
{
    if (tag == pensionQuestion().tag)
        return chosen[0].contains(kPensionTrigger);
    for (const ChooseThreeQuestion& q : chooseThreeQuestions())
        if (q.tag == tag)
            return q.trigger.isEmpty() || chosen[0].contains(q.trigger);
    return false;
}

std::optional<StepProblem> checkStep(int step, const QuestionnaireAnswers& answers)
{
    // Returns the first problem only, with the tag or field name it belongs to. Steps 0 to 4 cover
    // the kind, the drop-downs, pairs 1 to 5, pairs 6 to 10 and the choose-three questions; any
    // other step has no requirements.
    switch (step) {
    case 0:
        if (answers.kind != kKindSingle && answers.kind != kKindFamily)
            return StepProblem{kChooseKindMessage, QStringLiteral("kind")};
        break;
    case 1:
        for (const DropQuestion& q : dropQuestions())
            if (dropQuestionShown(q.tag, answers.kind) && answers.drop(q.tag) < 0)
                return StepProblem{kChooseAnswerMessage, q.tag};
        break;
    case 2:
    case 3:
        // For the single kind pairs 7 and 8 are hidden, so step 3 then requires only 6, 9 and 10.
        for (int pair = step == 2 ? 1 : 6; pair <= (step == 2 ? 5 : 10); ++pair)
            if (pairShown(pair, answers.kind) && !answers.pairAnswered(pair))
                return StepProblem{kChoosePairMessage, QStringLiteral("pair%1").arg(pair)};
        break;
    case 4: {
        // Top to bottom: 十三, 十四, 十五, 十六, 十七.
        const QVector<ChooseThreeQuestion>& q = chooseThreeQuestions();
        // The index i addresses both the question and its slot in chosen. A visible question needs
        // the full kChooseMax items, so that limit is also the minimum.
        const auto short3 = [&](int i) -> std::optional<StepProblem> {
            if (answers.followUpShown(q[i].tag) && answers.chosen[i].size() < kChooseMax)
                return StepProblem{kChooseThreeMessage, q[i].tag};
            return std::nullopt;
        };
        for (int i : {0, 1})
            if (auto problem = short3(i))
                return problem;
        // P15 stands between P23 and P24, hence the check between the two loops: it keeps the
        // reported problem the topmost one.
        if (answers.followUpShown(pensionQuestion().tag) && answers.drop(pensionQuestion().tag) < 0)
            return StepProblem{kChooseAnswerMessage, pensionQuestion().tag};
        for (int i : {2, 3})
            if (auto problem = short3(i))
                return problem;
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

std::optional<StepProblem> checkNeedsSelected(const QVector<int>& needs)
{
    if (needs.isEmpty())
        return StepProblem{kChooseNeedMessage, QStringLiteral("needs")};
    return std::nullopt;
}

std::optional<StepProblem> checkPortfoliosSelected(const QVector<int>& portfolios)
{
    if (portfolios.isEmpty())
        return StepProblem{kChoosePortfolioMessage, QStringLiteral("portfolios")};
    return std::nullopt;
}

// ---- Calculations ----------------------------------------------------------------------

std::array<int, 5> riskScores(const QuestionnaireAnswers& answers)
{
    // Each P22 choice is worth one point. Three of the items share the investment slot, so that
    // need can collect up to three points from the choices alone; the drop-downs below add at most
    // one point per test.
    std::array<int, 5> scores{};
    for (const QString& item : answers.chosen[0]) {
        if (item == u"意外保障")
            ++scores[0];
        else if (item == u"健康保险")
            ++scores[1];
        else if (item == u"理财/投资" || item == u"保值/储蓄" || item == u"避税")
            ++scores[2];
        else if (item == u"养老保险")
            ++scores[3];
        else if (item == u"子女保险")
            ++scores[4];
    }
    const auto d = [&](const char* tag) { return answers.drop(QString::fromLatin1(tag)); };
    // Index 0 is the riskier answer in all three questions, so with all of them answered the point
    // needs 0 + 0 + 0. Unanswered is -1 and would lower the sum, so step 1 should have passed
    // checkStep before.
    if (d("P01") + d("P02") + d("P03") <= 0)
        ++scores[0];
    // Index 0 is 有: a single person planning to marry gains a point for investment.
    if (dropQuestionShown(QStringLiteral("P07"), answers.kind) && d("P07") == 0)
        ++scores[2];
    // Higher indexes mean poorer health. Answers 1, 1, 1 add up to 3 and score nothing; 1, 1, 2
    // add up to 4 and give the point.
    if (d("P04") + d("P05") + d("P06") > 3)
        ++scores[1];
    // Any wish beyond 普通教育 (index 0) counts; unanswered (-1) does not.
    if (dropQuestionShown(QStringLiteral("P08"), answers.kind) && d("P08") > 0)
        ++scores[4];
    return scores;
}

QVector<int> rankRiskNeeds(const std::array<int, 5>& scores)
{
    QVector<int> needs = {1, 2, 3, 4, 5};
    std::array<int, 5> s = scores;
    // Sorts by descending score, but a swap sends the displaced need further back, so ties do not
    // keep number order. Scores 1, 1, 1, 2, 0 rank as 4, 2, 3, 1, 5, where a stable sort would
    // give 4, 1, 2, 3, 5. Using another sort could therefore change which three needs are
    // proposed.
    for (int i = 0; i < 4; ++i)
        for (int j = i; j < 5; ++j)
            if (s[j] > s[i]) {
                std::swap(s[i], s[j]);
                std::swap(needs[i], needs[j]);
            }
    return needs;
}

QVector<int> proposedRiskNeeds(const QuestionnaireAnswers& answers)
{
    // Takes three needs whatever their scores; if all are 0, the result is 1, 2, 3.
    return rankRiskNeeds(riskScores(answers)).mid(0, 3);
}

QVector<int> choosePortfolios(const QVector<int>& needs, const QuestionnaireAnswers& a, int respondentAge)
{
    // Slots 1 to 9 are portfolio numbers and slot 0 stays unused. Flags make two needs that lead
    // to the same portfolio ask for it once: needs 2 and 4 with pair 2 on the right, 6 on the
    // right and 5 on the left both mark 5, giving just {5}. They also return the portfolios in
    // number order, whatever the order of the needs.
    std::array<bool, 10> marked{};
    for (int need : needs) {
        switch (need) {
        case 1:
            marked[a.pairLeft(1) ? 1 : 2] = true;
            break;
        case 2:
            // Portfolios 3 and 4 require both pair 2 and pair 3 on the left, with pair 4 deciding
            // between them; otherwise the answer is 5.
            if (a.pairLeft(2) && a.pairLeft(3))
                marked[a.pairLeft(4) ? 3 : 4] = true;
            else
                marked[5] = true;
            break;
        case 3:
            // Age matters only when pair 5 is on the left: 30 still gives 5, and 31 gives 6.
            if (!a.pairLeft(5))
                marked[7] = true;
            else
                marked[respondentAge <= 30 ? 5 : 6] = true;
            break;
        case 4:
            // The first match wins: pair 6 on the left gives 6 without looking at pair 5, which
            // only decides between 5 and 7.
            marked[a.pairLeft(6) ? 6 : a.pairLeft(5) ? 5 : 7] = true;
            break;
        case 5:
            // The children's portfolios presuppose the family kind; the single kind skips only
            // this need.
            if (a.kind != kKindFamily)
                break;
            // With pair 7 on the left, pair 2 on the left gives 8 whatever pair 8 says; otherwise
            // pair 8 decides between 9 and 5. With pair 7 on the right the choice is the same as
            // for need 1.
            if (a.pairLeft(7))
                marked[a.pairLeft(2) ? 8 : a.pairLeft(8) ? 9 : 5] = true;
            else
                marked[a.pairLeft(1) ? 1 : 2] = true;
            break;
        default:
            break;
        }
    }
    QVector<int> portfolios;
    for (int p = 1; p <= 9; ++p)
        if (marked[p])
            portfolios << p;
    return portfolios;
}

QVector<PortfolioRequest> portfolioRequests(const QVector<int>& portfolios, const LoadedPlan& plan, int respondentId,
                                            int holderId)
{
    // Later persons overwrite earlier ones, so with minors in slots 3 and 4 the one in slot 4
    // becomes the insured of the children's portfolios. It stays 0 without a minor, and those
    // portfolios then go to the respondent.
    int lastMinor = 0;
    for (int i = 1; i <= plan.personCount; ++i)
        if (plan.persons[i].age < 18)
            lastMinor = plan.persons[i].id;
    QVector<PortfolioRequest> requests;
    for (int p : portfolios) {
        // value() returns an empty string for a number outside the list, and such a number is
        // skipped.
        const QString name = portfolioNames().value(p - 1);
        if (name.isEmpty())
            continue;
        const bool forChild = name.contains(QStringLiteral("少儿")) && lastMinor != 0;
        // Variant 0 accepts the first template stored under the name; numbered variants are used
        // by quickPlanRequests.
        requests.append({name, 0, forChild ? lastMinor : respondentId, holderId});
    }
    return requests;
}

// ---- Stored answers --------------------------------------------------------------------

void ensurePersonRows(Db& analysis, const LoadedPlan& plan)
{
    for (int i = 1; i <= plan.personCount; ++i) {
        const PersonSlot& p = plan.persons[i];
        // Creates no row for a minor. Without a row, loadAnswers returns nothing and saveAnswers
        // returns false.
        if (p.age < 18)
            continue;
        // An existing row is left untouched, so calling this again does not wipe saved answers.
        if (analysis.scalar(QStringLiteral("SELECT COUNT(*) FROM Person WHERE ID=?1"), {p.id}, 0).toInt() > 0)
            continue;
        // Every answer starts unanswered (-1), whatever the columns' defaults.
        analysis.exec(QStringLiteral("INSERT INTO Person (ID, FID, P01, P02, P03, P04, P05, P06, P07, P08, P09, P10, P15,"
                                     " P16, P21, P22, P23, P24, P25) VALUES (?1, ?2, -1, -1, -1, -1, -1, -1, -1, -1, -1,"
                                     " -1, -1, -1, ?3, '', '', '', '')"),
                      {p.id, plan.family.id, QString(kPairCount, u' ')});
    }
}

std::optional<QuestionnaireAnswers> loadAnswers(Db& analysis, int personId)
{
    // The order of this list is the order in which values are read below by position: the
    // drop-downs, the kind, the pairs, then the four choose-three columns. Both sides must change
    // together.
    QStringList columns = dropTags();
    columns << QStringLiteral("P16") << QStringLiteral("P21") << QStringLiteral("P22") << QStringLiteral("P23")
            << QStringLiteral("P24") << QStringLiteral("P25");
    Statement& s = analysis.query(QStringLiteral("SELECT %1 FROM Person WHERE ID=?1 LIMIT 1").arg(columns.join(u',')),
                                  {personId});
    if (!s.next()) {
        s.reset();
        return std::nullopt;
    }
    QuestionnaireAnswers a;
    const QStringList tags = dropTags();
    for (int i = 0; i < tags.size(); ++i) {
        const QVariant v = s.value(i);
        // NULL needs its own case because toInt() would turn it into 0, which is a valid first
        // answer.
        const int index = v.isNull() ? -1 : v.toInt();
        // A value outside the question's answers is no answer.
        a.setDrop(tags[i], index >= 0 && index < answerCount(tags[i]) ? index : -1);
    }
    int c = int(tags.size());
    const QVariant kind = s.value(c++);
    a.kind = kind.isNull() ? kKindNone : kind.toInt() == 0 ? kKindSingle : kind.toInt() == 1 ? kKindFamily : kKindNone;
    // Brought to full length before it is indexed; characters other than '0' and '1' then become
    // unanswered.
    const QString pairs = s.value(c++).toString().leftJustified(kPairCount, u' ', true);
    for (int pair = 1; pair <= kPairCount; ++pair)
        a.setPair(pair, pairs[pair - 1] == u'0' ? 0 : pairs[pair - 1] == u'1' ? 1 : -1);
    for (int q = 0; q < 4; ++q) {
        const QStringList& items = chooseThreeQuestions()[q].items;
        // The column holds the item texts, each followed by a percent sign, such as 意外保障%养老保险%.
        // The loop keeps their order but drops texts not in the question, repeats and anything
        // past kChooseMax.
        const QStringList stored = s.value(c++).toString().split(u'%', Qt::SkipEmptyParts);
        for (const QString& item : stored)
            if (items.contains(item) && !a.chosen[q].contains(item) && a.chosen[q].size() < kChooseMax)
                a.chosen[q] << item;
    }
    s.reset();
    return a;
}

bool saveAnswers(Db& analysis, int personId, const QuestionnaireAnswers& a)
{
    // An UPDATE on an absent row would change nothing without an error, so the row is looked for
    // first; ensurePersonRows is what creates it.
    if (analysis.scalar(QStringLiteral("SELECT COUNT(*) FROM Person WHERE ID=?1"), {personId}, 0).toInt() == 0)
        return false;
    QStringList sets;
    QVariantList values;
    const QStringList tags = dropTags();
    for (const QString& tag : tags) {
        // The value is appended before its placeholder is built, because the list size then is its
        // number. The eleven drop-downs take ?1 to ?11, the kind ?12, the pairs ?13, P22 to P25
        // ?14 to ?17 and the person id ?18.
        values << a.drop(tag);
        sets << QStringLiteral("%1=?%2").arg(tag).arg(values.size());
    }
    values << a.kind;
    sets << QStringLiteral("P16=?%1").arg(values.size());
    values << a.pairs.leftJustified(kPairCount, u' ', true);
    sets << QStringLiteral("P21=?%1").arg(values.size());
    for (int q = 0; q < 4; ++q) {
        QString text;
        // The percent sign ends each item, as loadAnswers expects, so no item text may contain
        // one.
        for (const QString& item : a.chosen[q])
            text += item + u'%';
        values << text;
        sets << QStringLiteral("P%1=?%2").arg(22 + q).arg(values.size());
    }
    values << personId;
    analysis.exec(QStringLiteral("UPDATE Person SET %1 WHERE ID=?%2").arg(sets.join(u',')).arg(values.size()), values);
    return true;
}

// ---- Quick selection -------------------------------------------------------------------

const QStringList& lifeStageCaptions()
{
    // Five entries, as many as the columns 0 to 4 used in quickPlanCells.
    static const QStringList captions = {QStringLiteral(" 单     身"), QStringLiteral("两 人 世 界"),
                                         QStringLiteral("三 口 之 家"), QStringLiteral("成 熟 家 庭"),
                                         QStringLiteral("退 休 生 活")};
    return captions;
}

const QVector<QPair<QString, QString>>& incomeEducationCaptions()
{
    // Four entries, as many as the rows 0 to 3 used in quickPlanCells.
    static const QVector<QPair<QString, QString>> captions = {
        {QStringLiteral("高收入水平"), QStringLiteral("高教育程度")},
        {QStringLiteral("高收入水平"), QStringLiteral("普通教育程度")},
        {QStringLiteral("平均收入水平"), QStringLiteral("高教育程度")},
        {QStringLiteral("平均收入水平"), QStringLiteral("普通教育程度")},
    };
    return captions;
}

QVector<QuickPlanCell> quickPlanCells()
{
    struct Entry {
        int row, column;
        const char16_t* name;
        const char16_t* description;
    };
    // A cell may hold more than one plan: the first three columns of row 0 have two each, the
    // other cells one. The name doubles as the template name in the requests, so it has to match
    // the stored TempProject name exactly.
    static const Entry entries[] = {
        {0, 0, u"呵护未来A", u"计划A(注重单纯的保障)：突出大病和意外保障；低投入，高保障；险种可以转换，灵活性大。"},
        {0, 0, u"潇洒人生A", u"计划A(注重养老和保障)：以较低保费获取高额保障；健康保障，成就事业；提早进行养老规划；分享红利，保值增值。"},
        {0, 1, u"呵护未来B", u"计划B(注重单纯的保障)：高额保障，房贷无忧；关爱女性，特定保障。"},
        {0, 1, u"呵护未来C", u"计划C(注重保障和投资理财)：针对重大疾病和意外风险的保障；关爱女性，特定保障；专家理财，保值增值。"},
        {0, 2, u"康禧人生C", u"计划C(注重家庭理财及给孩子一生关爱)：人寿保障迎合家庭财务规划，科学合理；资金灵活运用，辅助家庭理财；为孩子提供终身的关爱。"},
        {0, 2, u"幸福家庭A", u"计划A(注重家庭理财及给孩子教育资金储备)：保障父母，关爱子女；合理分配资金，辅助子女教育生活。"},
        {0, 3, u"潇洒人生B", u"计划B：夫妻共保，体现关爱；保本增值无风险；晚年获取高额现金回报。"},
        {0, 4, u"雨后彩虹A", u"计划A：专家理财，保值增值；现今返还，受益免税；分享红利，养老无忧。"},
        {1, 0, u"康禧人生A", u"计划A：保障全面，兼顾投资，一举多得；专家理财，稳健可靠。"},
        {1, 1, u"康禧人生B", u"计划B：保障全面，一份投资，多份关怀；突出对现阶段大病和意外风险的保障；专家理财，稳健可靠，保本增值，返还迅速。"},
        {1, 2, u"幸福家庭B", u"计划B：充分体现个人价值；为子女提供充足的教育金和生活费；专家理财，稳健可靠。"},
        {1, 3, u"潇洒人生C", u"计划C：养老分红，保值增值；健康保障，医疗补偿；投资资产，优化组合。"},
        {1, 4, u"雨后彩虹B", u"计划B：高保障，后顾无忧；专家理财，稳健可靠；分享红利，受益免税；规避遗产税，体现祖辈关爱。"},
        {2, 0, u"呵护未来D", u"计划D：低报费，高保额；针对创业期间的重大疾病和意外风险的保障。"},
        {2, 1, u"呵护未来E", u"计划E：以较低支出，获取周全的保障；针对重大疾病和意外风险的保障；关爱女性，特定保障。"},
        {2, 2, u"幸福家庭C", u"计划C：产品组合合理，家庭全面保障；低报费，高保额；满期返回，满足养老需求。"},
        {2, 3, u"闲适人生A", u"计划A：稳健投资，专家理财；留住健康，给家人更多关爱；无需体检，投保自由。"},
        {2, 4, u"雨后彩虹C1", u"计划C1：5年后本金与红利一并返还；意外、医疗保障。"},
        {3, 0, u"吉星高照A", u"计划A：低报费，高保额；针对现阶段的大病和意外风险的保障。"},
        {3, 1, u"吉星高照B", u"计划B：突出现阶段的保障重点，大病和意外；低报费，高保额。"},
        {3, 2, u"康禧人生D", u"计划D：投入经济，保障全面；资金合理运用，辅助家庭理财；满足子女教育生活所需。"},
        {3, 3, u"雨后彩虹C3", u"计划C3：5年期储蓄型分红保险，时间适中，保本增值；意外、医疗保障。"},
        {3, 4, u"雨后彩虹C2", u"计划C2：5年期储蓄型分红保险，时间适中，保本增值；意外、医疗保障。"},
    };
    QVector<QuickPlanCell> cells;
    for (const Entry& e : entries)
        cells.append({e.row, e.column, QString::fromUtf16(e.name), QString::fromUtf16(e.description)});
    return cells;
}

QString quickPlanDescription(const QString& name)
{
    // The names in the table are unique, so the first match is the only one. An unknown name gives
    // an empty string.
    for (const QuickPlanCell& cell : quickPlanCells())
        if (cell.name == name)
            return cell.description;
    return {};
}

int firstRowWithoutHolder(const QVector<QuickPlanRow>& rows)
{
    // A row without an insured person is unused and needs no holder. The result is a 0-based row,
    // so 0 means the first row and -1 means none is incomplete.
    for (int k = 0; k < rows.size(); ++k)
        if (rows[k].insuredId != 0 && rows[k].holderId == 0)
            return k;
    return -1;
}

QVector<PortfolioRequest> quickPlanRequests(const QString& planName, const QVector<QuickPlanRow>& rows)
{
    QVector<PortfolioRequest> requests;
    for (int k = 0; k < rows.size(); ++k)
        if (rows[k].insuredId != 0)
            requests.append({planName, quickVariant(k), rows[k].insuredId, rows[k].holderId});
    return requests;
}

} // namespace ance
