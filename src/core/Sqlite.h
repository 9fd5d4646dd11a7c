// SQLite access: one RAII wrapper used by every database of the program.
//
// Every value reaches SQLite as a bound parameter; a table name built from product codes or
// option links goes through checkedTableName() first. Statements are prepared once per
// connection and reused. Failures throw DbError carrying a Chinese message fit for the agent.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ance {

// A database failure, worded for the agent.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Messages about the database file `actual` name `shown` instead: the product book is read from a
// temporary copy, but the agent must be told about the file they gave. An empty `shown` forgets.
void setShownDatabasePath(const QString& actual, const QString& shown);

// Returns `name` when it is a plain identifier ([A-Za-z0-9_]+), else throws DbError.
QString checkedTableName(const QString& name);
bool isPlainIdentifier(const QString& name);

class Db;

// A prepared statement owned by its Db. Binding is positional (1-based) or by values list.
class Statement {
public:
    Statement(Db& db, sqlite3_stmt* stmt);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Resets the statement and binds `params` to ?1..?n.
    Statement& bindAll(const QVariantList& params);
    Statement& bind(int index, const QVariant& value);

    // Advances to the next row; false when done.
    bool next();
    // Runs a statement that returns no rows.
    void run();

    int columnCount() const;
    QString columnName(int index) const;
    int columnIndex(const QString& name) const; // -1 when absent
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    bool isNull(int index) const;
    QString text(const QString& name) const { return value(name).toString(); }
    long long integer(const QString& name) const { return value(name).toLongLong(); }
    double real(const QString& name) const { return value(name).toDouble(); }
    bool flag(const QString& name) const { return value(name).toLongLong() != 0; }

    void reset();

private:
    void buildColumnIndex() const;

    Db& m_db;
    sqlite3_stmt* m_stmt;
    mutable std::unordered_map<QString, int> m_columns;
    mutable bool m_columnsBuilt = false;
};

class Db {
public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    // Opens an existing file (or creates it with Mode::Create). Throws DbError with a clear
    // Chinese message when the file is missing, damaged or locked.
    explicit Db(const QString& path, Mode mode = Mode::ReadWrite);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    const QString& path() const { return m_path; }

    // A cached prepared statement for `sql`, reset and bound to `params`. The reference stays
    // valid until the Db closes; do not interleave two uses of the same SQL text.
    Statement& query(const QString& sql, const QVariantList& params = {});

    // Runs one statement without rows.
    void exec(const QString& sql, const QVariantList& params = {});
    // Runs a script of several statements (schemas, seed data); no parameters.
    void execScript(const QString& sql);

    // First column of the first row, or `fallback` when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {}, const QVariant& fallback = {});

    bool tableExists(const QString& table);
    QStringList columnNames(const QString& table);

    long long changes() const;
    long long statementsRun() const { return m_statementsRun; }
    long long statementsPrepared() const { return m_statementsPrepared; }
    void countRun() { ++m_statementsRun; }

    sqlite3* handle() const { return m_db; }
    [[noreturn]] void fail(int code, const QString& what) const;

private:
    QString m_path;
    sqlite3* m_db = nullptr;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_cache;
    long long m_statementsRun = 0;
    long long m_statementsPrepared = 0;
};

// Begins an immediate transaction; rolls back unless commit() is called.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Db& m_db;
    bool m_done = false;
};

} // namespace ance
