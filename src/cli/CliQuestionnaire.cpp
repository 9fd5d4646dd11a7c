// The portfolio questionnaire on the command line: the risk ranking and the portfolios chosen
// for an answers file, and with --generate their templates written into a plan.
#include "Cli.h"

#include "analysis/Portfolio.h"
#include "analysis/OfferedAnalysis.h"
#include "analysis/Questionnaire.h"
#include "app/Environment.h"
#include "app/Notices.h"
#include "clients/Families.h"
#include "clients/Plans.h"
#include "core/Sqlite.h"
#include "core/Text.h"
#include "product/ProductDb.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <cerrno>

namespace ance::cli {

namespace {

struct ParsedAnswers {
    QuestionnaireAnswers answers;
    QString respondent;     // member name, empty for the first adult
    QString holder;         // member name, empty for the respondent
    QStringList needs;      // risk needs chosen instead of the proposed three
    QStringList portfolios; // portfolios chosen instead of the marked ones
    bool needsGiven = false;
    bool portfoliosGiven = false;
};

// A drop-down answer: its index, or its text.
bool readDrop(const QJsonValue& value, const QStringList& answers, int* index)
{
    if (value.isDouble()) {
        *index = value.toInt(-1);
        return *index >= 0 && *index < answers.size() && value.toDouble() == *index;
    }
    *index = int(answers.indexOf(value.toString()));
    return *index >= 0;
}

bool readList(const QJsonObject& object, const QString& key, const QStringList& allowed, QStringList* out,
              QString* error)
{
    out->clear();
    if (!object.contains(key))
        return true;
    if (!object.value(key).isArray()) {
        *error = QStringLiteral("“%1”应为文字的列表").arg(key);
        return false;
    }
    for (const QJsonValue& v : object.value(key).toArray()) {
        const QString item = v.toString();
        if (!allowed.contains(item) || out->contains(item)) {
            *error = QStringLiteral("“%1”中的“%2”不是可选的项目，或重复出现").arg(key, item);
            return false;
        }
        *out << item;
    }
    return true;
}

// Every key the answers file knows: a misspelt one would otherwise be ignored and its answer
// silently replaced by the default.
QStringList knownAnswerKeys()
{
    QStringList keys = {QStringLiteral("respondent"), QStringLiteral("holder"), QStringLiteral("P16"), QStringLiteral("P21"),
                        QStringLiteral("needs"), QStringLiteral("portfolios")};
    for (const DropQuestion& q : dropQuestions())
        keys << q.tag;
    keys << pensionQuestion().tag;
    for (const ChooseThreeQuestion& q : chooseThreeQuestions())
        keys << q.tag;
    return keys;
}

// A member name of the answers file: absent, or text.
bool readMemberName(const QJsonObject& object, const QString& key, const QString& what, QString* name, QString* error)
{
    const QJsonValue value = object.value(key);
    if (!value.isUndefined() && !value.isString()) {
        *error = QStringLiteral("%1（%2）应为家庭成员的姓名（文字）").arg(what, key);
        return false;
    }
    *name = value.toString();
    return true;
}

std::optional<ParsedAnswers> parseAnswers(const QByteArray& text, QString* error)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        *error = parse.error != QJsonParseError::NoError
            ? QStringLiteral("答卷文件不是有效的 JSON 文档（第 %1 个字节附近格式有误）").arg(parse.offset + 1)
            : QStringLiteral("答卷文件不是有效的 JSON 文档（内容应是一个对象）");
        return std::nullopt;
    }
    const QJsonObject o = document.object();
    const QStringList known = knownAnswerKeys();
    for (const QString& key : o.keys()) {
        if (!known.contains(key)) {
            *error = QStringLiteral("答卷文件中有无法识别的项目“%1”（可用的项目：%2）").arg(key, known.join(QStringLiteral("、")));
            return std::nullopt;
        }
    }
    ParsedAnswers p;
    if (!readMemberName(o, QStringLiteral("respondent"), QStringLiteral("被调查人"), &p.respondent, error)
        || !readMemberName(o, QStringLiteral("holder"), QStringLiteral("投保人"), &p.holder, error))
        return std::nullopt;
    if (o.contains(QStringLiteral("P21")) && !o.value(QStringLiteral("P21")).isString()) {
        *error = QStringLiteral("“P21”应为由 0 和 1 组成的文字");
        return std::nullopt;
    }
    if (o.contains(QStringLiteral("P16"))) {
        int kind = -1;
        if (!readDrop(o.value(QStringLiteral("P16")), questionnaireKindNames(), &kind)) {
            *error = QStringLiteral("“P16”应为 0、1、“单身问卷”或“家庭问卷”");
            return std::nullopt;
        }
        p.answers.kind = kind;
    }
    QVector<DropQuestion> drops = dropQuestions();
    drops << pensionQuestion();
    for (const DropQuestion& q : drops) {
        if (!o.contains(q.tag))
            continue;
        int index = -1;
        if (!readDrop(o.value(q.tag), q.answers, &index)) {
            *error = QStringLiteral("“%1”的答案应为 0 到 %2 的序号或答案的文字").arg(q.tag).arg(q.answers.size() - 1);
            return std::nullopt;
        }
        p.answers.setDrop(q.tag, index);
    }
    const QString pairs = o.value(QStringLiteral("P21")).toString();
    for (int pair = 1; pair <= kPairCount; ++pair) {
        const QChar mark = pair <= pairs.size() ? pairs[pair - 1] : QChar(u' ');
        p.answers.setPair(pair, mark == u'0' ? 0 : mark == u'1' ? 1 : -1);
    }
    for (const ChooseThreeQuestion& q : chooseThreeQuestions()) {
        QStringList items;
        if (!readList(o, q.tag, q.items, &items, error))
            return std::nullopt;
        if (items.size() > kChooseMax) {
            *error = QStringLiteral("“%1”最多只能选三项").arg(q.tag);
            return std::nullopt;
        }
        p.answers.choice(q.tag) = items;
    }
    p.needsGiven = o.contains(QStringLiteral("needs"));
    p.portfoliosGiven = o.contains(QStringLiteral("portfolios"));
    if (!readList(o, QStringLiteral("needs"), riskNeedNames(), &p.needs, error) ||
        !readList(o, QStringLiteral("portfolios"), portfolioNames(), &p.portfolios, error))
        return std::nullopt;
    return p;
}

const PersonSlot* memberNamed(const LoadedPlan& plan, const QString& name)
{
    for (int i = 1; i <= plan.personCount; ++i)
        if (plan.persons[i].name == name)
            return &plan.persons[i];
    return nullptr;
}

const PersonSlot* firstAdult(const LoadedPlan& plan)
{
    for (int i = 1; i <= plan.personCount; ++i)
        if (plan.persons[i].age >= 18)
            return &plan.persons[i];
    return nullptr;
}

QJsonArray names(const QVector<int>& numbers, const QStringList& list)
{
    QJsonArray array;
    for (int n : numbers)
        array << list.value(n - 1);
    return array;
}

} // namespace

int cmdQuestionnaire(Context& context)
{
    // The portfolio templates are China Life's: any other insurer is offered the family
    // analysis, and the questionnaire would only set every template aside.
    if (const auto company = ConfiguredCompany(); offeredAnalysis(company) != OfferedAnalysis::Questionnaire)
        return fail(questionnaireNotOfferedMessage(company ? company->shortName : configuredCompanyName()));
    const auto familyKey = context.required(QStringLiteral("--family"));
    const auto answersPath = context.required(QStringLiteral("--answers"));
    if (!familyKey || !answersPath)
        return 1;
    const bool generate = context.flag(QStringLiteral("--generate"));
    std::optional<QString> planName;
    if (generate && !(planName = context.required(QStringLiteral("--plan"))))
        return 1;
    if (generate && planName->trimmed().isEmpty())
        return fail(QStringLiteral("方案名称不能为空。"));
    if (generate && planName->toUcs4().size() > kMaxRecordName)
        return fail(QStringLiteral("方案名称不能超过%1个字。").arg(kMaxRecordName));
    if (generate && std::any_of(planName->begin(), planName->end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return fail(QStringLiteral("方案名称中不能有控制字符。"));

    if (QFileInfo(*answersPath).isDir())
        return fail(QStringLiteral("无法读取答卷文件“%1”：这是一个文件夹，不是文件").arg(*answersPath));
    QFile file(*answersPath);
    if (!file.open(QIODevice::ReadOnly)) {
        const int reason = errno;
        return fail(QStringLiteral("无法读取答卷文件“%1”：%2").arg(*answersPath, systemErrorText(reason)));
    }
    QString error;
    const std::optional<ParsedAnswers> parsed = parseAnswers(file.readAll(), &error);
    if (!parsed)
        return fail(QStringLiteral("%1：%2").arg(*answersPath, error));
    const QString analysisPath = appState().databases.analysis;
    if (analysisPath.isEmpty() || !QFile::exists(analysisPath))
        return fail(kMissingDatabaseText);

    Db client(appState().databases.client);
    ProductDb product(appState().databases.product);
    Db analysis(analysisPath);
    LoadedPlan plan;
    ClientSession session{client, product, plan};
    const int familyId = recordIdByKey(client, QStringLiteral("Family"), *familyKey, 0);
    if (!familyId || !OpenFamily(session, familyId))
        return fail(QStringLiteral("没有找到家庭：%1").arg(*familyKey));

    const PersonSlot* respondent = parsed->respondent.isEmpty() ? firstAdult(plan) : memberNamed(plan, parsed->respondent);
    if (!respondent || respondent->age < 18)
        return fail(parsed->respondent.isEmpty() ? QStringLiteral("该家庭没有18周岁以上的成员，无法填写问卷。")
                                                 : QStringLiteral("被调查人应为18周岁以上的家庭成员：%1").arg(parsed->respondent));
    const PersonSlot* holder = parsed->holder.isEmpty() ? respondent : memberNamed(plan, parsed->holder);
    if (!holder || holder->age < 18)
        return fail(QStringLiteral("投保人应为18周岁以上的家庭成员：%1").arg(parsed->holder));

    // The questionnaire's own checks, step by step.
    const QuestionnaireAnswers& answers = parsed->answers;
    for (int step = 0; step <= 4; ++step)
        if (const std::optional<StepProblem> problem = checkStep(step, answers))
            return fail(QStringLiteral("%1（%2）").arg(problem->message, problem->control));

    const std::array<int, 5> scores = riskScores(answers);
    const QVector<int> ranking = rankRiskNeeds(scores);
    QVector<int> needs = ranking.mid(0, 3);
    if (parsed->needsGiven) {
        needs.clear();
        for (const QString& name : parsed->needs)
            needs << int(riskNeedNames().indexOf(name)) + 1;
    }
    if (const std::optional<StepProblem> problem = checkNeedsSelected(needs))
        return fail(problem->message);
    QVector<int> portfolios = choosePortfolios(needs, answers, respondent->age);
    if (parsed->portfoliosGiven) {
        portfolios.clear();
        for (const QString& name : parsed->portfolios)
            portfolios << int(portfolioNames().indexOf(name)) + 1;
    }
    if (const std::optional<StepProblem> problem = checkPortfoliosSelected(portfolios))
        return fail(problem->message);
    const QVector<PortfolioRequest> requests = portfolioRequests(portfolios, plan, respondent->id, holder->id);

    QJsonArray scoreRows;
    for (int need = 1; need <= 5; ++need)
        scoreRows << QJsonObject{{"need", riskNeedNames()[need - 1]}, {"score", scores[need - 1]}};
    QJsonArray chosen;
    for (const PortfolioRequest& r : requests)
        chosen << QJsonObject{{"name", r.name},
                              {"insured", plan.personById(r.insuredId)->name},
                              {"holder", plan.personById(r.holderId)->name}};
    QJsonObject result{{"family", plan.family.name},
                       {"respondent", respondent->name},
                       {"kind", questionnaireKindNames()[answers.kind]},
                       {"scores", scoreRows},
                       {"ranking", names(ranking, riskNeedNames())},
                       {"proposed", names(ranking.mid(0, 3), riskNeedNames())},
                       {"needs", names(needs, riskNeedNames())},
                       {"portfolios", chosen}};

    if (generate) {
        // All or nothing, in two databases: the answers are committed first, then the plan with
        // its policies, riders and premiums in one client transaction, which makes the result
        // visible. A crash in between leaves the answers saved and no new plan; saving them is
        // idempotent, so a re-run gives the whole result.
        {
            Transaction saved(analysis);
            ensurePersonRows(analysis, plan);
            saveAnswers(analysis, respondent->id, answers);
            saved.commit();
        }
        Transaction transaction(client);
        // An existing plan of that name gets the policies appended; otherwise a new plan is made.
        int planId = recordIdByKey(client, QStringLiteral("Project"), *planName, familyId);
        if (!planId)
            planId = addProjectRow(client, familyId, *planName);
        if (!OpenPlan(session, planId))
            return fail(QStringLiteral("没有找到方案：%1").arg(*planName));
        const PortfolioResult written = addPortfolios(analysis, session, requests);
        transaction.commit();
        QJsonArray missing;
        for (const QString& name : written.missing)
            missing << name;
        QJsonArray policies;
        for (int i = 1; i <= plan.policyCount; ++i) {
            const PolicySlot& p = plan.policies[i];
            policies << QJsonObject{{"insured", plan.personById(p.insuredId)->name},
                                    {"holder", plan.personById(p.holderId)->name},
                                    {"product", p.productName},
                                    {"productCode", p.productCode},
                                    {"option", optionText(p)},
                                    {"riders", p.riderCount},
                                    {"premium", qRound64(double(p.premium) * 100) / 100.0}};
        }
        result.insert("plan", QJsonObject{{"id", plan.plan.id}, {"name", plan.plan.name}, {"policies", policies},
                                          {"setAside", int(plan.setAside.size())}});
        result.insert("added", written.added);
        result.insert("leftOut", written.leftOut);
        result.insert("missing", missing);
        if (const QString notice = written.notice(); !notice.isEmpty())
            result.insert("notice", notice);
    }
    printJson(result);
    return 0;
}

} // namespace ance::cli
