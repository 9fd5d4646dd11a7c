// The two modal dialogs of the needs analysis: the questionnaire (formInsAnalystTemp) and the
// goal editor (formInsAnalystTask). Scoring and checks live in analysis/ (AnalystQuiz,
// AnalysisDb).
#pragma once

#include "analysis/AnalysisDb.h"
#include "analysis/AnalystQuiz.h"
#include "ui/SkinnedWindow.h"

#include <QMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace ance {

class SkinButton;

// The questionnaire of F05 or P09, or the explanation of P02 (which opens on its result).
class InsAnalystTempDialog : public SkinnedWindow {
    Q_OBJECT
public:
    // For P02: whether the member page shows the minor option, the member's name and age, and
    // the remaining life expectancy of its age and sex.
    struct Member {
        bool minor = false;
        QString name;
        int age = 0;
        int reLifeYears = 0;
    };
    InsAnalystTempDialog(const QString& tag, const Member& member, QWidget* parent = nullptr);

    // Empty when nothing is to change.
    QString value() const { return m_value; }
    QVector<QComboBox*> answerLists() const { return m_answers; }
    QLabel* resultText() const { return m_result; }
    SkinButton* button(const QString& name) const;
    bool resultShown() const;

    // "提交", "确定", "取消", "重来一次".
    void submit();
    void again();

protected:
    void reject() override;

private:
    void showResult(const QuizOutcome& outcome, bool canRepeat);

    const Quiz* m_quiz;
    QStackedWidget* m_pages;
    QVector<QComboBox*> m_answers;
    QLabel* m_result;
    QVector<SkinButton*> m_buttons;
    QString m_pending;
    QString m_value;
};

// Adds or edits one family goal; stores it on "确定" when the checks pass.
class InsAnalystTaskDialog : public SkinnedWindow {
    Q_OBJECT
public:
    // An empty title means a new goal.
    InsAnalystTaskDialog(AnalysisDb& db, int familyId, const QString& title, QWidget* parent = nullptr);

    QComboBox* nameList() const { return m_name; }
    QComboBox* kindList() const { return m_kind; }
    QLineEdit* field(const QString& name) const;  // "years", "total", "insured"
    SkinButton* okButton() const { return m_ok; }

    // "确定": false (message shown, nothing stored) when a check fails.
    bool confirm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A field's text by the rules of the analysis window; a text without a number gives back
    // the field's last good text.
    void normalize(QLineEdit* edit);

    AnalysisDb& m_db;
    int m_familyId;
    QString m_previousTitle;
    QComboBox* m_name;
    QComboBox* m_kind;
    QLineEdit* m_years;
    QLineEdit* m_total;
    QLineEdit* m_insured;
    SkinButton* m_ok;
    QMap<QLineEdit*, QString> m_good;  // each number field's last good text
};

} // namespace ance
