// Installed books and signed updates: install, list, use, remove, update from a real HTTP
// server on 127.0.0.1, rollback, and what a failure or a kill leaves behind.
#include "support/TestSupport.h"

#include "app/BookStore.h"
#include "app/BookUpdate.h"
#include "core/Ini.h"
#include "core/Sqlite.h"
#include "output/Package.h"
#include "product/BookPackage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <sodium.h>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// These tests take a book through its whole life in a temporary home. agencyBook cuts down a book,
// package signs it with the fixture's key, offer publishes it beside a latest.json, HttpServer
// serves that folder, and the program fetches it from the address in Aveno.ini. The ini file and
// the Books folder are the state that all commands share, and bookState captures both, so a test
// of a failure compares it before and after. SetUp stores the matching public key and creates the
// served folder, which has to happen before a package is installed or a server started.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An existing file is replaced whole, which lets a test publish one latest.json after another. A
// failed open leaves only this helper, not the calling test.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Lower-case hex, the form in which offer writes the hash into latest.json.
QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// `python3 -m http.server` serving a folder on 127.0.0.1 (a free port), stopped at the end.
class HttpServer {
public:
    // Port 0 lets the system pick a free port, so the number has to be read from the line the
    // server prints. The -u switch keeps Python from holding that line back in a buffer, and the
    // merged channels catch it on either stream. If it never comes, port() stays 0, which the
    // tests assert against before they use the address.
    explicit HttpServer(const QString& folder)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                                                             QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                                             QStringLiteral("--directory"), folder});
        // Collected over several reads, since the line may arrive in pieces.
        QByteArray said;
        for (int i = 0; i < 100 && m_port == 0; ++i) { // at most 10 s
            m_process.waitForReadyRead(100);
            said += m_process.readAll();
            const int at = int(said.indexOf(" port "));
            if (at >= 0 && said.indexOf(' ', at + 6) > at)
                m_port = said.mid(at + 6, said.indexOf(' ', at + 6) - at - 6).toInt();
        }
    }
    ~HttpServer() { stop(); }
    // Can be called more than once: a test stops the server early to get a refused connection, and
    // the destructor then finds nothing running. The wait makes sure the process has ended, and
    // its port with it, before the caller goes on.
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    int port() const { return m_port; }
    // The server's root is the www folder, so /books leads to the folder that served() names.
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/books").arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};

// China Life's book cut down to KNZS (with its riders), named as an agency's book: quick to
// check, and without SMLY, so a stored SMLY policy cannot be priced by it.
QString agencyBook(const QString& folder, const QString& name)
{
    const QString path = folder + QStringLiteral("/") + name + QStringLiteral(".db");
    // QFile::copy doesn't overwrite, so an earlier copy of the same name has to go first.
    QFile::remove(path);
    QFile::copy(builtProductDb(), path);
    // The copy takes over the permissions of its source. Without write permission for the owner
    // the deletes below would fail on a read-only original.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Db db(path);
    db.exec(QStringLiteral("DELETE FROM Main WHERE eName <> 'KNZS'"));
    db.exec(QStringLiteral("DELETE FROM MainOption WHERE Main <> 'KNZS'"));
    // This text is the book's own name, which status and list report as name. It is separate from
    // the version given at installation or in a package.
    db.exec(QStringLiteral("UPDATE Version SET Version = ?1"), {QStringLiteral("机构费率 ") + name});
    return path;
}

// Each test has its own home, served folder and key pair. The secret key stays in m_keys for
// package to sign with; the program knows only the public key in Aveno.ini.
class BookUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // First, because it sets up the home whose ini file and database the lines below write to.
        ASSERT_EQ(cli({QStringLiteral("init")}), 0);
        m_keys = generateSigningKeys();
        ASSERT_FALSE(m_keys.secretKey.isEmpty());
        setIni(QStringLiteral("升级公钥"), QString::fromLatin1(m_keys.publicKey.toBase64()));
        // Has to exist before offer writes into it, since opening a file doesn't create its
        // folder.
        QDir().mkpath(served());
        Db db(home() + QStringLiteral("/Private.dll"));
        db.exec(QStringLiteral("INSERT INTO Family (ID, Name, Date) VALUES (11, '张家', '2026-12-01')"));
        db.exec(QStringLiteral("INSERT INTO Person (ID, FID, Name, Sex, blBirthday, Birthday, Date, Age, JobRate) VALUES "
                               "(21, 11, '张三', 1, 0, NULL, '2026-12-01', 35, 1)"));
        db.exec(QStringLiteral("INSERT INTO Project (ID, FID, Name, Date) VALUES (31, 11, '方案一', '2026-12-01')"));
        // Two policies on one person: KNZS is in the agency's book and SMLY isn't, so an update
        // splits the plan into one priced and one set-aside policy.
        db.exec(QStringLiteral("INSERT INTO Main (ID, PID, TBR, BBXR, eName, Option, Optional, BF, Fee, Temp) VALUES "
                               "(41, 31, 21, 21, 'KNZS', '10年缴', '', 10, 0, ''), "
                               "(42, 31, 21, 21, 'SMLY', '20年缴', '', 50, 0, '')"));
    }

    QString home() const { return m_folder.file(QStringLiteral("home")); }
    QString served() const { return m_folder.file(QStringLiteral("www/books")); }
    QString work() const { return m_folder.path(); }
    QString ini() const { return home() + QStringLiteral("/Aveno.ini"); }
    QString books() const { return home() + QStringLiteral("/Books"); }
    // Writes to the same Aveno.ini that bookState reads, so a test has to take its snapshot after
    // its last setting.
    void setIni(const QString& key, const QString& value) { ASSERT_TRUE(WriteIniValue(QStringLiteral("Main"), key, value, ini())); }

    // With json given, the object is replaced even after a failed run, and is empty when the
    // output isn't JSON.
    int cli(const QStringList& args, QJsonObject* json = nullptr, QString* err = nullptr)
    {
        QString out;
        const int code = runCli(QStringList{QStringLiteral("--home"), home(), QStringLiteral("--today"), QStringLiteral("2026-12-15")} + args,
                                &out, err);
        if (json)
            *json = QJsonDocument::fromJson(out.toUtf8()).object();
        return code;
    }

    // An empty secretKey means the fixture's own key, the one the program accepts. The file name
    // holds only the version, so a second package of the same version goes to the same path
    // whatever its key or insurer. A test that needs several has to read each one before making
    // the next.
    QString package(const QString& book, const QString& version, const QByteArray& secretKey = {},
                    const QString& insurer = QStringLiteral("CLIC"))
    {
        BookManifest manifest;
        manifest.insurer = insurer;
        manifest.version = version;
        manifest.date = QStringLiteral("2026-12-15");
        manifest.notes = QStringLiteral("新费率自 2027 年 1 月 1 日起使用");
        const QString out = work() + QStringLiteral("/pkg-") + version + QStringLiteral(".ancebook");
        QString error;
        EXPECT_TRUE(writeBookPackage(book, secretKey.isEmpty() ? m_keys.secretKey : secretKey, manifest, out, &error))
            << error.toStdString();
        return out;
    }

    // Puts `bytes` on the server as the package, announced by latest.json.
    void offer(const QByteArray& bytes, QJsonObject latest = {})
    {
        // The package always gets the same file name. The fields package, size and sha256 are
        // filled in from the real bytes only where latest lacks them, so a test can make exactly
        // one of them wrong and leave the rest consistent. A version or insurer is announced only
        // if the caller gives one.
        writeAll(served() + QStringLiteral("/CLIC-next.ancebook"), bytes);
        if (!latest.contains(QStringLiteral("package")))
            latest.insert(QStringLiteral("package"), QStringLiteral("CLIC-next.ancebook"));
        if (!latest.contains(QStringLiteral("size")))
            latest.insert(QStringLiteral("size"), double(bytes.size()));
        if (!latest.contains(QStringLiteral("sha256")))
            latest.insert(QStringLiteral("sha256"), sha256(bytes));
        writeAll(served() + QStringLiteral("/latest.json"), QJsonDocument(latest).toJson());
    }

    // Every stored policy row.
    QStringList storedRows()
    {
        // Only Main is read, since this fixture stores no riders.
        Db db(home() + QStringLiteral("/Private.dll"));
        QStringList rows;
        Statement& s = db.query(QStringLiteral("SELECT * FROM Main ORDER BY rowid"));
        while (s.next()) {
            QStringList row;
            for (int c = 0; c < s.columnCount(); ++c)
                row << s.value(c).toString();
            rows << row.join(u'|');
        }
        s.reset();
        return rows;
    }

    QStringList setAsideCodes()
    {
        QJsonObject plan;
        EXPECT_EQ(cli({QStringLiteral("show"), QStringLiteral("--family"), QStringLiteral("张家"), QStringLiteral("--plan"),
                       QStringLiteral("方案一")},
                      &plan),
                  0);
        QStringList codes;
        // A missing key reads as an empty string, so joining the two gives the code whichever of
        // the keys an entry carries.
        for (const QJsonValue& item : plan[QStringLiteral("setAside")].toArray())
            codes << item.toObject()[QStringLiteral("code")].toString() + item.toObject()[QStringLiteral("eName")].toString();
        return codes;
    }

    // What must not change when an update fails.
    QStringList bookState() const
    {
        // The ini text comes first, then name and hash of each file in Books. Hidden files are
        // included so that a leftover partial download shows up, and sorting by name keeps two
        // snapshots comparable. A Books folder that doesn't exist simply adds nothing.
        QStringList state{QString::fromUtf8(readAll(ini()))};
        for (const QString& name : QDir(books()).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            state << name + u'=' + sha256(readAll(books() + u'/' + name));
        return state;
    }

    TempFolder m_folder;
    SigningKeys m_keys;
};

TEST_F(BookUpdateTest, InstallListUseAndRemove)
{
    const QString book = agencyBook(work(), QStringLiteral("2027.1"));
    QJsonObject json;
    QString err;
    ASSERT_EQ(cli({QStringLiteral("book"), QStringLiteral("install"), book, QStringLiteral("--version"), QStringLiteral("2027.1")}, &json, &err), 0)
        << err.toStdString();
    // The installed file is named after insurer and version, which is also the name that use and
    // remove take.
    EXPECT_EQ(json[QStringLiteral("installed")].toObject()[QStringLiteral("file")].toString(), QStringLiteral("CLIC-2027.1.db"));
    // Installation has to keep the book byte for byte; the version from the command line isn't
    // written into it.
    EXPECT_EQ(readAll(books() + QStringLiteral("/CLIC-2027.1.db")), readAll(book));
    ASSERT_EQ(cli({QStringLiteral("status")}, &json), 0);
    QJsonObject status = json[QStringLiteral("book")].toObject();
    EXPECT_EQ(status[QStringLiteral("installed")].toString(), QStringLiteral("CLIC-2027.1.db"));
    EXPECT_EQ(status[QStringLiteral("version")].toString(), QStringLiteral("2027.1"));
    EXPECT_EQ(status[QStringLiteral("name")].toString(), QStringLiteral("机构费率 2027.1"));
    EXPECT_EQ(status[QStringLiteral("file")].toString(), books() + QStringLiteral("/CLIC-2027.1.db"));

    // A plain book without a version gets the day's date.
    ASSERT_EQ(cli({QStringLiteral("book"), QStringLiteral("install"), agencyBook(work(), QStringLiteral("other"))}, &json), 0);
    // The day is the --today that cli passes, 2026-12-15, written with dots.
    EXPECT_EQ(json[QStringLiteral("installed")].toObject()[QStringLiteral("file")].toString(), QStringLiteral("CLIC-2026.12.15.db"));
    ASSERT_EQ(cli({QStringLiteral("book"), QStringLiteral("list")}, &json), 0);
    const QJsonArray list = json[QStringLiteral("books")].toArray();
    // Only installed books are counted, not the built-in one, and the older version comes first.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toObject()[QStringLiteral("version")].toString(), QStringLiteral("2026.12.15"));
    EXPECT_EQ(list[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("机构费率 2027.1"));
    // The book installed last is in use although its version is the lower one: installing by hand
    // doesn't ask for a newer version, while an update does.
    EXPECT_EQ(json[QStringLiteral("inUse")].toString(), QStringLiteral("CLIC-2026.12.15.db"));

    // The book in use can't be removed. Switching to the built-in one first frees it, and the same
    // command then succeeds.
    EXPECT_NE(cli({QStringLiteral("book"), QStringLiteral("remove"), QStringLiteral("CLIC-2026.12.15.db")}, nullptr, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("正在使用，不能删除"))) << err.toStdString();
    ASSERT_EQ(cli({QStringLiteral("book"), QStringLiteral("use"), QStringLiteral("内置")}), 0);
    ASSERT_EQ(cli({QStringLiteral("status")}, &json), 0);
    EXPECT_EQ(json[QStringLiteral("book")].toObject()[QStringLiteral("file")].toString(), QStringLiteral("内置"));
    EXPECT_EQ(cli({QStringLiteral("book"), QStringLiteral("remove"), QStringLiteral("CLIC-2026.12.15.db")}), 0);
    EXPECT_FALSE(QFile::exists(books() + QStringLiteral("/CLIC-2026.12.15.db")));
    // Puts an installed book in use again, so that --product-db below has something to override;
    // the empty installed field then shows that it did.
    ASSERT_EQ(cli({QStringLiteral("book"), QStringLiteral("use"), QStringLiteral("CLIC-2027.1.db")}), 0);
    // --product-db still wins for one run.
    ASSERT_EQ(cli({QStringLiteral("--product-db"), builtProductDb(), QStringLiteral("status")}, &json), 0);
    EXPECT_EQ(json[QStringLiteral("book")].toObject()[QStringLiteral("installed")].toString(), QString());
}

// A book setting that cannot be used is said, and the built-in book serves: a removed file, a
// name that is no book, another insurer's book.
TEST_F(BookUpdateTest, ABookSettingThatCannotBeUsedIsSaidAndTheBuiltInBookServes)
{
    const QString book = agencyBook(work(), QStringLiteral("2027.1"));
    ASSERT_EQ(cli({QStringLiteral("book"), QStringLiteral("install"), book, QStringLiteral("--version"), QStringLiteral("2027.1")}), 0);
    // The bytes are still China Life's book and only the name says CPIC, so the refusal expected
    // below has to come from the file name.
    ASSERT_TRUE(QFile::copy(books() + QStringLiteral("/CLIC-2027.1.db"), books() + QStringLiteral("/CPIC-2027.1.db")));
    // A null said marks a setting that must raise no complaint: the empty one, which means the
    // built-in book, and the installed China Life book.
    const struct {
        QString setting;
        const char* said;
    } cases[] = {
        {QStringLiteral("CLIC-2026.1.db"), "没有安装"},
        {QStringLiteral("费率.xlsx"), "没有安装"},
        {QStringLiteral("CPIC-2027.1.db"), "属于另一家保险公司（CPIC）"},
        {QString(), nullptr},
        {QStringLiteral("CLIC-2027.1.db"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        setIni(QStringLiteral("产品库"), c.setting);
        QJsonObject json;
        QString err;
        // The run succeeds even with an unusable setting; the complaint goes to the error output
        // only.
        ASSERT_EQ(cli({QStringLiteral("status")}, &json, &err), 0);
        const QJsonObject inUse = json[QStringLiteral("book")].toObject();
        if (c.said) {
            EXPECT_TRUE(err.contains(QStringLiteral("Aveno.ini 中设置的产品库“%1”").arg(c.setting))) << err.toStdString();
            EXPECT_TRUE(err.contains(QString::fromUtf8(c.said))) << err.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("本次使用内置产品库"))) << err.toStdString();
            EXPECT_EQ(inUse[QStringLiteral("file")].toString(), QStringLiteral("内置"));
        } else {
            // The word is part of each complaint above, so its absence shows that nothing was said
            // about the book.
            EXPECT_FALSE(err.contains(QStringLiteral("产品库"))) << err.toStdString();
        }
    }
}

TEST_F(BookUpdateTest, BadBooksAreRefusedAndLeaveNothing)
{
    const QString notABook = work() + QStringLiteral("/notes.db");
    writeAll(notABook, "just text");
    // A complete database with the rates for one age removed. It opens as a book and has to be
    // caught by the check of its contents. The inner braces close the connection before the file
    // is installed.
    const QString gaps = agencyBook(work(), QStringLiteral("gaps"));
    {
        Db db(gaps);
        db.exec(QStringLiteral("DELETE FROM FL_KNZS WHERE Age = 30"));
    }
    // Well formed in every way, but signed with a key whose public half isn't in Aveno.ini.
    const QString foreign = package(agencyBook(work(), QStringLiteral("2027.3")), QStringLiteral("2027.3"), generateSigningKeys().secretKey);
    const struct {
        QString file;
        const char* message;
    } cases[] = {
        {notABook, "不是"},
        {gaps, "产品库检查发现"},
        {foreign, "签名不对"},
        {work() + QStringLiteral("/missing.db"), "找不到文件"},
    };
    // One snapshot serves all cases, since each refusal has to leave the ini file and the Books
    // folder exactly as they were.
    const QStringList before = bookState();
    for (const auto& c : cases) {
        QString err;
        EXPECT_NE(cli({QStringLiteral("book"), QStringLiteral("install"), c.file}, nullptr, &err), 0) << c.message;
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
        EXPECT_EQ(bookState(), before) << c.message;
    }
}

TEST_F(BookUpdateTest, AnUpdateInstallsSetsAsideWhatTheBookLacksAndRollsBack)
{
    // Opening the plan under the built-in book stores its premiums and insurer once.
    EXPECT_TRUE(setAsideCodes().isEmpty());
    // Taken after the plan was opened, because that first opening writes to the rows; from here on
    // they must stay the same through update, illustration and rollback.
    const QStringList rows = storedRows();
    HttpServer server(m_folder.file(QStringLiteral("www")));
    ASSERT_GT(server.port(), 0);
    setIni(QStringLiteral("升级地址"), server.address());
    // The package is read into memory and published under the server's fixed name, announced with
    // the same version and insurer that its manifest carries.
    offer(readAll(package(agencyBook(work(), QStringLiteral("2027.1")), QStringLiteral("2027.1"))),
          QJsonObject{{"version", "2027.1"}, {"insurer", "CLIC"}});

    QJsonObject json;
    QString err;
    ASSERT_EQ(cli({QStringLiteral("book"), QStringLiteral("update")}, &json, &err), 0) << err.toStdString();
    // The notes come out of the package's manifest; the latest.json published here has none.
    EXPECT_EQ(json[QStringLiteral("notes")].toString(), QStringLiteral("新费率自 2027 年 1 月 1 日起使用"));
    ASSERT_EQ(cli({QStringLiteral("status")}, &json), 0);
    EXPECT_EQ(json[QStringLiteral("book")].toObject()[QStringLiteral("version")].toString(), QStringLiteral("2027.1"));
    // Exactly one file, hidden ones included, so the update has left no download or temporary file
    // behind.
    EXPECT_EQ(QDir(books()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("CLIC-2027.1.db")});

    // The plan illustrates under the new book; SMLY, which it lacks, is set aside, not changed.
    EXPECT_EQ(setAsideCodes().size(), 1);
    EXPECT_EQ(cli({QStringLiteral("illustrate"), QStringLiteral("--family"), QStringLiteral("张家"), QStringLiteral("--plan"),
                   QStringLiteral("方案一")}),
              0);
    EXPECT_EQ(storedRows(), rows);

    // The same version again is nothing new.
    EXPECT_NE(cli({QStringLiteral("book"), QStringLiteral("update")}, nullptr, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("已是最新"))) << err.toStdString();

    // The book in use before the update was the built-in one, so that is where the rollback leads,
    // and SMLY can be priced again.
    ASSERT_EQ(cli({QStringLiteral("book"), QStringLiteral("rollback")}, &json), 0);
    EXPECT_EQ(json[QStringLiteral("inUse")].toString(), QStringLiteral("内置"));
    EXPECT_TRUE(setAsideCodes().isEmpty());
    EXPECT_EQ(storedRows(), rows);
}

TEST_F(BookUpdateTest, EveryFailureNamesWhatFailedAndLeavesTheBookInUse)
{
    const QString current = agencyBook(work(), QStringLiteral("2027.1"));
    // The book in use for the whole test. Its version 2027.1 is what the downgrade cases are
    // measured against.
    ASSERT_EQ(cli({QStringLiteral("book"), QStringLiteral("install"), current, QStringLiteral("--version"), QStringLiteral("2027.1")}), 0);
    const QString next = agencyBook(work(), QStringLiteral("2027.2"));
    // The packages are kept as bytes because several of them have the version 2027.2 and so share
    // one file path.
    const QByteArray good = readAll(package(next, QStringLiteral("2027.2")));
    const QByteArray older = readAll(package(next, QStringLiteral("2026.9")));
    const QByteArray otherInsurer = readAll(package(next, QStringLiteral("2027.2"), {}, QStringLiteral("CPIC")));
    const QByteArray otherKey = readAll(package(next, QStringLiteral("2027.2"), generateSigningKeys().secretKey));
    // Packages whose parts are wrong in one way each.
    const auto zipOf = [](const QVector<std::pair<QString, QByteArray>>& parts) {
        // Builds a zip with freely chosen parts, for packages that writeBookPackage wouldn't
        // produce.
        ooxml::Package p;
        for (const auto& [name, bytes] : parts)
            p.addPart(name, bytes);
        return p.toBytes();
    };
    // A detached signature over the manifest bytes with the accepted key, in base64 as the
    // manifest.sig part holds it.
    const auto sign = [&](const QByteArray& manifest) {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(manifest.constData()), quint64(manifest.size()),
                             reinterpret_cast<const unsigned char*>(m_keys.secretKey.constData()));
        return signature.toBase64();
    };
    const QByteArray db = readAll(next);
    const QByteArray unsigned_ = zipOf({{QStringLiteral("manifest.json"), "{}"}, {QStringLiteral("product.db"), db}});
    // The signature is genuine, so checking it succeeds and the failure has to come from parsing
    // the manifest. With a wrong signature the case would stop earlier and test nothing new.
    const QByteArray notJson = zipOf({{QStringLiteral("manifest.json"), "not json"},
                                      {QStringLiteral("manifest.sig"), sign("not json")},
                                      {QStringLiteral("product.db"), db}});
    // A zip keeps its directory at the end, so a third of the file followed by filler can't be
    // opened. offer computes size and hash from these same bytes, so the download checks pass and
    // the damage is found only on unpacking.
    const QByteArray damaged = good.left(good.size() / 3) + QByteArray(100, 'x');

    HttpServer server(m_folder.file(QStringLiteral("www")));
    ASSERT_GT(server.port(), 0);
    // An empty latest announces the package truthfully, so the fault lies in the package;
    // otherwise the field given is the false or special one. The two old-version cases differ in
    // where they stop: with no version announced the package's own manifest reveals 2026.9, while
    // an announced 2026.9 is turned down as nothing new.
    const struct {
        const char* what;
        QByteArray package;
        QJsonObject latest;
        const char* message;
    } cases[] = {
        {"HTTP error", good, {{"package", "missing.ancebook"}}, "HTTP 404"},
        {"truncated", good, {{"size", double(good.size() + 5000)}}, "不完整"},
        {"wrong hash", good, {{"sha256", sha256("other")}}, "校验值（SHA-256）与 latest.json 不符"},
        {"other key", otherKey, {}, "签名不对"},
        {"no signature", unsigned_, {}, "没有签名"},
        {"damaged zip", damaged, {}, "已损坏"},
        {"manifest not JSON", notJson, {}, "不是有效的 JSON"},
        {"downgrade", older, {}, "不比正在使用的版本 2027.1 新"},
        {"older offer", older, {{"version", "2026.9"}}, "已是最新"},
        {"other insurer", otherInsurer, {}, "另一家保险公司"},
        {"escaping name", good, {{"package", "../secret.ancebook"}}, "latest.json 无效"},
    };
    setIni(QStringLiteral("升级地址"), server.address());
    for (const auto& c : cases) {
        // The offer lies outside the home, so publishing it doesn't touch what bookState compares.
        offer(c.package, c.latest);
        const QStringList before = bookState();
        QString err;
        EXPECT_NE(cli({QStringLiteral("book"), QStringLiteral("update")}, nullptr, &err), 0) << c.what;
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << c.what << ": " << err.toStdString();
        EXPECT_EQ(bookState(), before) << c.what;
    }
    // Replaces the announcement of the last case; the package itself stays on the server.
    writeAll(served() + QStringLiteral("/latest.json"), "{not json");
    QString err;
    EXPECT_NE(cli({QStringLiteral("book"), QStringLiteral("update")}, nullptr, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("latest.json 无效"))) << err.toStdString();

    // Nobody listening on the port any more.
    const QStringList before = bookState();
    // Stopping waits for the process to end, so the next update meets a closed port instead of a
    // server still shutting down.
    server.stop();
    EXPECT_NE(cli({QStringLiteral("book"), QStringLiteral("update")}, nullptr, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("无法连接升级服务器"))) << err.toStdString();
    EXPECT_EQ(bookState(), before);

    // Without an address the agent is told how to set one up.
    setIni(QStringLiteral("升级地址"), QString());
    // The message has to show the very setting to add to the ini file.
    EXPECT_NE(cli({QStringLiteral("book"), QStringLiteral("update")}, nullptr, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("升级地址=https://"))) << err.toStdString();
}

TEST_F(BookUpdateTest, AServerThatStopsSendingTimesOut)
{
    // A listener that accepts and never answers.
    QProcess silent;
    silent.setProcessChannelMode(QProcess::MergedChannels);
    // The script prints the port the system gave it, accepts one connection and then sleeps for 30
    // seconds without sending a byte, so the client can connect but gets no answer.
    silent.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-u"), QStringLiteral("-c"),
                  QStringLiteral("import socket,time\ns=socket.socket()\ns.bind(('127.0.0.1',0))\ns.listen(4)\n"
                                 "print(s.getsockname()[1])\nc=s.accept()\ntime.sleep(30)\n")});
    int port = 0;
    for (int i = 0; i < 100 && port == 0; ++i) {
        silent.waitForReadyRead(100);
        port = silent.readAll().trimmed().toInt();
    }
    ASSERT_GT(port, 0);
    setIni(QStringLiteral("升级地址"), QStringLiteral("http://127.0.0.1:%1/").arg(port));
    const QStringList before = bookState();
    // Called directly and not through the program, because this way the test can pass its own
    // small limits and needn't wait for the usual ones.
    const UpdateResult result = updateBook(home(), QStringLiteral("CLIC"), UpdateLimits{2, 1, 5});
    // Killed before the checks, so the listener doesn't stay behind for the rest of its sleep.
    silent.kill();
    silent.waitForFinished(5000);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QStringLiteral("超时"))) << result.message.toStdString();
    EXPECT_EQ(bookState(), before);
}

TEST_F(BookUpdateTest, AKilledUpdateLeavesTheOldOrTheNewBookWhole)
{
    const QString oldBook = agencyBook(work(), QStringLiteral("2027.1"));
    ASSERT_EQ(cli({QStringLiteral("book"), QStringLiteral("install"), oldBook, QStringLiteral("--version"), QStringLiteral("2027.1")}), 0);
    const QString newBook = agencyBook(work(), QStringLiteral("2027.2"));
    HttpServer server(m_folder.file(QStringLiteral("www")));
    ASSERT_GT(server.port(), 0);
    setIni(QStringLiteral("升级地址"), server.address());
    offer(readAll(package(newBook, QStringLiteral("2027.2"))));
    // The two acceptable outcomes, by file name with their full contents. Both the setting and the
    // files on disk are held to this map after each kill.
    const QMap<QString, QByteArray> whole{{QStringLiteral("CLIC-2027.1.db"), readAll(oldBook)},
                                          {QStringLiteral("CLIC-2027.2.db"), readAll(newBook)}};

    // How long one update takes, to spread the kills over it.
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(cli({QStringLiteral("book"), QStringLiteral("update")}), 0);
    // At least 200 ms, so that the kills still have a range to fall in when the measured update
    // was very quick.
    const int span = std::max(200, int(timer.elapsed()));
    // The timed update has already switched to 2027.2. The setting and the file are both put back,
    // since otherwise each run below would find nothing new and end early.
    setIni(QStringLiteral("产品库"), QStringLiteral("CLIC-2027.1.db"));
    QFile::remove(books() + QStringLiteral("/CLIC-2027.2.db"));

    QSet<QString> seen;
    for (int run = 0; run < 20; ++run) {
        QProcess p;
        // Started as a process of its own so that it can be killed partway without harming the
        // test.
        p.start(QStringLiteral(ANCE_CLI_PATH), {QStringLiteral("--home"), home(), QStringLiteral("book"), QStringLiteral("update")});
        ASSERT_TRUE(p.waitForStarted(10000));
        // bounded leaves out its upper end, so with a span of 200 the kill comes after 0 to 199
        // ms, anywhere from start-up to the last step.
        QThread::msleep(QRandomGenerator::global()->bounded(span));
        // An update that has already finished is fine too; the new book is then the one to be
        // found.
        p.kill(); // SIGKILL
        p.waitForFinished(10000);

        // Read straight from the file before any other program start, so this is the state the
        // kill itself left and not one tidied up afterwards.
        const QString inUse = ReadIniValue(QStringLiteral("Main"), QStringLiteral("产品库"), {}, ini()).trimmed();
        // The setting has to name the old or the new book; an empty or half-written value fails
        // here.
        ASSERT_TRUE(whole.contains(inUse)) << run << ": " << inUse.toStdString();
        // Whichever book is named has to be complete on disk, so the new file must be whole before
        // the setting points to it.
        EXPECT_EQ(readAll(books() + u'/' + inUse), whole.value(inUse)) << run;
        seen.insert(inUse);
        QJsonObject json;
        // The program has to start from whatever was left, and report the book that the ini file
        // names.
        ASSERT_EQ(cli({QStringLiteral("status")}, &json), 0) << run;
        EXPECT_EQ(json[QStringLiteral("book")].toObject()[QStringLiteral("installed")].toString(), inUse);
        // The next program start removed what the kill left.
        for (const QString& name : QDir(books()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(whole.contains(name)) << name.toStdString();
        // Back to the old book for the next run, whichever way this one ended.
        setIni(QStringLiteral("产品库"), QStringLiteral("CLIC-2027.1.db"));
        QFile::remove(books() + QStringLiteral("/CLIC-2027.2.db"));
    }
    // At least one kill has to land before the switch, or the runs would have tested only finished
    // updates. The new book isn't required, because whether a kill comes late enough for it is
    // chance.
    EXPECT_TRUE(seen.contains(QStringLiteral("CLIC-2027.1.db")));
}

} // namespace
} // namespace ance::test
