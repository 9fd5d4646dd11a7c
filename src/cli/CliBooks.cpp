// The product books of the data folder: install, list, use, remove, update and rollback.
#include "Cli.h"

#include "app/BookStore.h"
#include "app/BookUpdate.h"
#include "app/Environment.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ance::cli {

namespace {

// Manages the product books of the configured insurer. The first positional word picks the action
// and the second, where one is needed, names a file or book; a wrong word count matches no branch
// and ends at the usage message. Install and update share one result printer, while the other
// actions work on the book store directly and pass its error text to fail().
QJsonObject bookJson(const InstalledBook& book)
{
    return QJsonObject{{"file", book.file}, {"insurer", book.insurer}, {"version", book.version}, {"name", book.name}};
}

int report(const UpdateResult& result)
{
    if (!result.ok)
        return fail(result.message);
    printJson(QJsonObject{{"installed", bookJson(result.book)}, {"notes", result.notes}, {"message", result.message}});
    return 0;
}

} // namespace

int cmdBook(Context& context)
{
    // Option values are skipped here: "install a.db --version 3" yields two words, "install" and
    // "a.db". With no words at all, value(0) is empty and the usage message follows.
    const QStringList words = context.positional();
    const QString action = words.value(0);
    const QString folder = appState().paths.programFolder;
    const auto company = ConfiguredCompany();
    // Checked before any action, even list, because the branches below dereference company for its
    // code.
    if (!company)
        return fail(QStringLiteral("Aveno.ini 中设置的保险公司“%1”不是本程序支持的保险公司，不能管理它的产品库。")
                        .arg(configuredCompanyName()));
    BookStore store(folder);
    QString error;
    if (action == u"install" && words.size() == 2)
        return report(installBookFile(folder, company->code, words[1], context.option(QStringLiteral("--version")).value_or(QString())));
    if (action == u"list" && words.size() == 1) {
        QJsonArray books;
        for (const InstalledBook& book : store.list())
            books << bookJson(book);
        // No installed book in use means the built-in one, which is printed under its fixed name
        // instead of a file.
        const auto inUse = store.inUse(company->code);
        printJson(QJsonObject{{"books", books}, {"inUse", inUse ? inUse->file : kBuiltInBook},
                              {"previous", store.previousSetting()}});
        return 0;
    }
    if (action == u"use" && words.size() == 2) {
        if (!store.use(words[1], company->code, &error))
            return fail(error);
        printJson(QJsonObject{{"inUse", words[1]}});
        return 0;
    }
    if (action == u"remove" && words.size() == 2) {
        if (!store.remove(words[1], &error))
            return fail(error);
        printJson(QJsonObject{{"removed", words[1]}});
        return 0;
    }
    if (action == u"update" && words.size() == 1)
        return report(updateBook(folder, company->code));
    if (action == u"rollback" && words.size() == 1) {
        // Filled by rollback() with the book now in use, since the user names none here.
        QString now;
        if (!store.rollback(company->code, &error, &now))
            return fail(error);
        printJson(QJsonObject{{"inUse", now}});
        return 0;
    }
    return fail(QStringLiteral("用法：ance-cli book install FILE.db|FILE.ancebook [--version V] | list | use NAME|内置 | remove NAME | update | rollback"));
}

} // namespace ance::cli
