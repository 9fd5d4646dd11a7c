#include "Startup.h"

#include "BookStore.h"
#include "DataFolder.h"
#include "Environment.h"
#include "InsurerInUse.h"

#include "core/Dates.h"
#include "core/Ini.h"
#include "core/Platform.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Sqlite.h"
#include "core/Text.h"
#include "output/PdfExport.h"
#include "product/ProductDb.h"
#include "AppInfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>


namespace ance {
namespace {

const QString kProductFilePrefix = QStringLiteral("ance-product-");

// InstanceLock's failure when the data folder itself cannot be made (beside QLockFile's errors).
constexpr int kFolderNotMade = -1;

// The product book as a fresh temporary file; empty with `error` (naming the temporary folder
// and the system's reason) when it cannot be written, e.g. on a full disk.
QString writeProductFile(QByteArrayView bytes, QString* error)
{
    QTemporaryFile file(QDir::tempPath() + u'/' + kProductFilePrefix
                        + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX.db"));
    file.setAutoRemove(false);
    const auto failed = [&](int reason) {
        *error = QStringLiteral("无法在临时文件夹中写入产品数据库：%1（%2），程序中断！")
                     .arg(QDir::toNativeSeparators(QDir::tempPath()), systemErrorText(reason));
        return QString();
    };
    errno = 0;
    if (!file.open())
        return failed(errno);
    errno = 0;
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()) {
        const int reason = errno;
        file.remove();
        return failed(reason);
    }
    file.close();
    return file.fileName();
}

// The product file and what SQLite leaves beside it (a book in WAL mode gets "-wal" and
// "-shm" files when opened; an interrupted write leaves a "-journal").
void removeProductFile(const QString& path)
{
    QFile::remove(path);
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// The tables every client database has had since the first version.
const QStringList kClientTables = {QStringLiteral("User"), QStringLiteral("Family"), QStringLiteral("Person"),
                                   QStringLiteral("Project"), QStringLiteral("Main"), QStringLiteral("TempProject"),
                                   QStringLiteral("TempMain")};

// Why the database `path` cannot be used ("<kind>已损坏：…"), or empty when it is whole and
// holds `tables`. An empty file or a database without the tables is damaged too.
QString damagedDatabaseText(const QString& path, const QString& kind, const QStringList& tables)
{
    const QString damaged = QStringLiteral("%1已损坏：%2，程序中断！请用备份的文件替换它。").arg(kind, QDir::toNativeSeparators(path));
    try {
        Db db(path, Db::Mode::ReadOnly);
        if (db.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
            return damaged;
        for (const QString& table : tables)
            if (!db.tableExists(table))
                return damaged;
    } catch (const DbError& e) {
        return e.message() + QStringLiteral("，程序中断！");
    }
    return {};
}

// Why the configured insurer cannot be read from Aveno.ini (bytes in no encoding the program
// reads), or empty. Such a file stops the start rather than quietly meaning the default insurer.
QString configuredCompanyProblem()
{
    if (!QFileInfo(avenoIniPath()).isFile())
        return {}; // no settings file: the default insurer, as always
    const QString name = ReadIniValue(QStringLiteral("Main"), QStringLiteral("公司"), QString(), avenoIniPath());
    if (!iniFileUnreadable(avenoIniPath()) && !name.contains(QChar(QChar::ReplacementCharacter)))
        return {};
    return QStringLiteral("无法读取设置文件中的保险公司（公司=）：%1").arg(QDir::toNativeSeparators(avenoIniPath())) + kLineBreak
        + QStringLiteral("请用记事本打开它，以 UTF-8 编码另存后再启动程序。");
}

QByteArray readFile(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

void PrepareRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString runtime = QDir::tempPath() + u'/' + runtimeFolderName();
    if (QDir().mkpath(runtime) && QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
}

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

bool InstanceLock::acquire(const QString& dataFolder)
{
    // The lock lives in the data folder itself, so every program on the machine sees it
    // whatever its runtime or temporary folder; one folder has one lock whatever its spelling.
    // A folder not made yet is made here (it is then filled around the lock).
    const QString folder = canonicalFolderPath(dataFolder);
    m_error = QLockFile::NoError;
    if (!QDir().mkpath(folder)) {
        m_error = kFolderNotMade;
        return false;
    }
    m_lock = std::make_unique<QLockFile>(folder + u'/' + kLockFileName);
    m_lock->setStaleLockTime(0); // a lock of a crashed program is recognised by its process id
    if (m_lock->tryLock(0))
        return true;
    m_error = m_lock->error();
    return false;
}

QString InstanceLock::refusalText(const QString& dataFolder) const
{
    const QString shown = QDir::toNativeSeparators(dataFolder);
    if (m_error == QLockFile::LockFailedError)
        return QStringLiteral("程序已经在使用这个数据文件夹：%1").arg(shown);
    if (m_error == kFolderNotMade)
        return QStringLiteral("无法创建数据文件夹：%1").arg(shown);
    return QStringLiteral("无法在数据文件夹中建立锁文件，请检查文件夹的写入权限：%1").arg(shown);
}

QString homeEnvironmentProblem()
{
    // Set but blank: like an empty --home, it must not quietly mean the default folder.
    const QString env = qEnvironmentVariable("ANCE_HOME");
    if (!env.isEmpty() && env.trimmed().isEmpty())
        return QStringLiteral("环境变量 ANCE_HOME 需要一个数据文件夹，不能为空。");
    return {};
}

void RemoveStaleProductFiles()
{
    QDir temp(QDir::tempPath());
    const QStringList files = temp.entryList({kProductFilePrefix + QStringLiteral("*.db"),
                                              kProductFilePrefix + QStringLiteral("*.db-*")},
                                             QDir::Files);
    for (const QString& name : files) {
        const QString rest = name.mid(kProductFilePrefix.size());
        bool ok = false;
        const qint64 pid = rest.section(u'-', 0, 0).toLongLong(&ok);
        if (ok && pid != QCoreApplication::applicationPid() && !processAlive(pid))
            temp.remove(name);
    }
}

bool SetUpDatabases(Prompter& prompter, QByteArrayView productBytes, const QString& productOverride)
{
    AppState& state = appState();
    const AppPaths& paths = state.paths;

    // 1. The product database goes to a fresh temporary file; an imported book is copied the
    //    same way, so the agency's own file is never touched by the program.
    QByteArray overrideBytes;
    if (!productOverride.isEmpty()) {
        bool ok = false;
        overrideBytes = readFile(productOverride, &ok);
        if (ok)
            productBytes = overrideBytes;
        else
            productBytes = {};
    }
    QString productFile;
    if (!productBytes.isEmpty()) {
        QString error;
        productFile = writeProductFile(productBytes, &error);
        if (productFile.isEmpty()) {
            prompter.showMessage(error, kStyleError, kProductTitle);
            return false;
        }
    }

    // 2. The three databases the program cannot run without, in this order.
    const QString checks[] = {productFile, paths.programFolder + QStringLiteral("Private.dll"),
                              paths.programFolder + QStringLiteral("Aveno.dll")};
    for (int n = 1; n <= 3; ++n) {
        const QString& file = checks[n - 1];
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            if (!productFile.isEmpty())
                removeProductFile(productFile);
            prompter.showMessage(QStringLiteral("没有找到 #") + QString::number(n) + QStringLiteral(" 数据库文件，程序中断！"),
                                 kStyleError, kProductTitle);
            return false;
        }
    }
    if (!productOverride.isEmpty())
        setShownDatabasePath(productFile, QFileInfo(productOverride).absoluteFilePath());

    // 3. The product book and the client database must be readable databases; a damaged client
    //    database is found now rather than when a family is first opened.
    const auto stop = [&](const QString& text) {
        removeProductFile(productFile);
        prompter.showMessage(text, kStyleError, kProductTitle);
        return false;
    };
    try {
        Db product(productFile, Db::Mode::ReadOnly);
        if (!product.tableExists(QStringLiteral("Main")) || !product.tableExists(QStringLiteral("MainOption")))
            return stop(QStringLiteral("不是有效的产品数据库：%1，程序中断！")
                            .arg(QDir::toNativeSeparators(productOverride.isEmpty() ? productFile : QFileInfo(productOverride).absoluteFilePath())));
    } catch (const DbError& e) {
        return stop(e.message() + QStringLiteral("，程序中断！"));
    }
    if (const QString damaged = damagedDatabaseText(checks[1], QStringLiteral("客户数据库"), kClientTables); !damaged.isEmpty())
        return stop(damaged);
    try {
        // Stored policies and presets remember the insurer whose book they were made with; a
        // client database of an earlier version gets the column now (its rows stay empty,
        // which reads as China Life, the only book of that version).
        Db client(checks[1]);
        for (const QString& table : {QStringLiteral("Main"), QStringLiteral("TempMain")})
            if (client.tableExists(table) && !client.columnNames(table).contains(QStringLiteral("Insurer")))
                client.exec(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"Insurer\" TEXT").arg(table));
    } catch (const DbError& e) {
        return stop(e.message() + QStringLiteral("，程序中断！"));
    }
    // The other databases present must be whole too: an empty or table-less file would
    // otherwise fail at its first use, after the agent has typed into a window.
    const QString agentDb = paths.systemFolder + QStringLiteral("MsROM32.dll");
    const struct {
        QString path;
        QString kind;
        QStringList tables;
    } others[] = {
        {checks[2], QStringLiteral("代理人数据库模板"), {QStringLiteral("Count")}},
        {agentDb, QStringLiteral("代理人数据库"), {QStringLiteral("Count")}},
        {paths.programFolder + QStringLiteral("PowerPoint/PPT.dll"), QStringLiteral("幻灯片数据库"),
         {QStringLiteral("Page"), QStringLiteral("Detail"), QStringLiteral("Style")}},
        {paths.programFolder + QStringLiteral("Analyst.dll"), QStringLiteral("需求分析数据库"),
         {QStringLiteral("Family"), QStringLiteral("Person"), QStringLiteral("ReLife"), QStringLiteral("TaskList"), QStringLiteral("Tips")}},
        {paths.programFolder + QStringLiteral("Info/Info.dll"), QStringLiteral("展业夹数据库"), {QStringLiteral("Fold"), QStringLiteral("File")}},
    };
    for (const auto& other : others)
        if (QFileInfo(other.path).isFile())
            if (const QString damaged = damagedDatabaseText(other.path, other.kind, other.tables); !damaged.isEmpty())
                return stop(damaged);

    state.databases.product = productFile;
    state.productIsTemporary = true;
    state.databases.client = checks[1];
    state.databases.agent = paths.systemFolder + QStringLiteral("MsROM32.dll");

    // 4. Optional databases: set only when present.
    auto ifExists = [](const QString& path) { return QFileInfo(path).isFile() ? path : QString(); };
    state.databases.slide = ifExists(paths.programFolder + QStringLiteral("PowerPoint/PPT.dll"));
    state.databases.analysis = ifExists(paths.programFolder + QStringLiteral("Analyst.dll"));
    state.databases.folder = ifExists(paths.programFolder + QStringLiteral("Info/Info.dll"));

    // 5. The agent database is made from its template on first use.
    if (!QFileInfo(state.databases.agent).isFile()) {
        QDir().mkpath(paths.systemFolder);
        QFile::copy(checks[2], state.databases.agent);
        QFile::setPermissions(state.databases.agent, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

bool InitApplication(Prompter& prompter, const StartupOptions& options, const QVector<EmbeddedBook>& books)
{
    seedRandomFromClock();
    setProgramToday(options.today.isValid() ? options.today : QDate::currentDate());

    const QString folder = resolveDataFolder(options.home);
    if (options.install && !dataFolderInstalled(folder)) {
        QString error;
        if (!installDataFolder(folder, &error)) {
            prompter.showMessage(error, kStyleError, kProductTitle);
            return false;
        }
    }
    AppState& state = appState();
    state = AppState();
    forgetSessionCompany();
    state.paths = pathsForDataFolder(folder);
    RemoveStaleProductFiles();
    removeStaleConversionFolders();

    // Step 7: the configured insurer chooses the built-in book; a book installed for that
    // insurer replaces it, and --product-db replaces both for one run.
    if (const QString problem = configuredCompanyProblem(); !problem.isEmpty()) {
        prompter.showMessage(problem, kStyleError, kProductTitle);
        return false;
    }
    const std::optional<CompanyEntry> company = ConfiguredCompany();
    const QString insurer = company ? company->code : configuredCompanyName();
    QString productDb = options.productDb;
    if (productDb.isEmpty() && company) {
        const BookStore store(state.paths.programFolder);
        store.removeLeftovers();
        if (const std::optional<InstalledBook> installed = store.inUse(company->code))
            productDb = store.pathOf(installed->file);
        else if (const QString problem = store.inUseProblem(company->code); !problem.isEmpty())
            prompter.showMessage(problem, kStyleInfo, kProductTitle); // the agent learns which book serves
    }
    QByteArrayView product;
    if (productDb.isEmpty() && !books.isEmpty()) {
        const BookChoice choice = chooseEmbeddedBook(books, company ? company->code : QString(), configuredCompanyName());
        if (!choice.message.isEmpty()) {
            prompter.showMessage(choice.message, kStyleError, kProductTitle);
            return false;
        }
        product = choice.bytes;
    }
    if (!SetUpDatabases(prompter, product, productDb))
        return false;
    setProductOverride(options.productDb.isEmpty() ? QString() : QFileInfo(options.productDb).absoluteFilePath());
    setBookInsurer(state.databases.product, insurer);
    return true;
}

void ShutdownCleanup()
{
    AppState& state = appState();
    if (state.productIsTemporary && !state.databases.product.isEmpty()) {
        removeProductFile(state.databases.product);
        setShownDatabasePath(state.databases.product, {});
        setBookInsurer(state.databases.product, {});
    }
    state.databases.product.clear();
    state.productIsTemporary = false;
}

} // namespace ance
