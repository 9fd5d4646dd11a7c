#include "Sqlite.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <sqlite3.h>

namespace ance {

namespace {

QMutex shownPathsLock;
QHash<QString, QString>& shownPaths()
{
    static QHash<QString, QString> paths;
    return paths;
}

QString shownPath(const QString& actual)
{
    QMutexLocker locker(&shownPathsLock);
    return shownPaths().value(actual, actual);
}

} // namespace

void setShownDatabasePath(const QString& actual, const QString& shown)
{
    QMutexLocker locker(&shownPathsLock);
    if (shown.isEmpty())
        shownPaths().remove(actual);
    else
        shownPaths().insert(actual, shown);
}


DbError::DbError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]+$"));
    return pattern.match(name).hasMatch();
}

QString checkedTableName(const QString& name)
{
    if (!isPlainIdentifier(name))
        throw DbError(QStringLiteral("无效的数据表名称：%1").arg(name));
    return name;
}

// ---------------------------------------------------------------------------------------------

Statement::Statement(Db& db, sqlite3_stmt* stmt)
    : m_db(db)
    , m_stmt(stmt)
{
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

Statement& Statement::bindAll(const QVariantList& params)
{
    reset();
    for (int i = 0; i < params.size(); ++i)
        bind(i + 1, params[i]);
    return *this;
}

Statement& Statement::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::Char:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QDate: {
            const QByteArray text = value.toDate().toString(Qt::ISODate).toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        m_db.fail(rc, QStringLiteral("bind"));
    return *this;
}

bool Statement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_stmt);
    m_db.fail(rc, QString::fromUtf8(sqlite3_sql(m_stmt)));
}

void Statement::run()
{
    m_db.countRun();
    while (next()) {
    }
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

void Statement::buildColumnIndex() const
{
    if (m_columnsBuilt)
        return;
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        m_columns.emplace(columnName(i).toLower(), i);
    m_columnsBuilt = true;
}

int Statement::columnIndex(const QString& name) const
{
    buildColumnIndex();
    const auto it = m_columns.find(name.toLower());
    return it == m_columns.end() ? -1 : it->second;
}

bool Statement::isNull(int index) const { return sqlite3_column_type(m_stmt, index) == SQLITE_NULL; }

QVariant Statement::value(int index) const
{
    if (index < 0 || index >= columnCount())
        return {};
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(sqlite3_column_int64(m_stmt, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, index);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index)),
                                 sqlite3_column_bytes(m_stmt, index));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, index)),
                          sqlite3_column_bytes(m_stmt, index));
    default:
        return {};
    }
}

QVariant Statement::value(const QString& name) const { return value(columnIndex(name)); }

// ---------------------------------------------------------------------------------------------

Db::Db(const QString& path, Mode mode)
    : m_path(path)
{
    if (mode != Mode::Create && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("找不到数据库文件：%1").arg(path));
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = rc;
        sqlite3_close(m_db);
        m_db = nullptr;
        fail(code, QStringLiteral("open"));
    }
    sqlite3_busy_timeout(m_db, 2000);
    // Reading the schema is what reveals a file that is not a database or is damaged.
    try {
        scalar(QStringLiteral("PRAGMA schema_version"));
    } catch (...) {
        m_cache.clear();
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

Db::~Db()
{
    m_cache.clear();
    if (m_db)
        sqlite3_close(m_db);
}

void Db::fail(int code, const QString& what) const
{
    const int primary = code & 0xff;
    QString reason;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        reason = QStringLiteral("数据库文件正被其它程序占用，请关闭其它程序后重试");
        break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        reason = QStringLiteral("数据库文件已损坏或不是有效的数据库文件");
        break;
    case SQLITE_READONLY:
        reason = QStringLiteral("数据库文件是只读的，无法保存修改");
        break;
    case SQLITE_FULL:
        reason = QStringLiteral("磁盘空间不足，无法保存修改");
        break;
    case SQLITE_CANTOPEN:
        reason = QStringLiteral("无法打开数据库文件");
        break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        reason = QStringLiteral("没有访问数据库文件的权限");
        break;
    case SQLITE_IOERR:
        reason = QStringLiteral("读写数据库文件时出错");
        break;
    default: {
        const char* detail = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        reason = QStringLiteral("数据库操作失败（%1）").arg(QString::fromUtf8(detail));
        break;
    }
    }
    Q_UNUSED(what);
    throw DbError(QStringLiteral("%1：%2").arg(reason, shownPath(m_path)));
}

Statement& Db::query(const QString& sql, const QVariantList& params)
{
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            fail(rc, sql);
        }
        ++m_statementsPrepared;
        it = m_cache.emplace(sql, std::make_unique<Statement>(*this, stmt)).first;
    }
    ++m_statementsRun;
    Statement& statement = *it->second;
    statement.bindAll(params);
    return statement;
}

void Db::exec(const QString& sql, const QVariantList& params)
{
    Statement& statement = query(sql, params);
    while (statement.next()) {
    }
    statement.reset();
}

void Db::execScript(const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    ++m_statementsRun;
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral("script"));
}

QVariant Db::scalar(const QString& sql, const QVariantList& params, const QVariant& fallback)
{
    Statement& statement = query(sql, params);
    QVariant result = statement.next() ? statement.value(0) : fallback;
    statement.reset();
    return result;
}

bool Db::tableExists(const QString& table)
{
    return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"),
                  {table}).isValid();
}

QStringList Db::columnNames(const QString& table)
{
    QStringList names;
    Statement& statement = query(QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"), {table});
    while (statement.next())
        names << statement.value(0).toString();
    statement.reset();
    return names;
}

long long Db::changes() const { return sqlite3_changes64(m_db); }

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Db& db)
    : m_db(db)
{
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    m_done = true;
}

} // namespace ance
