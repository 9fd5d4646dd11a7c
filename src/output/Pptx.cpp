/*
 * Builds a PowerPoint package as XML text, put together from small string helpers. holdersOf is
 * the one table of placeholders behind the master, the layouts and the generated slides, which
 * keeps their types, indexes and places in step. A Presentation gathers pictures, slides and parts
 * copied from other files; package() then writes them all out, and save() stores the result. Part
 * names and relationship ids follow from positions in kLayouts, m_media and m_slides, so content
 * types, relationships and parts must count in the same way. A slide is either generated from its
 * layout or carried over as copied XML.
 */
#include "Pptx.h"

#include "PackageReader.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QXmlStreamReader>

#include <algorithm>
#include <iterator>

namespace ance::pptx {
namespace {

using ooxml::xmlEscaped;

// Slide size: 10 × 7.5 inches (4:3) in EMU.
constexpr long long kSlideWidth = 9144000;
constexpr long long kSlideHeight = 6858000;

// A place on the slide in EMU: the top left corner, then width and height. 914400 EMU make an inch
// and 12700 a point. The constants below rely on this field order.
struct Rect {
    long long x, y, cx, cy;
};

// Half an inch of margin on both sides: 457200 + 8229600 + 457200 = 9144000, the slide width.
constexpr Rect kTitleRect{457200, 274638, 8229600, 1143000};
constexpr Rect kCentreTitleRect{685800, 2130425, 7772400, 1470025};
constexpr Rect kSubTitleRect{1371600, 3886200, 6400800, 1752600};
// The body starts at 1600200, below the title's end at 274638 + 1143000 = 1417638. masterXml draws
// its accent rule in that gap, from 1447800 to 1493520, so moving one of the three means checking
// the others.
constexpr Rect kBodyRect{457200, 1600200, 8229600, 4525963};
// The two columns share the body's width: the left one ends at 4495800, 152400 EMU before the
// right one starts, and the right one ends at 8686800 like kBodyRect.
constexpr Rect kLeftRect{457200, 1600200, 4038600, 4525963};
constexpr Rect kRightRect{4648200, 1600200, 4038600, 4525963};

// Each declaration starts with a space, so the string can follow an element name directly.
const char* const kNamespaces =
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";

const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// One placeholder of a layout: its type ("title", "ctrTitle", "subTitle", "body", "clipArt"),
// index and place.
struct Holder {
    // Points to a string literal, so copies of a Holder stay valid. Compare it through QByteArray,
    // since == on the pointers would compare addresses.
    const char* type;
    // Ties a slide's placeholder to the one in its layout; 0 is the title and is not written out.
    int index;
    Rect rect;
};

// The title always comes first and the contents follow in order, so content c of a slide belongs
// to entry c + 1. Callers read entry 0 without checking the size, so a new layout needs a case
// here with at least a title.
QVector<Holder> holdersOf(Layout layout)
{
    switch (layout) {
    case Layout::Title:
        return {{"ctrTitle", 0, kCentreTitleRect}, {"subTitle", 1, kSubTitleRect}};
    case Layout::Text:
        return {{"title", 0, kTitleRect}, {"body", 1, kBodyRect}};
    case Layout::TwoColumnText:
        return {{"title", 0, kTitleRect}, {"body", 1, kLeftRect}, {"body", 2, kRightRect}};
    case Layout::TextAndPicture:
        return {{"title", 0, kTitleRect}, {"body", 1, kLeftRect}, {"clipArt", 2, kRightRect}};
    case Layout::PictureAndText:
        return {{"title", 0, kTitleRect}, {"clipArt", 1, kLeftRect}, {"body", 2, kRightRect}};
    }
    return {};
}

// These are the fixed layout type values of the PresentationML schema, not display text;
// layoutName has the names a user sees.
const char* layoutType(Layout layout)
{
    switch (layout) {
    case Layout::Title: return "title";
    case Layout::Text: return "tx";
    case Layout::TwoColumnText: return "twoColTx";
    case Layout::TextAndPicture: return "txAndClipArt";
    case Layout::PictureAndText: return "clipArtAndTx";
    }
    return "tx";
}

// The bytes go into the XML unconverted, so string literals must be compiled as UTF-8 to match the
// encoding named in kXmlHead.
const char* layoutName(Layout layout)
{
    switch (layout) {
    case Layout::Title: return "标题幻灯片";
    case Layout::Text: return "标题和文本";
    case Layout::TwoColumnText: return "标题和两栏文本";
    case Layout::TextAndPicture: return "标题，文本与剪贴画";
    case Layout::PictureAndText: return "标题，剪贴画与文本";
    }
    return "";
}

// The order fixes the numbering: entry 0 becomes slideLayout1.xml and rId1 of the master, and so
// on. A layout missing here would make the search in package() run to the end and give 6, a layout
// part that is not written.
constexpr Layout kLayouts[] = {Layout::Title, Layout::Text, Layout::TwoColumnText, Layout::TextAndPicture,
                               Layout::PictureAndText};

// DrawingML wants six hex digits without the sign: "#ff8000" becomes "FF8000". Any alpha is
// dropped.
QByteArray hex(const QColor& colour)
{
    return colour.name(QColor::HexRgb).mid(1).toUpper().toLatin1();
}

QByteArray num(long long value)
{
    return QByteArray::number(value);
}

QByteArray xfrm(const Rect& r)
{
    return "<a:xfrm><a:off x=\"" + num(r.x) + "\" y=\"" + num(r.y) + "\"/><a:ext cx=\"" + num(r.cx) + "\" cy=\""
        + num(r.cy) + "\"/></a:xfrm>";
}

// The obligatory head of a shape tree. It takes shape id 1, so shapes added after it must start at
// 2.
QByteArray groupStart()
{
    return "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
           "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
           "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>";
}

// Leaves out the type for "body" and the index for 0: {"title", 0} gives a type only, {"body", 1}
// an idx only. Layouts and slides both come through here, so their placeholders are described
// alike and can be matched.
QByteArray placeholderAttributes(const Holder& holder)
{
    QByteArray out = "<p:ph";
    if (QByteArray(holder.type) != "body")
        out += " type=\"" + QByteArray(holder.type) + "\"";
    if (holder.index > 0)
        out += " idx=\"" + num(holder.index) + "\"";
    return out + "/>";
}

// Paragraphs of `text`, one per line; `centred` for the title slide's texts.
QByteArray paragraphs(const QString& text, bool centred)
{
    // "\r\n" must be replaced before a lone "\r", or a Windows line end would count as two breaks.
    // Empty text still splits into one empty line, which gives the single paragraph a text body
    // must have.
    QString clean = text;
    clean.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    for (const QString& line : clean.split(QLatin1Char('\n'))) {
        out += centred ? "<a:p><a:pPr algn=\"ctr\"/>" : "<a:p>";
        // A blank line gets no run but remains a paragraph: "a\n\nb" gives three, the middle one
        // holding only its end properties.
        if (!line.isEmpty())
            out += "<a:r><a:rPr lang=\"zh-CN\" altLang=\"en-US\" dirty=\"0\"/><a:t>" + xmlEscaped(line) + "</a:t></a:r>";
        out += "<a:endParaRPr lang=\"zh-CN\" altLang=\"en-US\" dirty=\"0\"/></a:p>";
    }
    return out;
}

// A placeholder shape; `text` null for an empty placeholder of a layout or master.
QByteArray placeholderShape(int id, const QString& name, const Holder& holder, const QString* text)
{
    // `id` must be unique within the slide, layout or master. The place is written on the shape
    // itself as well, so a slide does not depend on inheriting it from the layout.
    QByteArray out = "<p:sp><p:nvSpPr><p:cNvPr id=\"" + num(id) + "\" name=\"" + xmlEscaped(name)
        + "\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr>" + placeholderAttributes(holder)
        + "</p:nvPr></p:nvSpPr><p:spPr>" + xfrm(holder.rect)
        + "</p:spPr><p:txBody><a:bodyPr><a:normAutofit/></a:bodyPr><a:lstStyle/>";
    const bool centred = QByteArray(holder.type) == "ctrTitle" || QByteArray(holder.type) == "subTitle";
    out += text ? paragraphs(*text, centred) : QByteArray("<a:p><a:endParaRPr lang=\"zh-CN\" altLang=\"en-US\"/></a:p>");
    return out + "</p:txBody></p:sp>";
}

// A picture fitted into `rect` keeping its proportions, centred.
QByteArray pictureShape(int id, const QString& name, const QByteArray& relId, const QSize& pixels, const Rect& rect)
{
    // The smaller ratio decides, so the picture never exceeds the box. 800 × 600 pixels in
    // kLeftRect: min(5048.25, 7543.27) = 5048.25 EMU per pixel, giving 4038600 × 3028950, moved
    // down by 748506 to sit in the middle. Small pictures are enlarged in the same way. Without a
    // known pixel size the picture is stretched over the whole box.
    Rect placed = rect;
    if (pixels.width() > 0 && pixels.height() > 0) {
        const double scale = std::min(double(rect.cx) / pixels.width(), double(rect.cy) / pixels.height());
        placed.cx = (long long)(pixels.width() * scale);
        placed.cy = (long long)(pixels.height() * scale);
        placed.x = rect.x + (rect.cx - placed.cx) / 2;
        placed.y = rect.y + (rect.cy - placed.cy) / 2;
    }
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"" + num(id) + "\" name=\"" + xmlEscaped(name)
        + "\"/><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr/></p:nvPicPr>"
          "<p:blipFill><a:blip r:embed=\"" + relId + "\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>"
          "<p:spPr>" + xfrm(placed) + "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>";
}

// `type` is the part of the URI after the host, as in the constants below. Nothing is escaped
// here: a target that may hold special characters must be escaped by the caller, as package() does
// for the notes master.
QByteArray relationship(const QByteArray& id, const QByteArray& type, const QByteArray& target)
{
    return "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/" + type + "\" Target=\"" + target + "\"/>";
}

QByteArray relationships(const QByteArray& body)
{
    return QByteArray(kXmlHead)
        + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + body
        + "</Relationships>";
}

const QByteArray kSlideRel = "officeDocument/2006/relationships/slide";
const QByteArray kLayoutRel = "officeDocument/2006/relationships/slideLayout";
const QByteArray kMasterRel = "officeDocument/2006/relationships/slideMaster";
const QByteArray kThemeRel = "officeDocument/2006/relationships/theme";
const QByteArray kImageRel = "officeDocument/2006/relationships/image";

// Sizes are in hundredths of a point, so 2400 is 24 pt. A font such as "+mn-ea" refers to the
// theme's minor East Asian font and is set for Latin and complex scripts too, so mixed text keeps
// one typeface. Bullets are switched off, and the space before a paragraph is 20 per cent of its
// line.
QByteArray textLevel(int level, int sizeHundredths, const QColor& colour, bool bold, const char* font, const char* align,
                     int indentEmu)
{
    return "<a:lvl" + num(level) + "pPr marL=\"" + num(indentEmu) + "\" algn=\"" + align + "\">"
        + "<a:spcBef><a:spcPct val=\"20000\"/></a:spcBef><a:buNone/>"
        + "<a:defRPr sz=\"" + num(sizeHundredths) + "\"" + (bold ? " b=\"1\"" : "") + "><a:solidFill><a:srgbClr val=\""
        + hex(colour) + "\"/></a:solidFill><a:latin typeface=\"" + font + "\"/><a:ea typeface=\"" + font
        + "\"/><a:cs typeface=\"" + font + "\"/></a:defRPr></a:lvl" + num(level) + "pPr>";
}

QByteArray masterXml(const Design& design)
{
    // The accent rule comes first in the tree and is therefore painted behind the placeholders.
    // Its id 10 keeps clear of their ids 2 and 3.
    QByteArray tree = groupStart();
    // The accent rule under the title area.
    tree += "<p:sp><p:nvSpPr><p:cNvPr id=\"10\" name=\"Accent\"/><p:cNvSpPr/><p:nvPr userDrawn=\"1\"/></p:nvSpPr><p:spPr>"
        + xfrm(Rect{457200, 1447800, 8229600, 45720}) + "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill>"
        + "<a:srgbClr val=\"" + hex(design.accent) + "\"/></a:solidFill><a:ln><a:noFill/></a:ln></p:spPr></p:sp>";
    const QVector<Holder> holders = holdersOf(Layout::Text);
    tree += placeholderShape(2, QStringLiteral("Title Placeholder 1"), holders[0], nullptr);
    tree += placeholderShape(3, QStringLiteral("Text Placeholder 2"), holders[1], nullptr);

    QByteArray layouts;
    // Layout ids share one number range with the master's id, 2147483648 in package(), so they
    // begin one above it. The LL suffix matters because the sums do not fit a 32-bit int. rId1
    // onwards must match the order in which package() writes the master's relationships.
    for (int i = 0; i < int(std::size(kLayouts)); ++i)
        layouts += "<p:sldLayoutId id=\"" + num(2147483649LL + i) + "\" r:id=\"rId" + num(i + 1) + "\"/>";

    QByteArray body;
    // Each level is indented by a further 342900 EMU: level 1 starts at 0, level 3 at 685800. Only
    // the first level has 24 pt, the others 20 pt.
    for (int level = 1; level <= 5; ++level)
        body += textLevel(level, level == 1 ? 2400 : 2000, design.text, false, "+mn-ea", "l", 342900 * (level - 1));
    // The colour map makes the theme's lt1 the background and dk1 the text colour. The child
    // elements must keep this order, since the schema defines a sequence.
    return QByteArray(kXmlHead) + "<p:sldMaster" + kNamespaces + "><p:cSld><p:bg><p:bgPr><a:solidFill><a:srgbClr val=\""
        + hex(design.background) + "\"/></a:solidFill><a:effectLst/></p:bgPr></p:bg><p:spTree>" + tree
        + "</p:spTree></p:cSld>"
          "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" accent3=\"accent3\""
          " accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>"
          "<p:sldLayoutIdLst>" + layouts + "</p:sldLayoutIdLst><p:txStyles><p:titleStyle>"
        + textLevel(1, 3600, design.title, true, "+mj-ea", "l", 0) + "</p:titleStyle><p:bodyStyle>" + body
        + "</p:bodyStyle><p:otherStyle>" + textLevel(1, 1800, design.text, false, "+mn-ea", "l", 0)
        + "</p:otherStyle></p:txStyles></p:sldMaster>";
}

// Ids count from 2, after the group's own 1, while the names count from 1: id 2 is "Placeholder
// 1".
QByteArray layoutXml(Layout layout)
{
    QByteArray tree = groupStart();
    int id = 2;
    for (const Holder& holder : holdersOf(layout)) {
        tree += placeholderShape(id, QStringLiteral("Placeholder %1").arg(id - 1), holder, nullptr);
        ++id;
    }
    return QByteArray(kXmlHead) + "<p:sldLayout" + kNamespaces + " type=\"" + layoutType(layout)
        + "\" preserve=\"1\"><p:cSld name=\"" + layoutName(layout) + "\"><p:spTree>" + tree
        + "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>";
}

// The design's text, background, title and accent colours go into dk1, lt1, dk2 and accent1; the
// other colours are fixed. designFromTemplate reads the same four slots back, so a change of
// mapping has to be made in both.
QByteArray themeXml(const Design& design)
{
    // The schema asks for at least three fills, lines, effects and background fills, which is why
    // equal entries are repeated below. phClr stands for the colour of the shape that uses the
    // style.
    auto fill = [](const char* colour) { return QByteArray("<a:solidFill><a:schemeClr val=\"") + colour + "\"/></a:solidFill>"; };
    const QByteArray line = "<a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>";
    return QByteArray(kXmlHead)
        + "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"" + xmlEscaped(design.name)
        + "\"><a:themeElements><a:clrScheme name=\"" + xmlEscaped(design.name) + "\">"
        + "<a:dk1><a:srgbClr val=\"" + hex(design.text) + "\"/></a:dk1><a:lt1><a:srgbClr val=\"" + hex(design.background)
        + "\"/></a:lt1><a:dk2><a:srgbClr val=\"" + hex(design.title) + "\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
        + "<a:accent1><a:srgbClr val=\"" + hex(design.accent) + "\"/></a:accent1>"
        + "<a:accent2><a:srgbClr val=\"4F81BD\"/></a:accent2><a:accent3><a:srgbClr val=\"9BBB59\"/></a:accent3>"
          "<a:accent4><a:srgbClr val=\"8064A2\"/></a:accent4><a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5>"
          "<a:accent6><a:srgbClr val=\"F79646\"/></a:accent6><a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink>"
          "<a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink></a:clrScheme>"
          "<a:fontScheme name=\"安策\"><a:majorFont><a:latin typeface=\"Arial\"/><a:ea typeface=\"黑体\"/><a:cs typeface=\"\"/>"
          "</a:majorFont><a:minorFont><a:latin typeface=\"Arial\"/><a:ea typeface=\"宋体\"/><a:cs typeface=\"\"/></a:minorFont>"
          "</a:fontScheme><a:fmtScheme name=\"安策\"><a:fillStyleLst>"
        + fill("phClr") + fill("phClr") + fill("phClr") + "</a:fillStyleLst><a:lnStyleLst>" + line + line + line
        + "</a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/>"
          "</a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>"
        + fill("phClr") + fill("phClr") + fill("phClr")
        + "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
}


// Content types of the picture formats a copied slide may carry.
QByteArray mediaContentType(const QString& extension)
{
    // An extension not listed here gives an empty array. The lookup ignores case.
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("png"), "image/png"},        {QStringLiteral("jpeg"), "image/jpeg"}, {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("gif"), "image/gif"},        {QStringLiteral("bmp"), "image/bmp"},   {QStringLiteral("tiff"), "image/tiff"},
        {QStringLiteral("tif"), "image/tiff"},       {QStringLiteral("emf"), "image/x-emf"}, {QStringLiteral("wmf"), "image/x-wmf"},
        {QStringLiteral("svg"), "image/svg+xml"}};
    return types.value(extension.toLower());
}

} // namespace

// `content` counts from 0 and does not include the title. Content 1 of TextAndPicture is
// kRightRect: 4038600 / 12700 = 318 pt wide and about 356.4 pt high. A content the layout has no
// place for gives an invalid size.
QSizeF contentSlotPt(Layout layout, int content)
{
    const QVector<Holder> holders = holdersOf(layout);
    if (content + 1 >= holders.size())
        return {};
    const Rect& r = holders[content + 1].rect;
    return QSizeF(r.cx / 12700.0, r.cy / 12700.0);
}

std::optional<Design> designFromTemplate(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    ooxml::ReadPackage package;
    if (!ooxml::readPackage(path, &package) || !package.parts.contains(QStringLiteral("ppt/presentation.xml")))
        return std::nullopt;
    const QHash<QString, QByteArray>& parts = package.parts;
    QByteArray theme;
    // Hash order is arbitrary, so any theme is taken at first and theme1.xml replaces it when
    // found. With no theme at all, the reader below gets empty data and fails, and the result is
    // nullopt.
    for (auto it = parts.constBegin(); it != parts.constEnd(); ++it)
        if (it.key().startsWith(QLatin1String("ppt/theme/")) && it.key().endsWith(QLatin1String(".xml"))
            && (theme.isEmpty() || it.key() == QLatin1String("ppt/theme/theme1.xml")))
            theme = it.value();
    Design design;
    QXmlStreamReader reader(theme);
    // The scheme slot whose colour element is awaited. It is set on entering dk1, lt1, dk2 or
    // accent1 and cleared by the colour inside.
    QString slot;
    bool inScheme = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            if (name == QLatin1String("clrScheme"))
                inScheme = true;
            else if (inScheme && (name == QLatin1String("dk1") || name == QLatin1String("lt1") || name == QLatin1String("dk2")
                                  || name == QLatin1String("accent1")))
                slot = name;
            else if (!slot.isEmpty() && (name == QLatin1String("srgbClr") || name == QLatin1String("sysClr"))) {
                // srgbClr holds the hex digits in val. In sysClr, val is a name such as
                // windowText, and lastClr has the digits last used for it.
                const auto a = reader.attributes();
                const QString value = name == QLatin1String("srgbClr") ? a.value(QLatin1String("val")).toString()
                                                                        : a.value(QLatin1String("lastClr")).toString();
                const QColor colour(QStringLiteral("#") + value);
                // A missing or malformed value leaves the colour that Design starts with.
                if (colour.isValid()) {
                    if (slot == QLatin1String("dk1"))
                        design.text = colour;
                    else if (slot == QLatin1String("lt1"))
                        design.background = colour;
                    else if (slot == QLatin1String("dk2"))
                        design.title = colour;
                    else
                        design.accent = colour;
                }
                // Without this, the colour of a slot that is not tracked, such as lt2 right after
                // dk2, would overwrite the one just read.
                slot.clear();
            }
        } else if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("clrScheme")) {
            // Later elements of the same names are of no interest. Stopping here also means that
            // hasError() reports only XML errors up to the end of the colour scheme.
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    design.name = QFileInfo(path).completeBaseName();
    return design;
}

// Returns the picture's number counted from 1, which package() also uses in the part name
// image<n>. 0 means nothing was added, and a Content with media 0 is written as text.
int Presentation::addPicture(const QImage& picture)
{
    const QByteArray bytes = ooxml::pngBytes(picture);
    if (bytes.isEmpty())
        return 0;
    m_media.append(Media{bytes, QStringLiteral("png"), picture.size()});
    return int(m_media.size());
}

int Presentation::addPictureBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is recognised from the bytes, not from a file name. It doubles as the part's
    // extension, and package() declares content types for exactly "png" and "jpeg" in advance.
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    // PNG and JPEG are stored byte for byte, which avoids a loss of quality from encoding again.
    // Other formats are decoded and stored as PNG.
    if ((format == "png" || format == "jpeg") && size.isValid() && !size.isEmpty()) {
        m_media.append(Media{bytes, QString::fromLatin1(format), size});
        return int(m_media.size());
    }
    return addPicture(QImage::fromData(bytes));
}

// Returns the number of slides added, which is 0 for a presentation without slides, or -1 with the
// reason in `error` if that is not null. The whole source file is read and its slide list parsed
// before anything in this presentation changes.
int Presentation::addSlidesFromFile(const QString& path, QString* error, QStringList* notices)
{
    auto failed = [&](const QString& reason) {
        if (error)
            *error = reason;
        return -1;
    };
    if (!QFileInfo(path).isFile())
        return failed(QStringLiteral("找不到幻灯片文件：%1").arg(path));
    ooxml::ReadPackage source;
    const QString presentation = QStringLiteral("ppt/presentation.xml");
    if (!ooxml::readPackage(path, &source) || !source.parts.contains(presentation))
        return failed(QStringLiteral("“%1”不是幻灯片文件，或者文件已损坏。").arg(path));
    QHash<QString, QString> slideTargets;
    // Matching the end of the type leaves out ".../slideLayout" and ".../slideMaster", and works
    // whichever namespace host precedes it.
    for (const ooxml::Relation& r : source.relationsOf(presentation))
        if (r.type.endsWith(QLatin1String("/slide")))
            slideTargets.insert(r.id, ooxml::resolvePart(presentation, r.target));
    // Slide order: the sldId entries of presentation.xml.
    QStringList order;
    QXmlStreamReader reader(source.parts.value(presentation));
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("sldId")) {
            // An sldId has two attributes with the local name id: its own number and, in the
            // relationships namespace, the link to the slide part. The namespace test picks the
            // link.
            for (const auto& attribute : reader.attributes())
                if (attribute.name() == QLatin1String("id") && attribute.namespaceUri() != QLatin1String())
                    order << slideTargets.value(attribute.value().toString());
        }
    }
    if (reader.hasError())
        return failed(QStringLiteral("“%1”不是幻灯片文件，或者文件已损坏。").arg(path));

    // Copies go into a scratch target first, so that a file that fails adds nothing.
    CopyTarget target = m_copies;
    SlideCopier copier(source, QFileInfo(path).completeBaseName(), target);
    QVector<Slide> copied;
    for (int i = 0; i < order.size(); ++i) {
        // An id without a relationship was listed as an empty name and is passed over here. It
        // still counts in i + 1, so that number is the slide's position in the source file, not
        // among the copied ones.
        if (!source.parts.contains(order[i]))
            continue;
        if (std::optional<Slide> slide = copier.copySlide(order[i], i + 1, notices))
            copied.append(std::move(*slide));
    }
    // Both members change together and only after the last failure return, so copied slides and
    // the parts they refer to stay in step.
    m_copies = std::move(target);
    m_slides += copied;
    return int(copied.size());
}

// Slide n is numbered the same way throughout: part slide<n>.xml, relationship rId<9 + n> and
// slide id 255 + n. The presentation itself is not changed, so it can be packaged repeatedly; only
// the time stamps then differ.
ooxml::Package Presentation::package() const
{
    ooxml::Package package;
    const int layoutCount = int(std::size(kLayouts));

    QByteArray types = QByteArray(kXmlHead)
        + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Default Extension=\"png\" ContentType=\"image/png\"/>"
          "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
          "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml."
        + QByteArray(asTemplate ? "template" : "presentation") + ".main+xml\"/>"
          "<Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml\"/>"
          "<Override PartName=\"/ppt/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
          "<Override PartName=\"/ppt/presProps.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.presProps+xml\"/>"
          "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>";
    // Starts with the two defaults written above, because an extension may be declared only once
    // in the list.
    QStringList extensions = {QStringLiteral("png"), QStringLiteral("jpeg")};
    for (const Media& m : m_media) {
        if (!extensions.contains(m.extension)) {
            extensions << m.extension;
            types += "<Default Extension=\"" + m.extension.toLatin1() + "\" ContentType=\"" + mediaContentType(m.extension) + "\"/>";
        }
    }
    for (int i = 1; i <= layoutCount; ++i)
        types += "<Override PartName=\"/ppt/slideLayouts/slideLayout" + num(i)
            + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml\"/>";
    for (int i = 1; i <= m_slides.size(); ++i) {
        types += "<Override PartName=\"/ppt/slides/slide" + num(i)
            + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";
        // Notes take the number of their slide and are not counted separately: notes on slides 1
        // and 3 give notesSlide1 and notesSlide3.
        if (!m_slides[i - 1].copiedNotesXml.isEmpty())
            types += "<Override PartName=\"/ppt/notesSlides/notesSlide" + num(i)
                + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml\"/>";
    }
    // A copied part without a content type gets no override and falls back on the default for its
    // extension.
    for (const CopiedPart& part : m_copies.parts)
        if (!part.contentType.isEmpty())
            types += "<Override PartName=\"/" + xmlEscaped(part.name) + "\" ContentType=\"" + part.contentType + "\"/>";
    package.addPart(QStringLiteral("[Content_Types].xml"), types + "</Types>");

    package.addPart(QStringLiteral("_rels/.rels"),
                    relationships(relationship("rId1", "officeDocument/2006/relationships/officeDocument", "ppt/presentation.xml")
                                  + relationship("rId2", "package/2006/relationships/metadata/core-properties", "docProps/core.xml")));
    // The dcterms:W3CDTF type needs ISO form; taking the time in UTC makes it end in Z.
    const QByteArray now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1();
    package.addPart(QStringLiteral("docProps/core.xml"),
                    QByteArray(kXmlHead)
                        + "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
                          " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\""
                          " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>" + xmlEscaped(title)
                        + "</dc:title><dc:creator>安策</dc:creator><dcterms:created xsi:type=\"dcterms:W3CDTF\">" + now
                        + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now
                        + "</dcterms:modified></cp:coreProperties>");

    // presentation.xml: rId1 the master, rId2 the theme, rId3 the properties, rId10.. the slides.
    QByteArray presentationRels = relationship("rId1", kMasterRel, "slideMasters/slideMaster1.xml")
        + relationship("rId2", kThemeRel, "theme/theme1.xml")
        + relationship("rId3", "officeDocument/2006/relationships/presProps", "presProps.xml");
    // rId4 is kept for the notes master whether or not there is one, which is why the slides can
    // start at a fixed rId10.
    if (!m_copies.notesMaster.isEmpty())
        presentationRels += relationship("rId4", "officeDocument/2006/relationships/notesMaster",
                                         xmlEscaped(ooxml::relativeTarget(QStringLiteral("ppt/presentation.xml"), m_copies.notesMaster)));
    QByteArray slideIds;
    // The first slide gets rId10 and id 256, the lowest slide id the schema allows.
    for (int i = 1; i <= m_slides.size(); ++i) {
        presentationRels += relationship("rId" + num(9 + i), kSlideRel, "slides/slide" + num(i) + ".xml");
        slideIds += "<p:sldId id=\"" + num(255 + i) + "\" r:id=\"rId" + num(9 + i) + "\"/>";
    }
    package.addPart(QStringLiteral("ppt/_rels/presentation.xml.rels"), relationships(presentationRels));
    package.addPart(QStringLiteral("ppt/presentation.xml"),
                    QByteArray(kXmlHead) + "<p:presentation" + kNamespaces + " saveSubsetFonts=\"1\">"
                        + "<p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst>"
                        + (m_copies.notesMaster.isEmpty() ? QByteArray()
                                                          : "<p:notesMasterIdLst><p:notesMasterId r:id=\"rId4\"/></p:notesMasterIdLst>")
                        + (slideIds.isEmpty() ? QByteArray() : "<p:sldIdLst>" + slideIds + "</p:sldIdLst>")
                        + "<p:sldSz cx=\"" + num(kSlideWidth) + "\" cy=\"" + num(kSlideHeight)
                        + "\" type=\"screen4x3\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/></p:presentation>");
    package.addPart(QStringLiteral("ppt/presProps.xml"), QByteArray(kXmlHead) + "<p:presentationPr" + kNamespaces + "/>");
    package.addPart(QStringLiteral("ppt/theme/theme1.xml"), themeXml(design));

    QByteArray masterRels;
    for (int i = 1; i <= layoutCount; ++i)
        masterRels += relationship("rId" + num(i), kLayoutRel, "../slideLayouts/slideLayout" + num(i) + ".xml");
    // The layouts take rId1 to rId5, as masterXml refers to them, so the theme gets the next
    // number, rId6.
    masterRels += relationship("rId" + num(layoutCount + 1), kThemeRel, "../theme/theme1.xml");
    package.addPart(QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"), relationships(masterRels));
    package.addPart(QStringLiteral("ppt/slideMasters/slideMaster1.xml"), masterXml(design));
    for (int i = 1; i <= layoutCount; ++i) {
        package.addPart(QStringLiteral("ppt/slideLayouts/slideLayout%1.xml").arg(i), layoutXml(kLayouts[i - 1]));
        package.addPart(QStringLiteral("ppt/slideLayouts/_rels/slideLayout%1.xml.rels").arg(i),
                        relationships(relationship("rId1", kMasterRel, "../slideMasters/slideMaster1.xml")));
    }

    // The part number is the index plus 1, the value addPicture returned. A picture is written
    // once, however many slides show it.
    for (int i = 0; i < int(m_media.size()); ++i)
        package.addPart(QStringLiteral("ppt/media/image%1.%2").arg(i + 1).arg(m_media[i].extension), m_media[i].bytes);
    for (const CopiedPart& part : m_copies.parts)
        package.addPart(part.name, part.bytes);

    for (int s = 0; s < int(m_slides.size()); ++s) {
        const Slide& slide = m_slides[s];
        if (!slide.copiedXml.isEmpty()) {
            // The final position is known only now, so copied relationships carry marks for the
            // numbers of the slide and its notes. replace() works in place, hence the temporary
            // QByteArray copies, which leave the marks in m_slides for the next call.
            const QByteArray number = num(s + 1);
            package.addPart(QStringLiteral("ppt/slides/slide%1.xml").arg(s + 1), slide.copiedXml);
            package.addPart(QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(s + 1),
                            relationships(QByteArray(slide.copiedRels).replace(kNotesTargetMark, number)));
            if (!slide.copiedNotesXml.isEmpty()) {
                package.addPart(QStringLiteral("ppt/notesSlides/notesSlide%1.xml").arg(s + 1), slide.copiedNotesXml);
                package.addPart(QStringLiteral("ppt/notesSlides/_rels/notesSlide%1.xml.rels").arg(s + 1),
                                relationships(QByteArray(slide.copiedNotesRels).replace(kSlideTargetMark, number)));
            }
            continue;
        }
        // Position in kLayouts plus 1, the number under which the layout part was written above.
        const int layoutIndex = int(std::find(std::begin(kLayouts), std::end(kLayouts), slide.layout) - std::begin(kLayouts)) + 1;
        QByteArray rels = relationship("rId1", kLayoutRel, "../slideLayouts/slideLayout" + num(layoutIndex) + ".xml");
        QByteArray tree = groupStart();
        const QVector<Holder> holders = holdersOf(slide.layout);
        // Shapes are named "Rectangle 2", "Rectangle 3", "Rectangle 4" in placeholder order.
        tree += placeholderShape(2, QStringLiteral("Rectangle 2"), holders[0], &slide.title);
        // rId1 is the layout, so pictures start at rId2. The number grows only when a picture is
        // placed: text in the first content and a picture in the second still gives rId2.
        int nextRel = 2;
        // Contents beyond the layout's places are dropped, and places without a content are left
        // off the slide. Text with three contents writes only the first.
        for (int c = 0; c + 1 < holders.size() && c < slide.contents.size(); ++c) {
            const Content& content = slide.contents[c];
            const int id = 3 + c;
            const QString name = QStringLiteral("Rectangle %1").arg(id);
            // Media numbers count from 1. A number above the stored pictures or below 0 matches
            // neither branch, so that content adds no shape.
            if (content.media > 0 && content.media <= m_media.size()) {
                const QByteArray relId = "rId" + num(nextRel++);
                rels += relationship(relId, kImageRel,
                                     "../media/image" + num(content.media) + "." + m_media[content.media - 1].extension.toLatin1());
                // The picture is a shape of its own and not a filled placeholder; it only borrows
                // the placeholder's rectangle.
                tree += pictureShape(id, name, relId, m_media[content.media - 1].pixels, holders[c + 1].rect);
            } else if (content.media == 0) {
                // A copy, so that the type can be changed for this shape while the index and place
                // stay those of the layout.
                Holder holder = holders[c + 1];
                if (QByteArray(holder.type) == "clipArt")
                    holder.type = "body";  // text typed where the layout expects a picture
                tree += placeholderShape(id, name, holder, &content.text);
            }
        }
        package.addPart(QStringLiteral("ppt/slides/slide%1.xml").arg(s + 1),
                        QByteArray(kXmlHead) + "<p:sld" + kNamespaces + "><p:cSld><p:spTree>" + tree
                            + "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>");
        package.addPart(QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(s + 1), relationships(rels));
    }
    return package;
}

bool Presentation::save(const QString& path, QString* error) const
{
    return package().save(path, error);
}

} // namespace ance::pptx
