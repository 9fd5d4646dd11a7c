#include "Docx.h"

#include "core/Rounding.h"

#include <QDateTime>

namespace ance::docx {
namespace {

using ooxml::xmlEscaped;

constexpr long long kEmuPerPoint = 12700;

long long twips(double points)
{
    return roundToInt(points * 20);
}

long long emu(double points)
{
    return (long long)(points * kEmuPerPoint + 0.5);
}

QByteArray number(long long value)
{
    return QByteArray::number(value);
}

const char* alignValue(Align align)
{
    switch (align) {
    case Align::Center: return "center";
    case Align::Right: return "right";
    case Align::Justify: return "both";
    case Align::Left: break;
    }
    return "left";
}

QByteArray colorValue(int colorIndex)
{
    // Word's colour index table, the entries this program uses and their neighbours.
    switch (colorIndex) {
    case 1: return "000000";
    case 2: return "0000FF";
    case 3: return "00FFFF";
    case 4: return "00FF00";
    case 5: return "FF00FF";
    case 6: return "FF0000";
    case 7: return "FFFF00";
    case 8: return "FFFFFF";
    default: return "auto";
    }
}

void writeRunProperties(QByteArray& out, const Font& font)
{
    const QByteArray name = xmlEscaped(font.name);
    out += "<w:rPr><w:rFonts w:ascii=\"" + name + "\" w:hAnsi=\"" + name + "\" w:eastAsia=\"" + name + "\" w:cs=\"" + name
        + "\" w:hint=\"eastAsia\"/>";
    if (font.bold)
        out += "<w:b/><w:bCs/>";
    if (font.italic)
        out += "<w:i/><w:iCs/>";
    out += "<w:color w:val=\"" + colorValue(font.colorIndex) + "\"/>";
    const QByteArray halfPoints = number(roundToInt(font.sizePt * 2));
    out += "<w:sz w:val=\"" + halfPoints + "\"/><w:szCs w:val=\"" + halfPoints + "\"/>";
    if (font.underline)
        out += "<w:u w:val=\"single\"/>";
    out += "</w:rPr>";
}

// Serialises the stories of one part; counts drawing ids across the whole document.
class PartWriter {
public:
    PartWriter(const Document& document, int& drawingId) : m_document(document), m_drawingId(drawingId) {}

    void story(QByteArray& out, const Story& story)
    {
        for (const Block& block : story) {
            if (const auto* paragraph = std::get_if<Paragraph>(&block))
                this->paragraph(out, *paragraph);
            else
                table(out, *std::get<std::shared_ptr<Table>>(block));
        }
    }

private:
    void paragraph(QByteArray& out, const Paragraph& paragraph)
    {
        out += "<w:p><w:pPr>";
        if (paragraph.keepWithNext)
            out += "<w:keepNext/>";
        if (paragraph.pageBreakBefore)
            out += "<w:pageBreakBefore/>";
        out += "<w:jc w:val=\"";
        out += alignValue(paragraph.align);
        out += "\"/>";
        writeRunProperties(out, paragraph.markFont);
        out += "</w:pPr>";
        for (const Run& run : paragraph.runs)
            this->run(out, run);
        out += "</w:p>";
    }

    void run(QByteArray& out, const Run& run)
    {
        switch (run.kind) {
        case Run::Kind::BookmarkStart:
            out += "<w:bookmarkStart w:id=\"" + number(run.bookmarkId) + "\" w:name=\"" + xmlEscaped(run.text) + "\"/>";
            return;
        case Run::Kind::BookmarkEnd:
            out += "<w:bookmarkEnd w:id=\"" + number(run.bookmarkId) + "\"/>";
            return;
        default:
            break;
        }
        out += "<w:r>";
        writeRunProperties(out, run.font);
        switch (run.kind) {
        case Run::Kind::Text:
            // A tab character is a tab stop of its own in the document's XML.
            out += "<w:t xml:space=\"preserve\">"
                + xmlEscaped(run.text).replace("\t", "</w:t><w:tab/><w:t xml:space=\"preserve\">") + "</w:t>";
            break;
        case Run::Kind::LineBreak: out += "<w:br/>"; break;
        case Run::Kind::PageBreak: out += "<w:br w:type=\"page\"/>"; break;
        case Run::Kind::Inline: inlineDrawing(out, run.inlinePicture); break;
        case Run::Kind::Floating: anchorDrawing(out, run.floating); break;
        default: break;
        }
        out += "</w:r>";
    }

    static QByteArray graphic(int mediaIndex, int id, double widthPt, double heightPt, bool invisibleFrame)
    {
        const QByteArray cx = number(emu(widthPt));
        const QByteArray cy = number(emu(heightPt));
        QByteArray out =
            "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
            "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
            "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
            "<pic:nvPicPr><pic:cNvPr id=\"" + number(id) + "\" name=\"image" + number(mediaIndex) + "\"/>"
            "<pic:cNvPicPr><a:picLocks noChangeAspect=\"" + QByteArray(invisibleFrame ? "0" : "1") + "\"/></pic:cNvPicPr></pic:nvPicPr>"
            "<pic:blipFill><a:blip r:embed=\"rIdImage" + number(mediaIndex) + "\"/><a:srcRect/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
            "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx + "\" cy=\"" + cy + "\"/></a:xfrm>"
            "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
        if (invisibleFrame)
            out += "<a:noFill/><a:ln w=\"9525\" cmpd=\"sng\"><a:noFill/><a:prstDash val=\"solid\"/></a:ln>";
        out += "</pic:spPr></pic:pic></a:graphicData></a:graphic>";
        return out;
    }

    void inlineDrawing(QByteArray& out, const InlinePicture& picture)
    {
        const int id = m_drawingId++;
        out += "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
               "<wp:extent cx=\"" + number(emu(picture.widthPt)) + "\" cy=\"" + number(emu(picture.heightPt)) + "\"/>"
               "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
               "<wp:docPr id=\"" + number(id) + "\" name=\"图片 " + number(id) + "\"/>"
               "<wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>";
        out += graphic(picture.mediaIndex, id, picture.widthPt, picture.heightPt, false);
        out += "</wp:inline></w:drawing>";
    }

    void anchorDrawing(QByteArray& out, const FloatingPicture& picture)
    {
        const int id = m_drawingId++;
        out += "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"" + number(emu(picture.wrapLeftPt)) + "\" distR=\""
            + number(emu(picture.wrapRightPt)) + "\" simplePos=\"0\" relativeHeight=\"" + number(id) + "\" behindDoc=\""
            + QByteArray(picture.behindText ? "1" : "0") + "\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
            "<wp:simplePos x=\"0\" y=\"0\"/>"
            "<wp:positionH relativeFrom=\"column\"><wp:posOffset>" + number(emu(picture.leftPt)) + "</wp:posOffset></wp:positionH>"
            "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>" + number(emu(picture.topPt)) + "</wp:posOffset></wp:positionV>"
            "<wp:extent cx=\"" + number(emu(picture.widthPt)) + "\" cy=\"" + number(emu(picture.heightPt)) + "\"/>"
            "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>";
        out += picture.wrapAround && !picture.behindText ? "<wp:wrapSquare wrapText=\"largest\"/>" : "<wp:wrapNone/>";
        out += "<wp:docPr id=\"" + number(id) + "\" name=\"图片 " + number(id) + "\"/><wp:cNvGraphicFramePr/>";
        out += graphic(picture.mediaIndex, id, picture.widthPt, picture.heightPt, true);
        out += "</wp:anchor></w:drawing>";
    }

    void table(QByteArray& out, const Table& table)
    {
        double totalPt = 0;
        for (double width : table.columnWidthsPt)
            totalPt += width;
        const QByteArray halfGap = number(twips(table.spaceBetweenColumnsPt / 2));
        out += "<w:tbl><w:tblPr>";
        if (table.look == TableLook::List1)
            out += "<w:tblStyle w:val=\"TableList1\"/>";
        else
            out += "<w:tblStyle w:val=\"TablePlain\"/>";
        out += "<w:tblW w:w=\"" + number(twips(totalPt)) + "\" w:type=\"dxa\"/><w:jc w:val=\"left\"/>"
               "<w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/>"
               "<w:tblCellMar><w:left w:w=\"" + halfGap + "\" w:type=\"dxa\"/><w:right w:w=\"" + halfGap + "\" w:type=\"dxa\"/></w:tblCellMar>";
        if (table.look == TableLook::List1)
            out += "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/>";
        else
            out += "<w:tblLook w:val=\"0000\" w:firstRow=\"0\" w:lastRow=\"0\" w:firstColumn=\"0\" w:lastColumn=\"0\" w:noHBand=\"1\" w:noVBand=\"1\"/>";
        out += "</w:tblPr><w:tblGrid>";
        for (double width : table.columnWidthsPt)
            out += "<w:gridCol w:w=\"" + number(twips(width)) + "\"/>";
        out += "</w:tblGrid>";
        for (int row = 0; row < table.rowCount(); ++row) {
            out += "<w:tr>";
            if (!table.rowsMayBreak || row < table.headerRows) {
                out += "<w:trPr>";
                if (!table.rowsMayBreak)
                    out += "<w:cantSplit/>";
                if (row < table.headerRows)
                    out += "<w:tblHeader/>";
                out += "</w:trPr>";
            }
            const auto& cells = table.rows[size_t(row)];
            for (size_t column = 0; column < cells.size(); ++column) {
                out += "<w:tc><w:tcPr><w:tcW w:w=\"" + number(twips(table.columnWidthsPt[column])) + "\" w:type=\"dxa\"/></w:tcPr>";
                // A cell must end with a paragraph.
                if (cells[column].content.empty() || !std::holds_alternative<Paragraph>(cells[column].content.back())) {
                    Story withEnd = cells[column].content;
                    withEnd.emplace_back(Paragraph{});
                    story(out, withEnd);
                } else {
                    story(out, cells[column].content);
                }
                out += "</w:tc>";
            }
            out += "</w:tr>";
        }
        out += "</w:tbl>";
    }

    const Document& m_document;
    int& m_drawingId;
};

const QByteArray kNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

const QByteArray kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

QByteArray contentTypes()
{
    return kXmlDeclaration
        + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Default Extension=\"png\" ContentType=\"image/png\"/>"
          "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
          "<Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
          "<Override PartName=\"/word/header1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
          "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>"
          "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
          "</Types>";
}

QByteArray packageRelationships()
{
    return kXmlDeclaration
        + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
          "</Relationships>";
}

QByteArray documentRelationships(const QStringList& mediaExtensions)
{
    QByteArray out = kXmlDeclaration
        + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rIdStyles\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
          "<Relationship Id=\"rIdSettings\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>"
          "<Relationship Id=\"rIdHeader\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"header1.xml\"/>"
          "<Relationship Id=\"rIdFooter\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" Target=\"footer1.xml\"/>";
    for (int i = 1; i <= mediaExtensions.size(); ++i)
        out += "<Relationship Id=\"rIdImage" + number(i)
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/image"
            + number(i) + "." + mediaExtensions[i - 1].toLatin1() + "\"/>";
    out += "</Relationships>";
    return out;
}

QByteArray coreProperties(const QString& title)
{
    const QByteArray now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8();
    return kXmlDeclaration
        + "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
          " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\""
          " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
          "<dc:title>" + xmlEscaped(title) + "</dc:title><dc:creator>安策</dc:creator>"
          "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + now + "</dcterms:created>"
          "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now + "</dcterms:modified>"
          "</cp:coreProperties>";
}

QByteArray settings()
{
    return kXmlDeclaration
        + "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
          "<w:zoom w:percent=\"100\"/><w:defaultTabStop w:val=\"420\"/>"
          "<w:characterSpacingControl w:val=\"compressPunctuation\"/><w:compat/></w:settings>";
}

QByteArray border(const char* side, const char* size, const char* color)
{
    return QByteArray("<w:") + side + " w:val=\"single\" w:sz=\"" + size + "\" w:space=\"0\" w:color=\"" + color + "\"/>";
}

// Normal text, the header and footer paragraphs, and the two table looks.
QByteArray styles()
{
    const char* teal = "008080";
    return kXmlDeclaration
        + "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
          "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"宋体\" w:hAnsi=\"宋体\" w:eastAsia=\"宋体\" w:cs=\"宋体\"/>"
          "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/></w:rPr></w:rPrDefault>"
          "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
          "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"Header\"><w:name w:val=\"header\"/><w:basedOn w:val=\"Normal\"/>"
          "<w:pPr><w:pBdr>" + border("bottom", "6", "auto") + "</w:pBdr></w:pPr></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"Footer\"><w:name w:val=\"footer\"/><w:basedOn w:val=\"Normal\"/></w:style>"
          "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
          "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
          "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/>"
          "</w:tblCellMar></w:tblPr></w:style>"
          "<w:style w:type=\"table\" w:styleId=\"TablePlain\"><w:name w:val=\"Table Grid\"/><w:basedOn w:val=\"TableNormal\"/>"
          "<w:tblPr><w:tblBorders>" + border("top", "4", "auto") + border("left", "4", "auto") + border("bottom", "4", "auto")
        + border("right", "4", "auto") + border("insideH", "4", "auto") + border("insideV", "4", "auto")
        + "</w:tblBorders></w:tblPr></w:style>"
          "<w:style w:type=\"table\" w:styleId=\"TableList1\"><w:name w:val=\"Table List 1\"/><w:basedOn w:val=\"TableNormal\"/>"
          "<w:tblPr><w:tblStyleRowBandSize w:val=\"1\"/><w:tblBorders>" + border("top", "12", teal) + border("bottom", "12", teal)
        + border("insideH", "4", teal) + "</w:tblBorders></w:tblPr>"
          "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:b/><w:bCs/><w:color w:val=\"FFFFFF\"/></w:rPr>"
          "<w:tcPr><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + QByteArray(teal) + "\"/></w:tcPr></w:tblStylePr>"
          "<w:tblStylePr w:type=\"firstCol\"><w:rPr><w:b/><w:bCs/></w:rPr></w:tblStylePr>"
          "<w:tblStylePr w:type=\"band1Horz\"><w:tcPr><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"E6F2F2\"/></w:tcPr></w:tblStylePr>"
          "</w:style></w:styles>";
}

QByteArray headerFooterPart(const char* element, const char* style, const QByteArray& content)
{
    QByteArray withStyle = content;
    // Header and footer paragraphs carry their paragraph style (rule under the header).
    withStyle.replace("<w:p><w:pPr>", QByteArray("<w:p><w:pPr><w:pStyle w:val=\"") + style + "\"/>");
    return kXmlDeclaration + "<w:" + element + kNamespaces + ">" + withStyle + "</w:" + element + ">";
}

Paragraph* lastParagraph(Story& story)
{
    if (story.empty() || !std::holds_alternative<Paragraph>(story.back()))
        story.emplace_back(Paragraph{});
    return &std::get<Paragraph>(story.back());
}

Paragraph* findBookmark(Story& story, const QString& name)
{
    for (Block& block : story) {
        if (auto* paragraph = std::get_if<Paragraph>(&block)) {
            for (const Run& run : paragraph->runs)
                if (run.kind == Run::Kind::BookmarkStart && run.text == name)
                    return paragraph;
        } else {
            for (auto& row : std::get<std::shared_ptr<Table>>(block)->rows)
                for (Cell& cell : row)
                    if (Paragraph* found = findBookmark(cell.content, name))
                        return found;
        }
    }
    return nullptr;
}

void collectBookmarks(const Story& story, QStringList& names)
{
    for (const Block& block : story) {
        if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            for (const Run& run : paragraph->runs)
                if (run.kind == Run::Kind::BookmarkStart)
                    names.append(run.text);
        } else {
            for (const auto& row : std::get<std::shared_ptr<Table>>(block)->rows)
                for (const Cell& cell : row)
                    collectBookmarks(cell.content, names);
        }
    }
}

} // namespace

int Table::addRow()
{
    rows.emplace_back(size_t(columnCount()));
    return rowCount() - 1;
}

Cursor::Cursor(Document& document, Story& story) : m_document(document), m_story(story)
{
    if (!m_story.empty() && std::holds_alternative<Paragraph>(m_story.back()))
        m_align = std::get<Paragraph>(m_story.back()).align;
}

Paragraph& Cursor::currentParagraph()
{
    Paragraph* paragraph = lastParagraph(m_story);
    return *paragraph;
}

void Cursor::setAlign(Align align)
{
    m_align = align;
    currentParagraph().align = align;
}

void Cursor::type(const QString& text)
{
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QString piece = text.mid(start, end - start);
        piece.remove(QLatin1Char('\r'));
        if (!piece.isEmpty()) {
            Paragraph& paragraph = currentParagraph();
            paragraph.align = m_align;
            // Consecutive text in the same font joins one run.
            if (!paragraph.runs.empty() && paragraph.runs.back().kind == Run::Kind::Text && paragraph.runs.back().font == font)
                paragraph.runs.back().text += piece;
            else
                paragraph.runs.push_back(Run{Run::Kind::Text, font, piece, 0, {}, {}});
            paragraph.markFont = font;
        }
        if (end >= text.size())
            break;
        paragraph();
        start = end + 1;
    }
}

void Cursor::paragraph()
{
    Paragraph& current = currentParagraph();
    current.markFont = font;
    Paragraph next;
    next.align = m_align;
    next.markFont = font;
    m_story.emplace_back(std::move(next));
}

void Cursor::paragraphs(int count)
{
    for (int i = 0; i < count; ++i)
        paragraph();
}

void Cursor::lineBreak()
{
    currentParagraph().runs.push_back(Run{Run::Kind::LineBreak, font, {}, 0, {}, {}});
}

void Cursor::pageBreak()
{
    // The next paragraph carries the break, so no paragraph straddles two pages.
    paragraph();
    currentParagraph().pageBreakBefore = true;
}

void Cursor::keepWithNext()
{
    currentParagraph().keepWithNext = true;
}

void Cursor::bookmark(const QString& name)
{
    const int id = m_document.nextBookmarkId();
    Paragraph& paragraph = currentParagraph();
    paragraph.runs.push_back(Run{Run::Kind::BookmarkStart, font, name, id, {}, {}});
    paragraph.runs.push_back(Run{Run::Kind::BookmarkEnd, font, name, id, {}, {}});
}

bool Cursor::inlinePicture(const QImage& picture, double maxWidthPt)
{
    const int media = m_document.addMedia(picture);
    if (!media)
        return false;
    // Pictures are laid out at 96 pixels per inch.
    double widthPt = picture.width() * 0.75;
    double heightPt = picture.height() * 0.75;
    if (maxWidthPt > 0 && widthPt > maxWidthPt) {
        heightPt *= maxWidthPt / widthPt;
        widthPt = maxWidthPt;
    }
    Run run{Run::Kind::Inline, font, {}, 0, InlinePicture{media, widthPt, heightPt}, {}};
    currentParagraph().runs.push_back(run);
    return true;
}

Table& Cursor::table(int rows, const std::vector<double>& widthsPt, TableLook look)
{
    auto table = std::make_shared<Table>();
    table->columnWidthsPt = widthsPt;
    table->look = look;
    for (int row = 0; row < rows; ++row)
        table->addRow();
    // A table goes where the insertion point's empty paragraph was; text already typed in that
    // paragraph stays above the table.
    Paragraph& current = currentParagraph();
    const bool currentIsEmpty = current.runs.empty() && !current.pageBreakBefore;
    Paragraph after;
    after.align = m_align;
    after.markFont = font;
    if (currentIsEmpty)
        m_story.back() = table;
    else
        m_story.emplace_back(table);
    m_story.emplace_back(std::move(after));
    return *table;
}

Document::Document()
{
    m_body.emplace_back(Paragraph{});
}

int Document::addMedia(const QImage& picture)
{
    const QByteArray bytes = ooxml::pngBytes(picture);
    if (bytes.isEmpty())
        return 0;
    m_media.push_back(Media{bytes, QStringLiteral("png"), picture.size()});
    return int(m_media.size());
}

int Document::addMediaBytes(const QByteArray& bytes, const QString& format, const QSize& pixels)
{
    if (bytes.isEmpty() || (format != QLatin1String("jpeg") && format != QLatin1String("png")))
        return 0;
    m_media.push_back(Media{bytes, format, pixels});
    return int(m_media.size());
}

QSize Document::mediaSize(int mediaIndex) const
{
    if (mediaIndex < 1 || mediaIndex > int(m_media.size()))
        return {};
    return m_media[size_t(mediaIndex - 1)].pixels;
}

Paragraph* Document::bookmarkParagraph(const QString& name)
{
    return findBookmark(m_body, name);
}

Paragraph& Document::firstParagraph()
{
    if (m_body.empty() || !std::holds_alternative<Paragraph>(m_body.front()))
        m_body.insert(m_body.begin(), Paragraph{});
    return std::get<Paragraph>(m_body.front());
}

bool Document::floatPicture(Paragraph& paragraph, const QImage& picture, FloatingPicture placement)
{
    return floatMedia(paragraph, addMedia(picture), placement);
}

bool Document::floatMedia(Paragraph& paragraph, int mediaIndex, FloatingPicture placement)
{
    if (mediaIndex < 1 || mediaIndex > int(m_media.size()))
        return false;
    placement.mediaIndex = mediaIndex;
    Run run;
    run.kind = Run::Kind::Floating;
    run.font = paragraph.markFont;
    run.floating = placement;
    paragraph.runs.insert(paragraph.runs.begin(), run);
    return true;
}

QStringList Document::bookmarkNames() const
{
    QStringList names;
    collectBookmarks(m_body, names);
    names.sort();
    return names;
}

ooxml::Package Document::package() const
{
    int drawingId = 1;
    QByteArray body;
    body.reserve(1 << 20);
    PartWriter(*this, drawingId).story(body, m_body);
    QByteArray header;
    PartWriter(*this, drawingId).story(header, m_header.empty() ? Story{Paragraph{}} : m_header);
    QByteArray footer;
    PartWriter(*this, drawingId).story(footer, m_footer.empty() ? Story{Paragraph{}} : m_footer);

    const QByteArray section =
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>"
        "<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>"
        "<w:pgSz w:w=\"" + number(twips(pageWidthPt)) + "\" w:h=\"" + number(twips(pageHeightPt)) + "\"/>"
        "<w:pgMar w:top=\"" + number(twips(marginTopPt)) + "\" w:right=\"" + number(twips(marginRightPt)) + "\" w:bottom=\""
        + number(twips(marginBottomPt)) + "\" w:left=\"" + number(twips(marginLeftPt))
        + "\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr>";
    QByteArray document = kXmlDeclaration + "<w:document" + kNamespaces + "><w:body>";
    document += body;
    document += section;
    document += "</w:body></w:document>";

    ooxml::Package package;
    package.addPart(QStringLiteral("[Content_Types].xml"), contentTypes());
    package.addPart(QStringLiteral("_rels/.rels"), packageRelationships());
    package.addPart(QStringLiteral("docProps/core.xml"), coreProperties(title));
    package.addPart(QStringLiteral("word/document.xml"), document);
    QStringList extensions;
    for (const Media& media : m_media)
        extensions << media.extension;
    package.addPart(QStringLiteral("word/_rels/document.xml.rels"), documentRelationships(extensions));
    package.addPart(QStringLiteral("word/styles.xml"), styles());
    package.addPart(QStringLiteral("word/settings.xml"), settings());
    package.addPart(QStringLiteral("word/header1.xml"), headerFooterPart("hdr", "Header", header));
    package.addPart(QStringLiteral("word/footer1.xml"), headerFooterPart("ftr", "Footer", footer));
    for (size_t i = 0; i < m_media.size(); ++i)
        package.addPart(QStringLiteral("word/media/image%1.%2").arg(i + 1).arg(m_media[i].extension), m_media[i].bytes);
    return package;
}

bool Document::save(const QString& path, QString* error) const
{
    return package().save(path, error);
}

} // namespace ance::docx
