// The questionnaire dialog of the needs analysis: the investment-personality questions (F05),
// the critical-illness risk questions (P09) and the explanation of the default years of
// protection (P02), with their scoring and result texts.
//
// Scoring: the type t is the mean of the answer indices rounded to a whole number (halves to
// even); the spread is the sum of (index - t)^2. A spread above the questionnaire's limit gives
// the volatility text and no value.
// Warning: the critical-illness questionnaire only advises: its value is always empty.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace ance {

struct QuizQuestion {
    QString text;
    QStringList answers;  // index 0 is the most cautious (F05) or the highest risk (P09)
};

struct Quiz {
    QString tag;          // "F05" or "P09"
    QVector<QuizQuestion> questions;
    int spreadLimit = 0;
};

// The questionnaire of a tag ("F05" or "P09"); nullptr for any other tag.
const Quiz* quizFor(const QString& tag);

struct QuizOutcome {
    int unanswered = -1;  // index of the first unanswered question, or -1
    int type = -1;
    int spread = 0;
    QString text;         // the result page's text
    QString value;        // returned to the analysis window; empty: nothing changes
};

// "还有问题没有回答，请完成！"
QString unansweredMessage();

// Scores the answers (an index per question, -1 unanswered).
QuizOutcome scoreQuiz(const Quiz& quiz, const QVector<int>& answers);

// The years-of-protection explanation of the member: a minor's years until 20, an adult's
// remaining life expectancy `reLifeYears`.
QuizOutcome protectionYears(bool minor, const QString& name, int age, int reLifeYears);

} // namespace ance
