// An agency's book: the import of the whole China Life book from a workbook (openpyxl writes
// it, ance-bookgen reads and checks it), the install of a signed package of it, and the start
// of the program on the installed book against the built-in one.
#include "Bench.h"

#include "app/BookUpdate.h"
#include "app/Startup.h"
#include "core/Prompter.h"
#include "product/BookPackage.h"
#include "product/EmbeddedBooks.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace ance::bench {

namespace {

bool runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

double startUpMs(const QString& home)
{
    return medianMs(5, [&] {
        ScriptedPrompter prompter;
        StartupOptions options;
        options.home = home;
        options.today = QDate(2026, 12, 15);
        InitApplication(prompter, options, embeddedBooks());
        ShutdownCleanup();
    });
}

} // namespace

void benchAgencyBooks()
{
    QTemporaryDir folder;
    const QVector<EmbeddedBook> books = embeddedBooks();
    if (books.isEmpty())
        return;
    const QString book = folder.filePath(QStringLiteral("clic.db"));
    {
        QFile file(book);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(books.first().bytes.data(), books.first().bytes.size());
    }

    // The workbook is written once by openpyxl; the import (read, write, book check) is timed.
    const QString workbook = folder.filePath(QStringLiteral("clic.xlsx"));
    if (runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ANCE_SOURCE_DIR "/scripts/book_to_xlsx.py"), book, workbook})) {
        printFigure(QStringLiteral("agency book: China Life workbook (KB)"), QFileInfo(workbook).size() / 1024.0);
        QElapsedTimer timer;
        timer.start();
        if (runTool(QStringLiteral(ANCE_BOOKGEN_PATH), {QStringLiteral("xlsx"), QStringLiteral("--source"), workbook,
                                                        QStringLiteral("--out"), folder.filePath(QStringLiteral("imported.db"))}))
            printFigure(QStringLiteral("agency book: xlsx import of the China Life book with its check (ms)"), double(timer.elapsed()));
    }

    // A signed package of the book installed into a fresh data folder (verify, copy, check).
    const SigningKeys keys = generateSigningKeys();
    BookManifest manifest;
    manifest.insurer = QStringLiteral("CLIC");
    manifest.version = QStringLiteral("2027.1");
    const QString package = folder.filePath(QStringLiteral("clic.ancebook"));
    QString error;
    if (!writeBookPackage(book, keys.secretKey, manifest, package, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return;
    }
    const QString home = folder.filePath(QStringLiteral("home"));
    const double builtIn = startUpMs(home); // also installs the data folder
    QFile ini(home + QStringLiteral("/Aveno.ini"));
    if (!ini.open(QIODevice::Append))
        return;
    ini.write(QStringLiteral("升级公钥=%1\r\n").arg(QString::fromLatin1(keys.publicKey.toBase64())).toUtf8());
    ini.close();
    QElapsedTimer timer;
    timer.start();
    const UpdateResult installed = installBookFile(home, QStringLiteral("CLIC"), package);
    if (!installed.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(installed.message));
        return;
    }
    printFigure(QStringLiteral("agency book: install of a signed package of the China Life book (ms)"), double(timer.elapsed()));
    printFigure(QStringLiteral("agency book: start-up on the built-in book (ms)"), builtIn);
    printFigure(QStringLiteral("agency book: start-up on the installed book (ms)"), startUpMs(home));
}

} // namespace ance::bench
