// ance-bookgen: builds a product database.
//
//   ance-bookgen book --source DIR --out FILE   the sample book from the catalogue and basis
//   ance-bookgen csv  --source DIR --out FILE   an agency's book from one CSV file per table
//   ance-bookgen xlsx --source BOOK.xlsx --out FILE   the same from one worksheet per table
//   ance-bookgen package --book FILE.db --key DIR/agency.key --version V --out OUT.ancebook
//   ance-bookgen keygen --out DIR                a signing key pair for book packages
//
// The output is written to FILE.part and renamed into place, so a failed run never leaves
// a half-written database behind. Errors name the file, the line and the reason. An agency's
// book (csv, xlsx) is kept only when the book check of its insurer (--insurer, China Life
// by default) finds no gap.
#include "Book.h"
#include "BookError.h"
#include "CsvBook.h"
#include "KeyTool.h"
#include "XlsxBook.h"

#include "app/Company.h"
#include "engine/BookCheck.h"
#include "product/ProductDb.h"

#include "app/VersionInfo.h"
#include "core/Sqlite.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <functional>

using namespace ance;
using namespace ance::bookgen;

namespace {

const char* kUsage = "用法：ance-bookgen book|csv|xlsx --source DIR|BOOK.xlsx --out FILE [--insurer CLIC|CPIC|PA]\n"
                     "      ance-bookgen package --book FILE.db --key DIR/agency.key --version 2027.1 --out OUT.ancebook "
                     "[--insurer CLIC|CPIC|PA] [--notes TEXT]\n"
                     "      ance-bookgen keygen --out DIR";
const char* kHelp = "用法：ance-bookgen book|csv|xlsx --source DIR|BOOK.xlsx --out FILE [--insurer CLIC|CPIC|PA]\n"
                    "      ance-bookgen package --book FILE.db --key DIR/agency.key --version 2027.1 --out OUT.ancebook "
                    "[--insurer CLIC|CPIC|PA] [--notes TEXT]\n"
                    "      ance-bookgen keygen --out DIR\n"
                    "生成产品库：book 由险种目录与定价基础生成示例产品库，csv 由每表一个CSV文件、xlsx 由每表一个工作表的"
                    "Excel工作簿生成代理机构自己的产品库；package 把产品库签名打包为升级包，keygen 生成签名密钥对。\n"
                    "\n"
                    "  --source DIR   源文件夹（xlsx 时为工作簿文件）\n"
                    "  --out FILE     要写的产品库（先写 FILE.part，完成后改名）\n"
                    "  --insurer      产品库所属的保险公司（CLIC、CPIC 或 PA）\n"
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

// The book check of the insurer `code` over the finished file: the gaps, one a line.
QStringList bookGaps(const QString& path, const QString& code)
{
    QString fullName;
    for (const CompanyEntry& company : companyTable())
        if (company.code == code)
            fullName = company.fullName;
    if (fullName.isEmpty())
        return {QStringLiteral("未知的保险公司代码：%1").arg(code)};
    setBookInsurer(path, code);
    ProductDb product(path);
    return CheckBook(product, fullName).gaps;
}

int build(const QString& out, const std::function<void(Db&)>& fill, const QString& checkInsurer = {})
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
    if (!checkInsurer.isEmpty()) {
        QStringList gaps;
        try {
            gaps = bookGaps(temp, checkInsurer);
        } catch (const DbError& e) {
            gaps << e.message();
        }
        if (!gaps.isEmpty()) {
            QFile::remove(temp);
            return fail(QStringLiteral("产品库检查发现 %1 处缺口，没有写出 %2：\n").arg(gaps.size()).arg(out)
                        + gaps.join(u'\n'));
        }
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
    const auto option = [&](const char* name) -> QString {
        const int at = int(args.indexOf(QString::fromLatin1(name)));
        return at > 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    const QString out = option("--out");
    if (mode == u"keygen" && !out.isEmpty())
        return runKeygen(out);
    if (mode == u"package" && !out.isEmpty())
        return runPackage(option("--book"), option("--key"), option("--version"), option("--insurer"), option("--notes"), out);
    const QString source = option("--source");
    if ((mode != u"book" && mode != u"csv" && mode != u"xlsx") || source.isEmpty() || out.isEmpty())
        return fail(QString::fromUtf8(kUsage));
    const QString insurer = option("--insurer").isEmpty() ? kFirstBookInsurer : option("--insurer");
    if (mode == u"book")
        return build(out, [&](Db& db) { buildProductBook(source, db); });
    if (mode == u"xlsx")
        return build(out, [&](Db& db) { buildXlsxBook(source, db); }, insurer);
    return build(out, [&](Db& db) { buildCsvBook(source, db); }, insurer);
}
