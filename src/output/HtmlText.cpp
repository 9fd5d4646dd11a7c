/*
 * Turns outside text, colours and pictures into strings that can be placed straight into the
 * proposal's markup. Text is walked as UTF-16, surrogate pairs are joined, and each code point is
 * escaped, dropped or replaced on its own. The paragraph and badge builders wrap their own tags
 * around text that is already escaped, so their results must not be escaped again. Nothing is
 * shared between calls except one compiled pattern.
 */
#include "HtmlText.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRegularExpression>

namespace ance {
namespace {

// A code point the HTML parser reports as an error and a browser may show oddly.
bool nonCharacter(char32_t c)
{
    // The mask clears the lowest bit, so the second test catches the last two code points of every
    // plane: 0x1FFFF & 0xFFFE gives 0xFFFE.
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

bool droppedControl(char32_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F);
}

void appendCodePoint(QString& out, char32_t c)
{
    switch (c) {
    case U'&':
        out += QLatin1String("&amp;");
        return;
    case U'<':
        out += QLatin1String("&lt;");
        return;
    case U'>':
        out += QLatin1String("&gt;");
        return;
    case U'"':
        out += QLatin1String("&quot;");
        return;
    case U'\'':
        out += QLatin1String("&#39;");
        return;
    default:
        break;
    }
    if (droppedControl(c))
        return;
    if (nonCharacter(c))
        c = 0xFFFD;
    // Code points above 0xFFFF need two UTF-16 units: U+1F600 goes out as D83D followed by DE00.
    if (c > 0xFFFF) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

} // namespace

QString htmlText(const QString& text)
{
    QString out;
    // The extra eighth leaves room for some references; it is only a hint, and the string still
    // grows when more are needed.
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // falls through to the lone-half branch.
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            appendCodePoint(out, QChar::surrogateToUcs4(c, text[i + 1]));
            // The low half has been used up; without this step it would be met again as a lone
            // surrogate and add a U+FFFD.
            ++i;
        } else if (c.isSurrogate()) {
            appendCodePoint(out, 0xFFFD);  // half of a pair
        } else {
            appendCodePoint(out, c.unicode());
        }
    }
    return out;
}

QString htmlParagraphs(const QString& text, const QString& cssClass)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QString open = cssClass.isEmpty() ? QStringLiteral("<p>") : QStringLiteral("<p class=\"") + htmlText(cssClass) + QStringLiteral("\">");
    QString out;
    for (const QString& line : text.split(lineBreak)) {
        // Trimming serves only this test; a line that is kept goes out with its leading and
        // trailing spaces.
        if (line.trimmed().isEmpty())
            continue;
        out += open + htmlText(line) + QStringLiteral("</p>\n");
    }
    return out;
}

QString cssColour(const QColor& colour)
{
    // HexRgb leaves out the alpha channel, so a translucent colour comes out opaque.
    return colour.name(QColor::HexRgb);
}

QString pictureDataUri(const QImage& picture, int maxWidth, int maxHeight)
{
    if (picture.isNull())
        return {};
    QImage image = picture;
    // Pictures are only ever shrunk. With limits of 150 × 80, one of 300 × 100 becomes 150 × 50,
    // since the width is the tighter limit.
    if (image.width() > maxWidth || image.height() > maxHeight)
        image = image.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG also depends on Qt having an encoder for it at run time; PNG is the fallback.
    const bool jpeg = !image.hasAlphaChannel() && QImageWriter::supportedImageFormats().contains("jpeg");
    QImageWriter writer(&buffer, jpeg ? "jpeg" : "png");
    if (jpeg)
        writer.setQuality(82);
    if (!writer.write(jpeg ? image.convertToFormat(QImage::Format_RGB32) : image))
        return {};
    return QStringLiteral("data:image/") + (jpeg ? QStringLiteral("jpeg") : QStringLiteral("png")) + QStringLiteral(";base64,")
        + QString::fromLatin1(bytes.toBase64());
}

QString svgDataUri(const QByteArray& svg)
{
    return QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(svg.toBase64());
}

QByteArray insurerBadgeSvg(const QString& shortName, const QString& code, const QColor& colour)
{
    if (shortName.isEmpty())
        return {};
    // The three-argument arg() fills all places in one pass, so a short name containing "%3" stays
    // text; chained calls would replace it with the code.
    const QString svg = QStringLiteral(
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"150\" height=\"80\" viewBox=\"0 0 150 80\">"
                            "<rect x=\"1\" y=\"1\" width=\"148\" height=\"78\" rx=\"12\" fill=\"%1\"/>"
                            "<text x=\"75\" y=\"40\" font-family=\"sans-serif\" font-size=\"26\" font-weight=\"bold\" "
                            "fill=\"#fff\" text-anchor=\"middle\">%2</text>"
                            "<text x=\"75\" y=\"66\" font-family=\"sans-serif\" font-size=\"13\" font-weight=\"bold\" "
                            "fill=\"#fff\" text-anchor=\"middle\">%3</text></svg>")
                            .arg(cssColour(colour), htmlText(shortName), htmlText(code));
    return svg.toUtf8();
}

} // namespace ance
