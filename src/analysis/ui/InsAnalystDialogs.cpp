#include "InsAnalystDialogs.h"

#include "analysis/AnalysisFields.h"
#include "app/AppInfo.h"
#include "core/Prompter.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ance {
namespace {

SkinButton* makeButton(const QString& caption, const QString& name, QWidget* parent, QVector<SkinButton*>& list)
{
    auto* button = new SkinButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    list << button;
    return button;
}

} // namespace

// ---- questionnaire ----

InsAnalystTempDialog::InsAnalystTempDialog(const QString& tag, const Member& member, QWidget* parent)
    : SkinnedWindow(parent), m_quiz(quizFor(tag)), m_pages(new QStackedWidget(body())), m_result(new QLabel)
{
    setObjectName(QStringLiteral("formInsAnalystTemp"));
    setModal(true);
    setCaption(tag == QLatin1String("F05")   ? QStringLiteral("投资理财性格测试")
               : tag == QLatin1String("P09") ? QStringLiteral("重大疾病风险测试")
                                             : QStringLiteral("保障年限说明"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(14, 10, 14, 12);
    layout->addWidget(m_pages);

    auto* questions = new QWidget;
    auto* form = new QVBoxLayout(questions);
    if (m_quiz) {
        for (const QuizQuestion& question : m_quiz->questions) {
            auto* label = new QLabel(QStringLiteral("%1、").arg(m_answers.size() + 1) + question.text, questions);
            label->setWordWrap(true);
            auto* list = new QComboBox(questions);
            list->setObjectName(QStringLiteral("answer%1").arg(m_answers.size()));
            list->addItems(question.answers);
            list->setCurrentIndex(-1);
            form->addWidget(label);
            form->addWidget(list);
            m_answers << list;
        }
    }
    form->addStretch(1);
    auto* submitRow = new QHBoxLayout;
    submitRow->addStretch(1);
    auto* submitButton = makeButton(QStringLiteral("提交"), QStringLiteral("submit"), questions, m_buttons);
    submitRow->addWidget(submitButton);
    form->addLayout(submitRow);
    m_pages->addWidget(questions);

    auto* result = new QWidget;
    auto* resultLayout = new QVBoxLayout(result);
    m_result->setParent(result);
    m_result->setObjectName(QStringLiteral("result"));
    m_result->setWordWrap(true);
    m_result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    resultLayout->addWidget(m_result, 1);
    auto* resultRow = new QHBoxLayout;
    resultRow->addStretch(1);
    for (const auto& [caption, name] : {std::pair{QStringLiteral("重来一次"), QStringLiteral("again")},
                                        std::pair{QStringLiteral("确定"), QStringLiteral("ok")},
                                        std::pair{QStringLiteral("取消"), QStringLiteral("cancel")}})
        resultRow->addWidget(makeButton(caption, name, result, m_buttons));
    resultLayout->addLayout(resultRow);
    m_pages->addWidget(result);

    connect(submitButton, &QPushButton::clicked, this, &InsAnalystTempDialog::submit);
    connect(button(QStringLiteral("again")), &QPushButton::clicked, this, &InsAnalystTempDialog::again);
    connect(button(QStringLiteral("ok")), &QPushButton::clicked, this, [this] {
        m_value = m_pending;
        accept();
    });
    connect(button(QStringLiteral("cancel")), &QPushButton::clicked, this, [this] {
        m_value.clear();
        QDialog::reject();
    });
    resize(520, 440);
    applySkin();
    if (!m_quiz)
        showResult(protectionYears(member.minor, member.name, member.age, member.reLifeYears), false);
}

SkinButton* InsAnalystTempDialog::button(const QString& name) const
{
    for (SkinButton* b : m_buttons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

bool InsAnalystTempDialog::resultShown() const
{
    return m_pages->currentIndex() == 1;
}

void InsAnalystTempDialog::submit()
{
    if (!m_quiz)
        return;
    QVector<int> answers;
    for (QComboBox* list : m_answers)
        answers << list->currentIndex();
    const QuizOutcome outcome = scoreQuiz(*m_quiz, answers);
    if (outcome.unanswered >= 0) {
        m_answers[outcome.unanswered]->setFocus();
        ShowMessage(outcome.text, kStyleWarning, kProductTitle, this);
        return;
    }
    showResult(outcome, true);
}

void InsAnalystTempDialog::showResult(const QuizOutcome& outcome, bool canRepeat)
{
    m_result->setText(displayText(outcome.text));
    m_pending = outcome.value;
    button(QStringLiteral("again"))->setVisible(canRepeat);
    m_pages->setCurrentIndex(1);
}

void InsAnalystTempDialog::again()
{
    for (QComboBox* list : m_answers)
        list->setCurrentIndex(-1);
    m_pending.clear();
    m_pages->setCurrentIndex(0);
}

void InsAnalystTempDialog::reject()
{
    m_value.clear();
    QDialog::reject();
}

// ---- goal editor ----

InsAnalystTaskDialog::InsAnalystTaskDialog(AnalysisDb& db, int familyId, const QString& title, QWidget* parent)
    : SkinnedWindow(parent), m_db(db), m_familyId(familyId), m_previousTitle(title), m_name(new QComboBox(body())),
      m_kind(new QComboBox(body())), m_years(new QLineEdit(QStringLiteral("0"), body())),
      m_total(new QLineEdit(QStringLiteral("0.00"), body())), m_insured(new QLineEdit(QStringLiteral("0.00"), body())),
      m_ok(new SkinButton(QStringLiteral("确定"), body(), true))
{
    setObjectName(QStringLiteral("formInsAnalystTask"));
    setModal(true);
    setCaption(title.isEmpty() ? QStringLiteral("增加理财目标") : QStringLiteral("修改理财目标"));
    m_name->setObjectName(QStringLiteral("title"));
    m_name->setEditable(true);
    m_name->addItems({QStringLiteral("父母养老赡养费"), QStringLiteral("子女教育基金"), QStringLiteral("购房、购车计划")});
    m_name->setCurrentIndex(0);
    m_kind->setObjectName(QStringLiteral("kind"));
    m_kind->addItems({QStringLiteral("分期给付"), QStringLiteral("一次性给付")});
    m_years->setObjectName(QStringLiteral("years"));
    m_years->setMaxLength(2);
    for (QLineEdit* edit : {m_total, m_insured})
        edit->setMaxLength(AnalysisField::kAmountChars);
    m_total->setObjectName(QStringLiteral("total"));
    m_insured->setObjectName(QStringLiteral("insured"));
    for (QLineEdit* edit : {m_years, m_total, m_insured}) {
        edit->setAlignment(Qt::AlignRight);
        edit->installEventFilter(this);
    }

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(16, 12, 16, 12);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("目标名称："), m_name);
    form->addRow(QStringLiteral("时限年数："), m_years);
    form->addRow(QStringLiteral("余额："), m_total);
    form->addRow(QStringLiteral("保障金额："), m_insured);
    form->addRow(QStringLiteral("给付类别："), m_kind);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new SkinButton(QStringLiteral("取消"), body());
    cancel->setObjectName(QStringLiteral("cancel"));
    m_ok->setObjectName(QStringLiteral("ok"));
    for (SkinButton* b : {m_ok, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &InsAnalystTaskDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (!title.isEmpty()) {
        if (m_name->findText(title) < 0)
            m_name->addItem(title);
        m_name->setCurrentText(title);
        if (const auto goal = db.goal(familyId, title)) {
            m_years->setText(fieldText(goal->years, false));
            m_total->setText(fieldText(goal->total, true));
            m_insured->setText(fieldText(goal->insured, true));
            m_kind->setCurrentIndex(goal->byYear ? 0 : 1);
        }
    }
    for (QLineEdit* edit : {m_years, m_total, m_insured})
        m_good[edit] = edit->text();
    resize(380, 280);
    applySkin();
}

QLineEdit* InsAnalystTaskDialog::field(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

bool InsAnalystTaskDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit != m_name->lineEdit()) {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::FocusOut) {
            normalize(edit);
        }
    }
    return SkinnedWindow::eventFilter(watched, event);
}

void InsAnalystTaskDialog::normalize(QLineEdit* edit)
{
    const bool amount = edit != m_years;
    edit->setText(normalizedFieldText(edit->text(), amount, m_good.value(edit, fieldText(0, amount))));
    m_good[edit] = edit->text();
}

bool InsAnalystTaskDialog::confirm()
{
    for (QLineEdit* edit : {m_years, m_total, m_insured})
        normalize(edit);
    Goal goal;
    goal.familyId = m_familyId;
    goal.title = m_name->currentText().trimmed();
    goal.years = m_years->text().toInt();
    goal.total = m_total->text().toDouble();
    goal.insured = m_insured->text().toDouble();
    goal.byYear = m_kind->currentIndex() == 0;
    const GoalProblem problem = goalProblem(m_db, goal, m_previousTitle);
    if (!problem.message.isEmpty()) {
        ShowMessage(problem.message, kStyleWarning, kProductTitle, this);
        if (problem.field == QLatin1String("years"))
            m_years->setFocus();
        else
            m_name->setFocus();
        return false;
    }
    try {
        m_db.saveGoal(goal, m_previousTitle);
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleWarning, kProductTitle, this);
        return false;
    }
    accept();
    return true;
}

} // namespace ance
