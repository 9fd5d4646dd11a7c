// ance-bookgen: builds a product database.
//
//   ance-bookgen book --source DIR --out FILE
//
// The output is written to a temporary file beside FILE and renamed into place, so a
// failed run never leaves a half-written database behind.
#include "core/Sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace ance;

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return 1;
}

int buildBook(const QString& source, const QString& out)
{
    QFile schema(QDir(source).filePath(QStringLiteral("schema.sql")));
    if (!schema.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: 无法读取").arg(schema.fileName()));
    const QString temp = out + QStringLiteral(".part");
    QFile::remove(temp);
    try {
        Db db(temp, Db::Mode::Create);
        Transaction transaction(db);
        db.execScript(QString::fromUtf8(schema.readAll()));
        db.exec(QStringLiteral("INSERT INTO Version (Version) VALUES (?1)"), {QStringLiteral("空白产品库")});
        transaction.commit();
    } catch (const DbError& e) {
        QFile::remove(temp);
        return fail(e.message());
    }
    QFile::remove(out);
    if (!QFile::rename(temp, out)) {
        QFile::remove(temp);
        return fail(QStringLiteral("%1: 无法写入").arg(out));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) != QStringLiteral("book"))
        return fail(QStringLiteral("用法：ance-bookgen book --source DIR --out FILE"));
    const QString source = args.value(args.indexOf(QStringLiteral("--source")) + 1);
    const QString out = args.value(args.indexOf(QStringLiteral("--out")) + 1);
    if (!args.contains(QStringLiteral("--source")) || !args.contains(QStringLiteral("--out")))
        return fail(QStringLiteral("用法：ance-bookgen book --source DIR --out FILE"));
    return buildBook(source, out);
}
