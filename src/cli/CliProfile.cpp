// Commands of the agent and company profile: the scripted set-up of the profile rows.
#include "Cli.h"

#include "app/Environment.h"
#include "app/Profile.h"
#include "core/Sqlite.h"

#include <QJsonObject>

namespace ance::cli {
namespace {

struct ProfileOption {
    const char* option;
    bool company;    // a Company column, else a User column
    const char* column;
};

// Every profile field the command sets, by option.
const QVector<ProfileOption>& profileOptions()
{
    static const QVector<ProfileOption> options = {
        {"--name", false, "Name"},          {"--agent-no", false, "ACode"},       {"--licence", false, "LCode"},
        {"--title", false, "Title"},        {"--pid", false, "PID"},              {"--tel", false, "Tel"},
        {"--fax", false, "Fax"},            {"--cell", false, "Cell"},            {"--pager", false, "BP"},
        {"--address", false, "Address"},   {"--zip", false, "Zip"},              {"--email", false, "eMail"},
        {"--website", false, "WebSite"},    {"--company", true, "Name"},          {"--company-en", true, "eName"},
        {"--company-address", true, "Address"}, {"--company-zip", true, "Zip"},   {"--hotline", true, "HotLine"},
        {"--company-fax", true, "Fax"},     {"--company-website", true, "WebSite"},
    };
    return options;
}

const ProfileOption* findOption(const QString& name)
{
    for (const ProfileOption& option : profileOptions())
        if (name == QLatin1String(option.option))
            return &option;
    return nullptr;
}

QJsonObject toJson(const ProfileFields& fields, const QStringList& columns)
{
    QJsonObject object;
    for (const QString& column : columns)
        object.insert(column, fields.value(column));
    return object;
}

} // namespace

int cmdProfile(Context& context)
{
    // Options come in pairs; every value is checked before anything is written.
    ProfileFields user;
    ProfileFields company;
    for (int i = 0; i < context.args.size(); i += 2) {
        const ProfileOption* option = findOption(context.args[i]);
        if (!option)
            return fail(QStringLiteral("不认识的参数：%1").arg(context.args[i]));
        if (i + 1 >= context.args.size())
            return fail(QStringLiteral("参数 %1 缺少取值。").arg(context.args[i]));
        const QString column = QString::fromLatin1(option->column);
        const QString value = context.args[i + 1].trimmed();
        const QString problem = option->company ? companyFieldProblem(column, value) : userFieldProblem(column, value);
        if (!problem.isEmpty())
            return fail(problem);
        (option->company ? company : user).insert(column, value);
    }
    try {
        Db db(appState().databases.client);
        if (!user.isEmpty()) {
            ProfileFields identity = LoadUserProfile(db);
            for (auto it = user.cbegin(); it != user.cend(); ++it)
                identity[it.key()] = it.value();
            SetAgentIdentity(db, identity.value(QStringLiteral("Name")), identity.value(QStringLiteral("ACode")),
                             identity.value(QStringLiteral("LCode")));
            SaveUserProfile(db, user);
        }
        if (!company.isEmpty()) {
            ProfileFields merged = LoadCompanyProfile(db);
            for (auto it = company.cbegin(); it != company.cend(); ++it)
                merged[it.key()] = it.value();
            SaveCompanyProfile(db, merged, configuredCompanyName());
        }
        if (!user.isEmpty())
            markAgentIdentityAsked();
        printJson(QJsonObject{{"agent", toJson(LoadUserProfile(db), userColumns())},
                              {"company", toJson(LoadCompanyProfile(db), companyColumns())}});
        return 0;
    } catch (const DbError& error) {
        return fail(error.message());
    }
}

} // namespace ance::cli
