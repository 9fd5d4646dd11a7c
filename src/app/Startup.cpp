#include "Startup.h"

#include "DataFolder.h"
#include "Environment.h"

#include "core/Dates.h"
#include "core/Platform.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Sqlite.h"
#include "core/Text.h"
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


namespace ance {
namespace {

const QString kProductFilePrefix = QStringLiteral("ance-product-");

QString writeProductFile(QByteArrayView bytes)
{
    QTemporaryFile file(QDir::tempPath() + u'/' + kProductFilePrefix
                        + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX.db"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.remove();
        return {};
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
    // The per-user runtime folder when the session has one, else the temporary folder.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        runtime = QDir::tempPath();
    QDir().mkpath(runtime);
    // One folder has one lock whatever its spelling: symbolic links, "..", a trailing slash.
    const QByteArray key = QCryptographicHash::hash(canonicalFolderPath(dataFolder).toUtf8(),
                                                    QCryptographicHash::Sha1).toHex().left(16);
    m_lock = std::make_unique<QLockFile>(runtime + QStringLiteral("/ance-") + QString::fromLatin1(key) + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0); // a lock of a crashed program is recognised by its process id
    return m_lock->tryLock(0);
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
    if (!productBytes.isEmpty())
        productFile = writeProductFile(productBytes);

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
    try {
        Db client(checks[1]);
        const QString verdict = client.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (verdict != QLatin1String("ok"))
            return stop(QStringLiteral("客户数据库已损坏：%1，程序中断！请用备份的文件替换它。").arg(QDir::toNativeSeparators(checks[1])));
        // Stored policies and presets remember the insurer whose book they were made with; a
        // client database of an earlier version gets the column now (its rows stay empty,
        // which reads as China Life, the only book of that version).
        for (const QString& table : {QStringLiteral("Main"), QStringLiteral("TempMain")})
            if (client.tableExists(table) && !client.columnNames(table).contains(QStringLiteral("Insurer")))
                client.exec(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"Insurer\" TEXT").arg(table));
    } catch (const DbError& e) {
        return stop(e.message() + QStringLiteral("，程序中断！"));
    }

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
    state.paths = pathsForDataFolder(folder);
    RemoveStaleProductFiles();

    // Step 7: the configured insurer chooses the built-in book (an imported book replaces it).
    const std::optional<CompanyEntry> company = ConfiguredCompany();
    const QString insurer = company ? company->code : configuredCompanyName();
    QByteArrayView product;
    if (options.productDb.isEmpty() && !books.isEmpty()) {
        const BookChoice choice = chooseEmbeddedBook(books, company ? company->code : QString(), configuredCompanyName());
        if (!choice.message.isEmpty()) {
            prompter.showMessage(choice.message, kStyleError, kProductTitle);
            return false;
        }
        product = choice.bytes;
    }
    if (!SetUpDatabases(prompter, product, options.productDb))
        return false;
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
