// The questionnaire dialog's scoring: personality and critical-illness risk, and the years of
// protection explanation.
#include "analysis/AnalystQuiz.h"

#include <gtest/gtest.h>

namespace ance::test {
namespace {

TEST(AnalystQuiz, PersonalityScoring)
{
    const Quiz* quiz = quizFor("F05");
    ASSERT_TRUE(quiz);
    ASSERT_EQ(quiz->questions.size(), 4);
    struct Case {
        QVector<int> answers;
        int type;
        int spread;
        QString value;
        QString start;
    };
    const Case cases[] = {
        {{1, 1, 2, 2}, 2, 2, "2", "您的“投资理财性格”属于“进取型”\r\n\r\n在获得全面足额保障的前提下，建议："},  // 1.5 rounds to even
        {{0, 0, 1, 1}, 0, 2, "0", "您的“投资理财性格”属于“保守型”。\r\n\r\n建议购买保本返回型"},  // 0.5 rounds to even
        {{1, 1, 1, 2}, 1, 1, "1", "您的“投资理财性格”属于“中庸型”。"},
        {{3, 3, 3, 2}, 3, 1, "3", "您的“投资理财性格”属于“激进型”。"},
        {{0, 3, 0, 3}, 2, 10, "", "您的回答的波动性比较大，无法比较准确地估计您的“投资理财性格”。\r\n请重新作答"},
    };
    for (const Case& c : cases) {
        const QuizOutcome outcome = scoreQuiz(*quiz, c.answers);
        EXPECT_EQ(outcome.type, c.type);
        EXPECT_EQ(outcome.spread, c.spread);
        EXPECT_EQ(outcome.value, c.value);
        EXPECT_TRUE(outcome.text.startsWith(c.start)) << outcome.text.toStdString();
    }
    EXPECT_TRUE(scoreQuiz(*quiz, {3, 3, 3, 3}).text.contains("3、购买万能、投连型险种，享受保险公司提供的理财增值服务。"));

    const QuizOutcome missing = scoreQuiz(*quiz, {1, -1, 2, -1});
    EXPECT_EQ(missing.unanswered, 1);
    EXPECT_EQ(missing.text, "还有问题没有回答，请完成！");
    EXPECT_TRUE(missing.value.isEmpty());
}

TEST(AnalystQuiz, CriticalIllnessOnlyAdvises)
{
    const Quiz* quiz = quizFor("P09");
    ASSERT_TRUE(quiz);
    for (const auto& q : quiz->questions)
        EXPECT_EQ(q.answers.size(), 3);
    struct Case {
        QVector<int> answers;
        QString start;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, "您的“重大疾病风险系数”属于“高”。\r\n\r\n强烈建议您购买足额的商业重大疾病保险！"},
        {{1, 1, 1, 2}, "您的“重大疾病风险系数”属于“中”。\r\n\r\n可以根据您的经济状况"},
        {{2, 2, 2, 2}, "您的“重大疾病风险系数”属于“低”。"},
        {{0, 0, 1, 2}, "您的回答的波动性比较大，无法比较准确地估计您的“重大疾病风险系数”。\r\n请重新作答，或者手工选择您的“重大疾病保额”。"},  // spread 3 > 2
    };
    for (const Case& c : cases) {
        const QuizOutcome outcome = scoreQuiz(*quiz, c.answers);
        EXPECT_TRUE(outcome.text.startsWith(c.start)) << outcome.text.toStdString();
        EXPECT_TRUE(outcome.value.isEmpty());
    }
    EXPECT_FALSE(quizFor("P02"));
}

TEST(AnalystQuiz, YearsOfProtection)
{
    const QuizOutcome minor = protectionYears(true, "张小明", 6, 70);
    EXPECT_EQ(minor.value, "14");
    EXPECT_TRUE(minor.text.endsWith("按照上述计算， 张小明 的保障年限为 14 年。"));
    const QuizOutcome adult = protectionYears(false, "张伟", 35, 42);
    EXPECT_EQ(adult.value, "42");
    EXPECT_TRUE(adult.text.startsWith("成年人的保障年限至其预期的维持该生活水准的年限。\r\n为相对中立准确起见"));
    EXPECT_TRUE(adult.text.endsWith("按照上述计算， 张伟 的保障年限为 42年。"));
}

} // namespace
} // namespace ance::test
