// Texts and pictures for the web-page proposal: escaping, paragraphs and data: addresses.
//
// Warning: every text that reaches the page from the client database, a memo, the book or the
// agent's profile goes through htmlText(); nothing else makes markup from outside text. The
// page is also well-formed XML, so a fault in escaping shows in a test as a parse error.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace ance {

// `text` for an element's content or a quoted attribute: & < > " ' as references, control
// characters other than tab and line breaks dropped, noncharacters (U+FFFE, U+FFFF, ...) and
// lone surrogates shown as U+FFFD.
QString htmlText(const QString& text);

// One <p> per non-empty line of `text` (CR LF, LF or CR), each line escaped.
QString htmlParagraphs(const QString& text, const QString& cssClass = {});

// `#rrggbb`.
QString cssColour(const QColor& colour);

// The picture as a data: address: JPEG when it has no transparency, else PNG, scaled down
// to fit `maxWidth` × `maxHeight` pixels first. Empty for a null picture.
QString pictureDataUri(const QImage& picture, int maxWidth, int maxHeight);

// An SVG document as a data: address (base64).
QString svgDataUri(const QByteArray& svg);

// The insurer's badge (a rounded box in its colour with its short name and code), drawn as
// SVG; empty when there is no short name.
QByteArray insurerBadgeSvg(const QString& shortName, const QString& code, const QColor& colour);

} // namespace ance
