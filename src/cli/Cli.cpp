#include "Cli.h"

#include "app/DataFolder.h"
#include "app/Environment.h"
#include "core/Sqlite.h"
#include "app/Startup.h"
#include "app/VersionInfo.h"
#include "buildinfo/BuildCommit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonDocument>

#include <cstdio>

namespace ance::cli {

std::optional<QString> Context::option(const QString& name) const
{
    const int at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size())
        return std::nullopt;
    return args[at + 1];
}

std::optional<QString> Context::required(const QString& name) const
{
    auto value = option(name);
    if (!value)
        fail(QStringLiteral("缺少参数 %1").arg(name));
    return value;
}

QStringList Context::positional() const
{
    QStringList result;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i].startsWith(QStringLiteral("--"))) {
            if (i + 1 < args.size() && !args[i + 1].startsWith(QStringLiteral("--")))
                ++i;
            continue;
        }
        result << args[i];
    }
    return result;
}

void printJson(const QJsonValue& value)
{
    QByteArray bytes;
    if (value.isObject())
        bytes = QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    else if (value.isArray())
        bytes = QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    else
        bytes = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

int recordIdByKey(Db& db, const QString& table, const QString& key, int familyId)
{
    const QString owner = familyId ? QStringLiteral(" AND FID=?2") : QString();
    auto params = [&](const QVariant& value) { return familyId ? QVariantList{value, familyId} : QVariantList{value}; };
    bool numeric = false;
    const int id = key.toInt(&numeric);
    if (numeric) {
        const QVariant found = db.scalar(QStringLiteral("SELECT ID FROM \"%1\" WHERE ID=?1%2").arg(checkedTableName(table), owner), params(id));
        if (found.isValid())
            return found.toInt();
    }
    return db.scalar(QStringLiteral("SELECT ID FROM \"%1\" WHERE Name=?1%2 ORDER BY ID LIMIT 1").arg(checkedTableName(table), owner),
                     params(key))
        .toInt();
}

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    std::fflush(stderr);
    return 1;
}

namespace {

// The usage text: on standard output when asked for (--help), else on standard error.
int usage(std::FILE* out = stderr)
{
    QString text = QStringLiteral("用法：ance-cli [--home 文件夹] [--today YYYY-MM-DD] [--product-db 文件] 命令 [参数]\n"
                                  "      ance-cli --version | --help\n命令：\n");
    for (const Command& command : commands())
        text += QStringLiteral("  ") + QString::fromUtf8(command.usage) + u'\n';
    std::fprintf(out, "%s", text.toUtf8().constData());
    return out == stdout ? 0 : 2;
}

} // namespace

int run(int argc, char** argv, const QVector<EmbeddedBook>& books)
{
    // Charts and documents draw text, which needs a GUI application; the command line never
    // shows a window, so it runs on the offscreen platform unless told otherwise.
    // The arguments are taken before the application sees them: Qt consumes options of its own
    // (such as --style), which are also command options here.
    QStringList rawArgs;
    for (int i = 1; i < argc; ++i)
        rawArgs << QString::fromLocal8Bit(argv[i]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareRuntimeFolder();
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ance"));
    QStringList args = rawArgs;

    Context context;
    // Global options come before the command.
    while (!args.isEmpty() && args.first().startsWith(QStringLiteral("--"))) {
        const QString name = args.takeFirst();
        if (name == QStringLiteral("--help"))
            return usage(stdout);
        if (name == QStringLiteral("--version")) {
            std::fputs(versionReport(QStringLiteral("ance-cli"), buildCommit(), books).toUtf8().constData(), stdout);
            return 0;
        }
        if (args.isEmpty())
            return fail(QStringLiteral("参数 %1 缺少取值").arg(name));
        const QString value = args.takeFirst();
        if (name == QStringLiteral("--home")) {
            // An empty folder name must not quietly fall back to the default data folder.
            if (value.trimmed().isEmpty())
                return fail(kEmptyHomeMessage);
            context.options.home = value;
        } else if (name == QStringLiteral("--today")) {
            context.options.today = QDate::fromString(value, Qt::ISODate);
            if (!context.options.today.isValid())
                return fail(QStringLiteral("日期格式应为 YYYY-MM-DD：%1").arg(value));
        } else if (name == QStringLiteral("--product-db")) {
            context.options.productDb = value;
        } else {
            return fail(QStringLiteral("未知参数：%1").arg(name));
        }
    }
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    context.args = args;
    for (const Command& command : commands()) {
        if (name != QString::fromUtf8(command.name))
            continue;
        if (!command.needsStartup)
            return command.run(context);
        InstanceLock lock;
        const QString folder = resolveDataFolder(context.options.home);
        if (!lock.acquire(folder))
            return fail(QStringLiteral("程序已经在使用这个数据文件夹：%1").arg(folder));
        if (!InitApplication(context.prompter, context.options, books)) {
            ShutdownCleanup();
            return 1;
        }
        int code = 1;
        try {
            code = command.run(context);
        } catch (const std::exception& e) {
            code = fail(QString::fromUtf8(e.what()));
        }
        ShutdownCleanup();
        return code;
    }
    fail(QStringLiteral("未知命令：%1").arg(name));
    return usage();
}

} // namespace ance::cli
