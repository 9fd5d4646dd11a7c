#include "Profile.h"

#include "Environment.h"
#include "core/Sqlite.h"
#include "core/Text.h"

namespace ance {
namespace {

ProfileFields loadRow(Db& db, const QString& table, const QStringList& columns)
{
    ProfileFields fields;
    Statement& row = db.query(QStringLiteral("SELECT * FROM \"%1\" LIMIT 1").arg(checkedTableName(table)));
    const bool found = row.next();
    for (const QString& column : columns)
        fields[column] = found ? row.text(column) : QString();
    row.reset();
    return fields;
}

QString limited(const QString& text, int limit)
{
    if (limit <= 0 || charCount(text) <= limit)
        return text;
    const QList<uint> ucs4 = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()), limit);
}

} // namespace

const QStringList& companyColumns()
{
    static const QStringList columns = {QStringLiteral("Name"), QStringLiteral("eName"), QStringLiteral("Address"),
                                        QStringLiteral("Zip"), QStringLiteral("HotLine"), QStringLiteral("Fax"),
                                        QStringLiteral("WebSite")};
    return columns;
}

int companyFieldLimit(const QString& column)
{
    static const QMap<QString, int> limits = {{"Name", 50}, {"eName", 50}, {"Address", 255}, {"Zip", 6},
                                              {"HotLine", 50}, {"Fax", 50}, {"WebSite", 50}};
    return limits.value(column, 255);
}

const QStringList& userColumns()
{
    static const QStringList columns = {"Name", "ACode", "LCode", "Title", "PID", "Tel", "Fax",
                                        "Cell", "BP", "Address", "Zip", "eMail", "WebSite"};
    return columns;
}

const QVector<std::pair<QString, QString>>& userFieldLabels()
{
    static const QVector<std::pair<QString, QString>> labels = {
        {QStringLiteral("Name"), QStringLiteral("用户姓名：")},    {QStringLiteral("ACode"), QStringLiteral("代理人编号：")},
        {QStringLiteral("LCode"), QStringLiteral("展业证书号：")}, {QStringLiteral("Title"), QStringLiteral("职位：")},
        {QStringLiteral("PID"), QStringLiteral("身份证号：")},     {QStringLiteral("Tel"), QStringLiteral("联系电话：")},
        {QStringLiteral("Fax"), QStringLiteral("传真号码：")},     {QStringLiteral("Cell"), QStringLiteral("移动电话：")},
        {QStringLiteral("BP"), QStringLiteral("传呼机：")},        {QStringLiteral("Address"), QStringLiteral("联系地址：")},
        {QStringLiteral("Zip"), QStringLiteral("邮政编码：")},     {QStringLiteral("eMail"), QStringLiteral("电子邮件：")},
        {QStringLiteral("WebSite"), QStringLiteral("个人网站：")},
    };
    return labels;
}

int userFieldLimit(const QString& column)
{
    static const QMap<QString, int> limits = {{"Name", 20}, {"ACode", 20}, {"LCode", 25}, {"Title", 50},
                                              {"PID", 18}, {"Tel", 20}, {"Fax", 20}, {"Cell", 50},
                                              {"BP", 20}, {"Address", 255}, {"Zip", 6}, {"eMail", 255},
                                              {"WebSite", 255}};
    return limits.value(column, 255);
}

ProfileFields LoadCompanyProfile(Db& clientDb)
{
    ProfileFields fields = loadRow(clientDb, QStringLiteral("Company"), companyColumns());
    // An empty name (as a new client database has it) is the configured insurer's, as on saving.
    if (fields.value(QStringLiteral("Name")).isEmpty())
        fields[QStringLiteral("Name")] = configuredCompanyName();
    return fields;
}

ProfileFields LoadUserProfile(Db& clientDb) { return loadRow(clientDb, QStringLiteral("User"), userColumns()); }

void SaveCompanyProfile(Db& clientDb, ProfileFields fields, const QString& configuredFullName)
{
    if (fields.value(QStringLiteral("Name")).isEmpty())
        fields[QStringLiteral("Name")] = configuredFullName;
    QVariantList values;
    for (const QString& column : companyColumns())
        values << limited(fields.value(column), companyFieldLimit(column));
    Transaction transaction(clientDb);
    clientDb.exec(QStringLiteral("DELETE FROM Company"));
    clientDb.exec(QStringLiteral("INSERT INTO Company (Name, eName, Address, Zip, HotLine, Fax, WebSite) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"), values);
    transaction.commit();
}

void SaveUserProfile(Db& clientDb, const ProfileFields& fields)
{
    Transaction transaction(clientDb);
    if (clientDb.scalar(QStringLiteral("SELECT COUNT(*) FROM \"User\"")).toLongLong() == 0)
        clientDb.exec(QStringLiteral("INSERT INTO \"User\" (Name, ACode, LCode) VALUES ('', '', '')"));
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (!userColumns().contains(it.key()) || kUserReadOnlyColumns.contains(it.key()))
            continue;
        clientDb.exec(QStringLiteral("UPDATE \"User\" SET \"%1\"=?1").arg(checkedTableName(it.key())),
                      {limited(it.value(), userFieldLimit(it.key()))});
    }
    transaction.commit();
}

void SetAgentIdentity(Db& clientDb, const QString& name, const QString& agentNumber, const QString& certificateNumber)
{
    Transaction transaction(clientDb);
    if (clientDb.scalar(QStringLiteral("SELECT COUNT(*) FROM \"User\"")).toLongLong() == 0)
        clientDb.exec(QStringLiteral("INSERT INTO \"User\" (Name, ACode, LCode) VALUES ('', '', '')"));
    clientDb.exec(QStringLiteral("UPDATE \"User\" SET Name=?1, ACode=?2, LCode=?3"),
                  {limited(name, 20), limited(agentNumber, 20), limited(certificateNumber, 25)});
    transaction.commit();
}

const QVector<std::pair<QString, QString>>& companyFieldLabels()
{
    static const QVector<std::pair<QString, QString>> labels = {
        {QStringLiteral("Name"), QStringLiteral("公司名称：")},    {QStringLiteral("eName"), QStringLiteral("英文名称：")},
        {QStringLiteral("Address"), QStringLiteral("公司地址：")}, {QStringLiteral("Zip"), QStringLiteral("邮政编码：")},
        {QStringLiteral("HotLine"), QStringLiteral("客服热线：")}, {QStringLiteral("Fax"), QStringLiteral("传真号码：")},
        {QStringLiteral("WebSite"), QStringLiteral("公司网址：")}};
    return labels;
}

namespace {

QString labelIn(const QVector<std::pair<QString, QString>>& labels, const QString& column)
{
    for (const auto& [name, label] : labels)
        if (name == column)
            return QString(label).remove(QStringLiteral("："));
    return column;
}

QString lengthProblem(const QString& label, const QString& text, int limit)
{
    const int length = charCount(text);
    if (limit <= 0 || length <= limit)
        return {};
    return QStringLiteral("“%1”最多%2个字符，现在是%3个。").arg(label).arg(limit).arg(length);
}

const QString kAskedSection = QStringLiteral("Option");
const QString kAskedKey = QStringLiteral("代理人资料");

} // namespace

QString userFieldLabel(const QString& column) { return labelIn(userFieldLabels(), column); }

QString companyFieldLabel(const QString& column) { return labelIn(companyFieldLabels(), column); }

QString userFieldProblem(const QString& column, const QString& text)
{
    return lengthProblem(userFieldLabel(column), text, userFieldLimit(column));
}

QString companyFieldProblem(const QString& column, const QString& text)
{
    return lengthProblem(companyFieldLabel(column), text, companyFieldLimit(column));
}

bool shouldAskAgentIdentity(const ProfileFields& user)
{
    for (const QString& column : kUserReadOnlyColumns)
        if (!user.value(column).trimmed().isEmpty())
            return false;
    return ReadSetting(kAskedSection, kAskedKey).isEmpty();
}

void markAgentIdentityAsked()
{
    SaveSetting(kAskedSection, kAskedKey, QStringLiteral("已询问"));
}

} // namespace ance
