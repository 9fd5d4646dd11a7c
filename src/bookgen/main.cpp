// ance-bookgen: builds a product database.
//
//   ance-bookgen book --source DIR --out FILE   the sample book from the catalogue and basis
//   ance-bookgen csv  --source DIR --out FILE   an agency's book from one CSV file per table
//
// The output is written to FILE.part and renamed into place, so a failed run never leaves
// a half-written database behind. Errors name the file, the line and the reason.
#include "Book.h"
#include "BookError.h"
#include "CsvBook.h"

#include "app/VersionInfo.h"
#include "core/Sqlite.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <functional>

using namespace ance;
using namespace ance::bookgen;

namespace {

const char* kUsage = "用法：ance-bookgen book|csv --source DIR --out FILE";
const char* kHelp = "用法：ance-bookgen book|csv --source DIR --out FILE\n"
                    "生成产品库：book 由险种目录与定价基础生成示例产品库，csv 由每表一个CSV文件生成代理机构自己的产品库。\n"
                    "\n"
                    "  --source DIR   源文件夹\n"
                    "  --out FILE     要写的产品库（先写 FILE.part，完成后改名）\n"
                    "  --version      打印程序版本\n"
                    "  --help         打印这段说明\n";

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return 1;
}

QString readSchema()
{
    QFile schema(QStringLiteral(":/ance/sql/product_schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        throw BookError(QStringLiteral("程序内缺少产品数据库的结构"));
    return QString::fromUtf8(schema.readAll());
}

int build(const QString& out, const std::function<void(Db&)>& fill)
{
    const QString temp = out + QStringLiteral(".part");
    QFile::remove(temp);
    try {
        {
            Db db(temp, Db::Mode::Create);
            Transaction transaction(db);
            db.execScript(readSchema());
            fill(db);
            transaction.commit();
        }
    } catch (const BookError& e) {
        QFile::remove(temp);
        return fail(e.message());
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
    Q_INIT_RESOURCE(ance_data);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == u"--help" || mode == u"--version") {
        std::fputs(mode == u"--help" ? kHelp : versionReport(QStringLiteral("ance-bookgen"), {}, {}).toUtf8().constData(), stdout);
        return 0;
    }
    const int sourceAt = int(args.indexOf(QStringLiteral("--source")));
    const int outAt = int(args.indexOf(QStringLiteral("--out")));
    if ((mode != u"book" && mode != u"csv") || sourceAt < 0 || outAt < 0 || sourceAt + 1 >= args.size()
        || outAt + 1 >= args.size())
        return fail(QString::fromUtf8(kUsage));
    const QString source = args[sourceAt + 1];
    const QString out = args[outAt + 1];
    if (mode == u"book")
        return build(out, [&](Db& db) { buildProductBook(source, db); });
    return build(out, [&](Db& db) { buildCsvBook(source, db); });
}
