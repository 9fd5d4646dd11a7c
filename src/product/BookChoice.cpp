// The choice of the built-in book for the configured insurer (declared in EmbeddedBooks.h).
#include "product/EmbeddedBooks.h"

namespace ance {

BookChoice chooseEmbeddedBook(const QVector<EmbeddedBook>& books, const QString& insurerCode,
                              const QString& insurerName)
{
    if (insurerCode.isEmpty())
        return {{}, QStringLiteral("Aveno.ini 中设置的保险公司“%1”不是本程序支持的保险公司，没有可用的产品库，程序中断！")
                        .arg(insurerName)};
    for (const EmbeddedBook& book : books)
        if (book.insurer == insurerCode)
            return {book.bytes, {}};
    return {{}, QStringLiteral("本程序没有内置“%1”的产品库，程序中断！请在 Aveno.ini 中改选其他保险公司，"
                               "或用 --product-db 指定该公司的产品库文件。")
                    .arg(insurerName)};
}

} // namespace ance
