/*
 * Holds two questionnaires, turns a list of chosen answers into a type with advice, and words the
 * default years of protection. quizFor picks the questionnaire by tag; scoreQuiz averages the
 * answer indices, measures how far they scatter around the result and chooses the text. Only a
 * consistent personality result also carries a value for the field. protectionYears stands apart
 * from the scoring and shares just the outcome structure. No state is kept between calls.
 */
#include "AnalystQuiz.h"

#include "core/Rounding.h"
#include "core/Text.h"

namespace ance {
namespace {

const QString kBreak = kLineBreak;
const QString kTwoBreaks = kLineBreak + kLineBreak;

// Shared by types 2 and 3, each of which appends its own third item, so the numbering here must
// end at 2.
const QStringList kBoldAdvice = {
    QStringLiteral("在获得全面足额保障的前提下，建议："),
    QStringLiteral("1、增加意外与定期险种，以低廉的保费获得高额的保障；"),
    QStringLiteral("2、通过商业健康医疗保险，配合社保，完善自身的健康保障；"),
};

// Type 3 is handled by the default branch. Scoring can't give more than 3, since each personality
// question has four answers.
QString personalityText(int type)
{
    QString text = QStringLiteral("您的“投资理财性格”属于“");
    switch (type) {
    case 0:
        return text + QStringLiteral("保守型”。") + kTwoBreaks + QStringLiteral("建议购买保本返回型的险种，在保证资产安全的同时获得保障。");
    case 1:
        return text + QStringLiteral("中庸型”。") + kTwoBreaks
            + QStringLiteral("在获得全面足额保障的前提下，建议购买分红、万能型险种，享受保险公司提供的理财服务。");
    case 2:
        return text + QStringLiteral("进取型”") + kTwoBreaks + kBoldAdvice.join(kBreak) + kBreak
            + QStringLiteral("3、购买分红、万能型险种，享受保险公司提供的理财服务。") + kBreak;
    default:
        return text + QStringLiteral("激进型”。") + kTwoBreaks + kBoldAdvice.join(kBreak) + kBreak
            + QStringLiteral("3、购买万能、投连型险种，享受保险公司提供的理财增值服务。") + kBreak;
    }
}

// The scale runs from high risk at 0 to low risk at 2. Medium and low differ in the label but
// share the advice.
QString illnessText(int type)
{
    const QString text = QStringLiteral("您的“重大疾病风险系数”属于“");
    if (type == 0)
        return text + QStringLiteral("高”。") + kTwoBreaks + QStringLiteral("强烈建议您购买足额的商业重大疾病保险！");
    return text + (type == 1 ? QStringLiteral("中”。") : QStringLiteral("低”。")) + kTwoBreaks
        + QStringLiteral("可以根据您的经济状况，在宽裕的情况下，购买部分商业重大疾病保险。");
}

// The two names may differ: the illness questions measure a risk factor, but what the user then
// picks by hand is a sum of cover.
QString volatilityText(const QString& measure, const QString& manual)
{
    return QStringLiteral("您的回答的波动性比较大，无法比较准确地估计您的“%1”。").arg(measure) + kBreak
        + QStringLiteral("请重新作答，或者手工选择您的“%1”。").arg(manual);
}

} // namespace

const Quiz* quizFor(const QString& tag)
{
    // The position of an answer is its score, so reordering answers changes results. Both
    // questionnaires are static, so a returned pointer stays valid.
    static const Quiz personality{
        QStringLiteral("F05"),
        {
            {QStringLiteral("除去银行储蓄外，您首选的投资理财方式是什么？"),
             {QStringLiteral("没有，仅仅是现金+储蓄"), QStringLiteral("国库券、不动产"), QStringLiteral("股票、期货"),
              QStringLiteral("开办公司")}},
            {QStringLiteral("以下的那句话最能获得您的认同？"),
             {QStringLiteral("投资风险太大，要赔钱的"), QStringLiteral("目前国内的投资渠道太少，再等等看"),
              QStringLiteral("你不理财，财不理你"), QStringLiteral("看准机会，要投资就要赚大钱")}},
            {QStringLiteral("如果进行一项投资，您的“止损比例”会设为多少？"),
             {QStringLiteral("我不投资，资产安全是第一也是唯一"), QStringLiteral("最多5%，情形一不对我就撤资"),
              QStringLiteral("10%-15%，无论如何，立即止损"), QStringLiteral("只许赚，不许赔，我相信自己的运气")}},
            {QStringLiteral("在以下情形中，您会选择："),
             {QStringLiteral("不相信什么专家，我的钱只允许自己打理"), QStringLiteral("对于投资理财，我会自己学习，然后尝试"),
              QStringLiteral("我愿意支付一定的费用，让专业人士帮我理财"), QStringLiteral("我做的只会比那些专家好")}},
        },
        3};
    // Three answers per question limit the type to 0 to 2, and the spread limit is tighter than
    // for the personality questions.
    static const Quiz illness{
        QStringLiteral("P09"),
        {
            {QStringLiteral("您的身体状况如何？"),
             {QStringLiteral("不好，每年都要花很多的医药医疗费"), QStringLiteral("还行，感觉没问题"), QStringLiteral("很棒。")}},
            {QStringLiteral("在以下的生活习惯中，您有多少项？吸烟、酗酒、饮食休息不规律。"),
             {QStringLiteral("全有"), QStringLiteral("两项"), QStringLiteral("一项以下")}},
            {QStringLiteral("您的工作生活环境如何？"),
             {QStringLiteral("不好，身边经常有人患重大疾病"), QStringLiteral("还行，身边偶尔有人患重大疾病"),
              QStringLiteral("很好，几乎没有什么人患重大疾病")}},
            {QStringLiteral("您的家族亲人健康状况如何？"),
             {QStringLiteral("家族亲人中有3人以上患重大疾病"), QStringLiteral("家族亲人中有3人以下患重大疾病"),
              QStringLiteral("家族亲人中没有人患重大疾病")}},
        },
        2};
    if (tag == personality.tag)
        return &personality;
    if (tag == illness.tag)
        return &illness;
    return nullptr;
}

QString unansweredMessage()
{
    return QStringLiteral("还有问题没有回答，请完成！");
}

QuizOutcome scoreQuiz(const Quiz& quiz, const QVector<int>& answers)
{
    QuizOutcome outcome;
    int sum = 0;
    for (int i = 0; i < quiz.questions.size(); ++i) {
        // A list that is too short reads as -1 and counts as unanswered. Once this loop has
        // finished, every question has an entry, which the direct indexing in the second loop
        // relies on.
        const int answer = answers.value(i, -1);
        if (answer < 0 || answer >= quiz.questions[i].answers.size()) {
            outcome.unanswered = i;
            outcome.text = unansweredMessage();
            return outcome;
        }
        sum += answer;
    }
    // Answers 0, 0, 1, 1 have a mean of 0.5 and give type 0; 1, 1, 2, 2 have a mean of 1.5 and
    // give type 2.
    outcome.type = int(roundHalfEven(double(sum) / quiz.questions.size()));
    // Distances are taken from the rounded type, not from the exact mean. Answers 0, 0, 1, 2 give
    // type 1 and a spread of 1 + 1 + 0 + 1 = 3.
    for (int i = 0; i < quiz.questions.size(); ++i)
        outcome.spread += (answers[i] - outcome.type) * (answers[i] - outcome.type);
    const bool personality = quiz.tag == QLatin1String("F05");
    // A spread equal to the limit still passes, so that 3 is accepted for F05 but would be too
    // much for P09. On this path `type` stays set while `value` stays empty, so callers should go
    // by `value`.
    if (outcome.spread > quiz.spreadLimit) {
        outcome.text = personality ? volatilityText(QStringLiteral("投资理财性格"), QStringLiteral("投资理财性格"))
                                   : volatilityText(QStringLiteral("重大疾病风险系数"), QStringLiteral("重大疾病保额"));
        return outcome;
    }
    outcome.text = personality ? personalityText(outcome.type) : illnessText(outcome.type);
    if (personality)
        outcome.value = QString::number(outcome.type);
    return outcome;
}

QuizOutcome protectionYears(bool minor, const QString& name, int age, int reLifeYears)
{
    // Nothing is scored here, so `unanswered`, `type` and `spread` keep their defaults.
    QuizOutcome outcome;
    if (minor) {
        // A child of 12 gets 8 years, the same 20 - age that a new minor's row starts with. The
        // age must be below 20 for a positive result.
        const int years = 20 - age;
        outcome.text = QStringLiteral("未成年人的保障年限为现在起至其独立成人为止，即这段时间他/她的生活费用将由其家长承担。") + kBreak
            + QStringLiteral("系统默认的未成年人的独立成年日期为20岁，当然，您也可以自己调整该年限。") + kTwoBreaks
            + QStringLiteral("按照上述计算， ") + name + QStringLiteral(" 的保障年限为 ") + QString::number(years)
            + QStringLiteral(" 年。");
        outcome.value = QString::number(years);
    } else {
        outcome.text = QStringLiteral("成年人的保障年限至其预期的维持该生活水准的年限。") + kBreak
            + QStringLiteral("为相对中立准确起见，我们采用了“平均余命”作为该年限，也就是说默认客户将一直保持至少目前的生活水平，")
            + QStringLiteral("当然，您也可以自己调整该年限。") + kTwoBreaks + QStringLiteral("按照上述计算， ") + name
            + QStringLiteral(" 的保障年限为 ") + QString::number(reLifeYears) + QStringLiteral("年。");
        // The figure is passed on unchecked, including the 0 that AnalysisDb::reLifeYears gives
        // for an age its table lacks.
        outcome.value = QString::number(reLifeYears);
    }
    return outcome;
}

} // namespace ance
