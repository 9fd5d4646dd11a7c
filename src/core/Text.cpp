#include "Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace ance {

double val(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const int start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool digits = false;
    bool point = false;
    while (i < n) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        ++i;
    }
    if (!digits)
        return 0.0;
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

QString formatDateCn(const QDate& date)
{
    return QStringLiteral("%1年%2月%3日")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString formatDateCnShort(const QDate& date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

int charCount(const QString& text) { return static_cast<int>(text.toUcs4().size()); }

QString plainNumber(double value)
{
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

QString systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC: return QStringLiteral("磁盘空间不足");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("超出了磁盘配额");
#endif
    case EACCES:
    case EPERM: return QStringLiteral("没有访问权限");
    case EROFS: return QStringLiteral("磁盘是只读的");
    case ENAMETOOLONG: return QStringLiteral("文件名太长");
    case EISDIR: return QStringLiteral("这是一个文件夹，不是文件");
    case ENOTDIR: return QStringLiteral("路径中有一段不是文件夹");
    case ENOENT: return QStringLiteral("文件或文件夹不存在");
    case EEXIST: return QStringLiteral("文件已存在");
    case EIO: return QStringLiteral("磁盘读写出错");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("文件正被其它程序使用");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件太多");
    case 0: return QStringLiteral("原因不明");
    default: break;
    }
    return QStringLiteral("系统错误（%1）").arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

QString decodeText(const QByteArray& bytes, TextEncoding* encoding)
{
    TextEncoding found = TextEncoding::Utf8;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        found = TextEncoding::Utf8Bom;
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            QStringDecoder gbk("GB18030");
            if (gbk.isValid()) {
                found = TextEncoding::Gbk;
                text = gbk.decode(bytes);
            }
        }
    }
    if (encoding)
        *encoding = found;
    return text;
}

QByteArray encodeText(const QString& text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Gbk: {
        QStringEncoder gbk("GB18030");
        if (gbk.isValid())
            return gbk.encode(text);
        return text.toUtf8();
    }
    case TextEncoding::Utf8:
        break;
    }
    return text.toUtf8();
}

} // namespace ance
