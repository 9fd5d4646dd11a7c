// A small WordprocessingML (.docx) writer: paragraphs of formatted runs, line and page breaks,
// bookmarks, tables with widths in points, inline pictures and floating pictures behind the
// text, one header and one footer, the styles they use.
//
// Writing goes through a `Cursor`, which keeps the current font and alignment the way a word
// processor's insertion point does: text typed takes the current font, a new paragraph takes
// the current alignment. Alignment set on the cursor applies to the paragraph it stands in.
//
// Warning: text is typed as given; '\n' (and "\r\n") starts a new paragraph, as typing a line
// end does in a word processor. Pictures are re-encoded as PNG; a picture that cannot be read
// is refused (addPicture returns false) and nothing is inserted.
#pragma once

#include "Package.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <variant>
#include <vector>

namespace ance::docx {

enum class Align { Left, Center, Right, Justify };

// Word's colour index: 0 automatic, 6 red.
inline constexpr int kColorAuto = 0;
inline constexpr int kColorRed = 6;

struct Font {
    QString name = QStringLiteral("宋体");
    double sizePt = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colorIndex = kColorAuto;

    bool operator==(const Font&) const = default;
};

// A picture placed in the text line.
struct InlinePicture {
    int mediaIndex = 0;
    double widthPt = 0;
    double heightPt = 0;
};

// A picture floating at a fixed offset from its anchor paragraph: behind the text, or with
// the text wrapping around it.
struct FloatingPicture {
    int mediaIndex = 0;
    double widthPt = 0;
    double heightPt = 0;
    double leftPt = 0;           // from the column's left edge
    double topPt = 0;            // from the anchor paragraph's top
    double wrapLeftPt = 9;
    double wrapRightPt = 9;
    bool behindText = true;
    // In front of the text, the text wrapping around the picture's box instead of running
    // under it (only when not behind the text).
    bool wrapAround = false;
};

struct Run {
    enum class Kind { Text, LineBreak, PageBreak, BookmarkStart, BookmarkEnd, Inline, Floating };
    Kind kind = Kind::Text;
    Font font;
    QString text;       // text, or the bookmark name
    int bookmarkId = 0;
    InlinePicture inlinePicture;
    FloatingPicture floating;
};

struct Paragraph {
    Align align = Align::Left;
    bool pageBreakBefore = false;  // starts a new page
    bool keepWithNext = false;     // never the last line of a page when a paragraph follows
    std::vector<Run> runs;
    // Font of the paragraph mark: what an empty paragraph shows.
    Font markFont;
};

struct Table;

// A story: the body, a table cell, the header or the footer.
using Block = std::variant<Paragraph, std::shared_ptr<Table>>;
using Story = std::vector<Block>;

enum class TableLook {
    Plain,  // single black borders
    List1,  // the built-in list style: banded header row, coloured rules, bold first column
};

struct Cell {
    Story content;
};

struct Table {
    std::vector<double> columnWidthsPt;
    std::vector<std::vector<Cell>> rows;
    TableLook look = TableLook::Plain;
    double spaceBetweenColumnsPt = 5;
    bool rowsMayBreak = true;
    // Rows flagged here repeat as the header row on every page.
    int headerRows = 0;

    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return int(columnWidthsPt.size()); }
    Cell& cell(int row, int column) { return rows[size_t(row)][size_t(column)]; }
    // Adds one empty row at the end; returns its index.
    int addRow();
};

class Document;

// The insertion point of one story. Reference-stable while the story is not moved.
class Cursor {
public:
    Cursor(Document& document, Story& story);

    Font font;

    // Sets the alignment of the current paragraph and of the paragraphs that follow.
    void setAlign(Align align);
    Align align() const { return m_align; }

    // Types `text` in the current font; '\n' starts a new paragraph, '\r' is dropped.
    void type(const QString& text);
    // Ends the current paragraph; the new one takes the current alignment.
    void paragraph();
    void paragraphs(int count);
    // A line break inside the paragraph.
    void lineBreak();
    // A page break: the current paragraph ends and the next one starts a new page.
    void pageBreak();
    // Keeps the current paragraph on the page of the next one (a heading with its text).
    void keepWithNext();
    // Marks the current position with a bookmark (an empty range).
    void bookmark(const QString& name);
    // Inserts a picture in the line at its own size in points, or scaled to `widthPt` when
    // wider. False when the bytes are not a picture.
    bool inlinePicture(const QImage& picture, double maxWidthPt = 0);
    // Adds a table of `rows` × widths.size() empty cells after the current paragraph's
    // content; the cursor moves to a new paragraph after the table.
    Table& table(int rows, const std::vector<double>& widthsPt, TableLook look);

    Paragraph& currentParagraph();

private:
    Document& m_document;
    Story& m_story;
    Align m_align = Align::Left;
};

class Document {
public:
    Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    Story& body() { return m_body; }
    Story& header() { return m_header; }
    Story& footer() { return m_footer; }
    const Story& body() const { return m_body; }

    // Adds a picture to the package; returns its media index, or 0 when `picture` is null.
    int addMedia(const QImage& picture);
    // Adds a JPEG or PNG file's bytes unchanged ("jpeg" or "png"); 0 for another format.
    int addMediaBytes(const QByteArray& bytes, const QString& format, const QSize& pixels);
    QSize mediaSize(int mediaIndex) const;
    int nextBookmarkId() { return m_nextBookmarkId++; }

    // The paragraph of the body holding the bookmark `name`, or nullptr.
    Paragraph* bookmarkParagraph(const QString& name);
    // The first paragraph of the body (created when the body is empty).
    Paragraph& firstParagraph();
    // Anchors a floating picture in `paragraph`. False when the picture is null.
    bool floatPicture(Paragraph& paragraph, const QImage& picture, FloatingPicture placement);
    // Same with a picture already added (addMediaBytes); false for media index 0.
    bool floatMedia(Paragraph& paragraph, int mediaIndex, FloatingPicture placement);

    QStringList bookmarkNames() const;

    // The .docx package.
    ooxml::Package package() const;
    bool save(const QString& path, QString* error = nullptr) const;

    // Page: A4, margins in points.
    double pageWidthPt = 595.3;
    double pageHeightPt = 841.9;
    double marginLeftPt = 72;
    double marginRightPt = 72;
    double marginTopPt = 72;
    double marginBottomPt = 72;
    QString title;

private:
    Story m_body;
    Story m_header;
    Story m_footer;
    struct Media {
        QByteArray bytes;
        QString extension;  // "png" or "jpeg"
        QSize pixels;
    };
    std::vector<Media> m_media;  // media index = position + 1
    int m_nextBookmarkId = 1;
};

} // namespace ance::docx
