// Product books installed in the data folder: Books/<insurer>-<version>.db, the one in use
// named in Aveno.ini ([Main] 产品库=<file>, empty for the built-in book) and the one before
// it ([Main] 上一产品库=<file>|内置) for a rollback.
//
// What stays true: a file under Books/ with a book name is whole and checked (it is written as
// "<name>.part", checked, and renamed); Aveno.ini names only such files and is itself
// rewritten by a rename; so a kill at any moment leaves the old or the new book in use. The
// leftovers of a killed install (*.part, downloads) are removed by the next book operation.
#pragma once

#include <QString>
#include <QVector>

#include <optional>

namespace ance {

inline const QString kBuiltInBook = QStringLiteral("内置");

struct InstalledBook {
    QString file;     // "CLIC-2027.1.db"
    QString insurer;  // "CLIC"
    QString version;  // "2027.1"
    QString name;     // the book's Version row
};

// The file name of an installed book and its parts; nullopt for any other name.
std::optional<InstalledBook> parseBookFileName(const QString& fileName);

class BookStore {
public:
    // `dataFolder` is the program folder (Aveno.ini and Books/ inside it).
    explicit BookStore(QString dataFolder);

    QString booksFolder() const;
    QString iniPath() const;
    QString pathOf(const QString& file) const;

    // Every installed book, by insurer and version.
    QVector<InstalledBook> list() const;
    // The installed book in use for the insurer `code` (its file exists and serves that
    // insurer); nullopt for the built-in book.
    std::optional<InstalledBook> inUse(const QString& code) const;
    // Why the book the settings name for the insurer `code` cannot be used, so that the
    // built-in book serves instead (not installed, gone, or another insurer's); empty when the
    // settings name no book or a usable one.
    QString inUseProblem(const QString& code) const;
    QString inUseSetting() const;
    QString previousSetting() const;

    // Installs the book bytes as <insurer>-<version>.db after checking them (see checkBook)
    // and makes it the book in use, keeping the previous one for a rollback. False with a
    // Chinese `error`; then the book in use and Books/ are as before.
    bool install(const QByteArray& database, const QString& insurer, const QString& version, QString* error,
                 InstalledBook* installed = nullptr);
    // Makes `file` (or kBuiltInBook) the book in use for `code`.
    bool use(const QString& file, const QString& code, QString* error);
    bool remove(const QString& file, QString* error);
    // Returns to the previous book; false with `error` when there is none.
    bool rollback(const QString& code, QString* error, QString* nowInUse = nullptr);

    // Removes what a killed install left in Books/ (*.part, unfinished downloads).
    void removeLeftovers() const;
    // A new file for a download inside Books/ (removed by removeLeftovers when left behind).
    QString downloadPath() const;

private:
    static QString withSlash(QString folder);
    bool switchTo(const QString& file, QString* error);

    QString m_folder;
};

// The checks of a book before it is installed: a readable product database with the catalogue
// tables and a Version row, whose every combination the calculators of `insurerCode` price
// (the book check finds no gap). Empty when sound, else the reason in Chinese.
QString checkBookFile(const QString& path, const QString& insurerCode);

} // namespace ance
