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
#include <QRegularExpression>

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

// The global options, given before the command (or among its options).
const QStringList& globalOptions()
{
    static const QStringList names = {QStringLiteral("--home"), QStringLiteral("--today"), QStringLiteral("--product-db")};
    return names;
}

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

// Sets global option `name` (one of globalOptions()); non-zero (message printed) when its
// value is unusable.
int applyGlobalOption(const QString& name, const QString& value, StartupOptions& options)
{
    if (name == QStringLiteral("--home")) {
        // An empty folder name must not quietly fall back to the default data folder.
        if (value.trimmed().isEmpty())
            return fail(kEmptyHomeMessage);
        options.home = value;
    } else if (name == QStringLiteral("--today")) {
        options.today = QDate::fromString(value, Qt::ISODate);
        if (!options.today.isValid())
            return fail(QStringLiteral("日期格式应为 YYYY-MM-DD：%1").arg(value));
    } else if (name == QStringLiteral("--product-db")) {
        options.productDb = value;
    }
    return 0;
}

// Takes the global options (and their values) out of a command's arguments and applies them,
// except those the command names in its usage as options of its own.
int takeGlobalOptions(QStringList& args, const QStringList& commandOptions, StartupOptions& options)
{
    for (int i = 0; i < args.size();) {
        const QString name = args[i];
        if (!globalOptions().contains(name) || commandOptions.contains(name)) {
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            return fail(QStringLiteral("参数 %1 缺少取值").arg(name));
        const QString value = args[i + 1];
        args.remove(i, 2);
        if (const int code = applyGlobalOption(name, value, options); code != 0)
            return code;
    }
    return 0;
}

// "--name=value" becomes "--name", "value".
QStringList splitOptionValues(const QStringList& args)
{
    QStringList result;
    for (const QString& arg : args) {
        const qsizetype equals = arg.indexOf(u'=');
        if (arg.startsWith(QStringLiteral("--")) && equals > 2) {
            result << arg.left(equals) << arg.mid(equals + 1);
            continue;
        }
        result << arg;
    }
    return result;
}

// The options a command knows: the "--name" words of its usage text.
QStringList usageOptions(const QString& usage)
{
    QStringList names;
    static const QRegularExpression option(QStringLiteral("--[A-Za-z][A-Za-z0-9-]*"));
    for (auto it = option.globalMatch(usage); it.hasNext();) {
        const QString name = it.next().captured();
        if (!names.contains(name))
            names << name;
    }
    return names;
}

// The first "--name" among `args` that is neither the command's nor a global option; empty
// when there is none.
QString unknownOption(const QStringList& args, const QString& usage)
{
    const QStringList known = usageOptions(usage) + globalOptions();
    for (const QString& arg : args)
        if (arg.startsWith(QStringLiteral("--")) && !known.contains(arg))
            return arg;
    return QString();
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
    // "--name=value" is the same as "--name value", for global and command options alike.
    QStringList args = splitOptionValues(rawArgs);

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
        if (!globalOptions().contains(name))
            return fail(QStringLiteral("未知参数：%1").arg(name));
        if (const int code = applyGlobalOption(name, args.takeFirst(), context.options); code != 0)
            return code;
    }
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    for (const Command& command : commands()) {
        if (name != QString::fromUtf8(command.name))
            continue;
        const QString usageText = QString::fromUtf8(command.usage);
        // An option the command does not know is refused by name: a mistyped or unsupported
        // option must never be ignored while the command answers as if it were not there.
        if (const QString unknown = unknownOption(args, usageText); !unknown.isEmpty())
            return fail(QStringLiteral("%1 命令没有参数 %2。用法：%3").arg(name, unknown, usageText.simplified()));
        // Global options given among the command's options count as given before it.
        if (const int code = takeGlobalOptions(args, usageOptions(usageText), context.options); code != 0)
            return code;
        context.args = args;
        if (!command.needsStartup)
            return command.run(context);
        if (context.options.home.isEmpty() && !homeEnvironmentProblem().isEmpty())
            return fail(homeEnvironmentProblem());
        InstanceLock lock;
        const QString folder = resolveDataFolder(context.options.home);
        if (!lock.acquire(folder))
            return fail(lock.refusalText(folder));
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
