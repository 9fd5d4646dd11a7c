/*
 * Carries slides from an opened package into a CopyTarget by following relationships from part to
 * part. copySlide hands the slide and its notes to rewrite, which turns to copyPart for each part
 * to bring along; copyPart calls rewrite again for XML parts, so the copying is recursive.
 * Relationship ids stay the same and only targets change, so a part's XML needs editing only when
 * a relationship was dropped. The slide's and the notes' XML come back in the Slide, with marks
 * for numbers not yet known, while everything beneath them goes into the target's parts. The map
 * of copied parts lasts as long as the copier, but the list of losses starts afresh with each
 * slide.
 */
#include "SlideCopy.h"

#include "Package.h"
#include "Pptx.h"

#include <pugixml.hpp>

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

namespace ance::pptx {
namespace {

using ooxml::Relation;

// Attributes in this namespace hold relationship ids. Its prefix is usually "r", but a file may
// bind another, so removeReferences looks the prefix up.
const char* const kRelationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The last segment of a relationship type: "image", "chart", "slideLayout" ...
QString kindOf(const Relation& r)
{
    return r.type.section(QLatin1Char('/'), -1);
}

// Relationship kinds whose targets are copied with the slide (and with what they refer to).
bool copied(const QString& kind)
{
    // A kind missing here is dropped by rewrite unless its `special` function maps it first.
    // "theme" is needed for the notes master, which brings its theme along.
    static const QSet<QString> kinds = {
        QStringLiteral("image"),           QStringLiteral("hdphoto"),          QStringLiteral("chart"),
        QStringLiteral("chartStyle"),      QStringLiteral("chartColorStyle"),  QStringLiteral("themeOverride"),
        QStringLiteral("chartUserShapes"), QStringLiteral("package"),          QStringLiteral("oleObject"),
        QStringLiteral("video"),           QStringLiteral("audio"),            QStringLiteral("media"),
        QStringLiteral("diagramData"),     QStringLiteral("diagramLayout"),    QStringLiteral("diagramQuickStyle"),
        QStringLiteral("diagramColors"),   QStringLiteral("diagramDrawing"),   QStringLiteral("theme")};
    return kinds.contains(kind);
}

// What the agent is told a page lost.
QString lostWord(const QString& kind)
{
    if (kind == QLatin1String("image") || kind == QLatin1String("hdphoto"))
        return QStringLiteral("图片");
    if (kind.startsWith(QLatin1String("chart")) || kind == QLatin1String("themeOverride"))
        return QStringLiteral("图表");
    if (kind == QLatin1String("video") || kind == QLatin1String("audio") || kind == QLatin1String("media"))
        return QStringLiteral("音视频");
    if (kind == QLatin1String("oleObject") || kind == QLatin1String("package"))
        return QStringLiteral("嵌入对象");
    if (kind.startsWith(QLatin1String("diagram")))
        return QStringLiteral("SmartArt图形");
    if (kind == QLatin1String("notesSlide"))
        return QStringLiteral("备注");
    if (kind == QLatin1String("slide"))
        return QStringLiteral("到其它幻灯片的链接");
    if (kind == QLatin1String("tags"))
        return QStringLiteral("标记");
    if (kind == QLatin1String("comments"))
        return QStringLiteral("批注");
    // A kind without a word of its own appears in the notice under its raw name, so its loss is
    // still reported.
    return kind;
}

QByteArray relationshipXml(const QString& id, const QString& type, const QString& target)
{
    // No TargetMode is written, which makes the target a part inside the package; rewrite writes
    // the external ones itself.
    return "<Relationship Id=\"" + ooxml::xmlEscaped(id) + "\" Type=\"" + ooxml::xmlEscaped(type) + "\" Target=\""
        + ooxml::xmlEscaped(target) + "\"/>";
}

// This show's layout (1-based) for a copied slide's layout type.
int layoutForType(const QString& type)
{
    if (type == QLatin1String("title"))
        return 1;
    if (type == QLatin1String("twoColTx") || type == QLatin1String("twoObj"))
        return 3;
    if (type == QLatin1String("txAndClipArt") || type == QLatin1String("txAndObj"))
        return 4;
    if (type == QLatin1String("clipArtAndTx") || type == QLatin1String("objAndTx"))
        return 5;
    // Also the answer for an empty type, which copySlide passes when the source layout is absent,
    // unreadable or has no type.
    return 2;
}

std::string localName(const pugi::xml_node& node)
{
    // Prefixes are the file's own choice, so elements are compared without them: "p:pic" gives
    // "pic".
    const std::string name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// The element to remove when `element` refers to a relationship that is gone: a link, a tag
// or a chart's data reference alone; a picture or chart reference with the shape that shows it.
pugi::xml_node removalOf(pugi::xml_node element)
{
    static const std::set<std::string> alone = {"hlinkClick", "hlinkHover", "hlinkMouseOver", "snd", "tags", "custData",
                                                "externalData", "userShapes", "legacyDrawing", "legacyDrawingHF"};
    static const std::set<std::string> shapes = {"pic", "graphicFrame", "sp", "cxnSp", "contentPart"};
    if (alone.count(localName(element)))
        return element;
    // The climb starts at the element itself and ends at the nearest shape. An a:blip inside a
    // p:pic yields the p:pic; when that picture sits in a group, the rest of the group stays.
    for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = node.parent())
        if (shapes.count(localName(node)))
            return node;
    // No shape encloses the reference, as with a picture in the slide's background, so just the
    // referring element goes.
    return element;
}

// Removes every element that refers to one of `dropped`; true when something was removed.
bool removeReferences(pugi::xml_document& document, const QSet<QString>& dropped)
{
    // The prefixes bound to the relationships namespace anywhere in the part.
    std::set<std::string> prefixes;
    std::vector<pugi::xml_node> all;
    struct Collect : pugi::xml_tree_walker {
        std::vector<pugi::xml_node>* nodes;
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() == pugi::node_element)
                nodes->push_back(node);
            // Returning false would end the whole walk, not just this branch.
            return true;
        }
    } collect;
    collect.nodes = &all;
    document.traverse(collect);
    for (const pugi::xml_node& node : all)
        for (const pugi::xml_attribute& a : node.attributes()) {
            const std::string name = a.name();
            if (name.rfind("xmlns:", 0) == 0 && std::string(a.value()) == kRelationshipsNs)
                prefixes.insert(name.substr(6));
        }
    // Elements are only gathered in this pass. `all` holds handles into the tree, and removing a
    // node midway would leave later handles pointing at freed nodes.
    std::vector<pugi::xml_node> doomed;
    for (const pugi::xml_node& node : all)
        for (const pugi::xml_attribute& a : node.attributes()) {
            // The attribute's own name does not matter: r:id, r:embed and r:link all count once
            // their prefix is bound to the relationships namespace.
            const std::string name = a.name();
            const size_t colon = name.find(':');
            if (colon != std::string::npos && prefixes.count(name.substr(0, colon))
                && dropped.contains(QString::fromUtf8(a.value())))
                doomed.push_back(removalOf(node));
        }
    bool removed = false;
    for (const pugi::xml_node& node : doomed) {
        // Skip an element already gone with an ancestor.
        bool attached = true;
        for (pugi::xml_node up = node; up; up = up.parent())
            if (up != node && std::find(doomed.begin(), doomed.end(), up) != doomed.end())
                attached = false;
        if (attached && node.parent() && node.parent().remove_child(node))
            removed = true;
    }
    return removed;
}

QByteArray serialised(const pugi::xml_document& document)
{
    std::ostringstream out;
    // pugixml would write a declaration of its own, so that is switched off in favour of the one
    // below. Raw format adds no indentation or line breaks to the part.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string body = out.str();
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n") + QByteArray::fromStdString(body);
}

QByteArray relationshipsPart(const QByteArray& body)
{
    // `body` goes in as it is, so it must consist of finished Relationship elements with their
    // values already escaped.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n")
        + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + body + "</Relationships>";
}

// Names a package holds whatever is copied into it.
bool reserved(const QString& name)
{
    // These are matched by pattern because CopyTarget::names lists just the names taken by copies,
    // not those of the show's own parts.
    static const QRegularExpression own(QStringLiteral(
        "^ppt/(theme/theme1\\.xml|slides/.*|slideLayouts/.*|slideMasters/.*|notesSlides/.*|media/image\\d+\\..*)$"));
    return own.match(name).hasMatch();
}

} // namespace

// Source and target are held by reference and must outlive the copier. Copied parts are remembered
// by their name in this one source, so each source file needs its own copier.
SlideCopier::SlideCopier(const ooxml::ReadPackage& source, const QString& label, CopyTarget& target)
    : m_source(source), m_label(label), m_target(target)
{
}

QString SlideCopier::newNameFor(const QString& sourcePart)
{
    const QFileInfo info(sourcePart);
    // A copy keeps its source folder when that lies under ppt/; a part from elsewhere goes to
    // ppt/embeddings.
    QString folder = sourcePart.left(sourcePart.lastIndexOf(QLatin1Char('/')));
    if (!folder.startsWith(QLatin1String("ppt/")) && folder != QLatin1String("ppt"))
        folder = QStringLiteral("ppt/embeddings");
    QString stem = info.completeBaseName();
    // Dropping the digits lets the numbering below start again: "chart12" becomes "chart". A stem
    // with no Latin letter or underscore ends up empty and is called "part".
    stem.remove(QRegularExpression(QStringLiteral("[^A-Za-z_]")));
    if (stem.isEmpty())
        stem = QStringLiteral("part");
    // The show's own pictures are named image1, image2 and so on, so copied media get a different
    // stem.
    if (folder == QLatin1String("ppt/media"))
        stem = QStringLiteral("copied");
    QString extension = info.suffix().toLower();
    extension.remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    // The first free number wins. A copied theme1.xml tries theme1.xml, finds it reserved, and
    // becomes theme2.xml if no earlier copy has that name.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1/%2%3%4").arg(folder, stem).arg(n).arg(extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
        if (!m_target.names.contains(name) && !reserved(name))
            return name;
    }
}

template <typename Special>
std::optional<SlideCopier::Rewritten> SlideCopier::rewrite(const QString& part, const QString& newName, Special special)
{
    const QByteArray source = m_source.parts.value(part);
    pugi::xml_document document;
    // An absent part arrives here as empty bytes, which do not parse either, so nullopt covers
    // both cases.
    if (!document.load_buffer(source.constData(), size_t(source.size()), pugi::parse_default))
        return std::nullopt;
    Rewritten out;
    QSet<QString> dropped;
    for (const Relation& r : m_source.relationsOf(part)) {
        // An external target such as a web link has nothing to copy, so it is carried over with
        // its id and target unchanged.
        if (r.external) {
            out.rels += "<Relationship Id=\"" + ooxml::xmlEscaped(r.id) + "\" Type=\"" + ooxml::xmlEscaped(r.type) + "\" Target=\""
                + ooxml::xmlEscaped(r.target) + "\" TargetMode=\"External\"/>";
            continue;
        }
        const QString kind = kindOf(r);
        // `special` has three answers: nullopt leaves the relationship to the default treatment
        // below, empty bytes drop it and report the loss, and anything else is written as the new
        // relationship.
        if (const std::optional<QByteArray> mapped = special(r, kind)) {
            if (mapped->isEmpty()) {
                dropped.insert(r.id);
                out.lost << lostWord(kind);
            } else {
                out.rels += *mapped;
            }
            continue;
        }
        // The target is relative to the source part and must be resolved against it. An empty
        // result means either a kind that is not carried over or a part that could not be copied;
        // both are dropped.
        const QString copy = copied(kind) ? copyPart(ooxml::resolvePart(part, r.target)) : QString();
        if (copy.isEmpty()) {
            dropped.insert(r.id);
            out.lost << lostWord(kind);
        } else {
            // The new target is relative to the folder of `newName`, which is why callers must
            // pass a name in the right folder even when its number is still open.
            out.rels += relationshipXml(r.id, r.type, ooxml::relativeTarget(newName, copy));
        }
    }
    // The original bytes are kept unless an element was really removed. A dropped notes page, for
    // instance, has a relationship but usually no element referring to it.
    out.xml = !dropped.isEmpty() && removeReferences(document, dropped) ? serialised(document) : source;
    return out;
}

QString SlideCopier::copyPart(const QString& sourcePart)
{
    // Failures are remembered too, as an empty name, so a bad part is not tried again for each
    // reference to it.
    if (const auto found = m_copied.constFind(sourcePart); found != m_copied.constEnd())
        return *found;
    // Without a content type the part could not be declared in the new package, so it counts as
    // not copyable.
    const QByteArray type = m_source.contentTypeOf(sourcePart);
    if (!m_source.parts.contains(sourcePart) || type.isEmpty()) {
        m_copied.insert(sourcePart, QString());
        return {};
    }
    const QString name = newNameFor(sourcePart);
    m_copied.insert(sourcePart, name);  // a part that refers back to itself finds its name
    // Taken before the recursion below, so that a part copied on behalf of this one cannot be
    // given the same name.
    m_target.names.insert(name);
    // Types such as "image/png" or an embedded workbook's are copied byte for byte, and
    // relationships of their own are not followed. Chart and diagram types end in "+xml" and go
    // through rewrite.
    if (!type.endsWith("xml")) {
        m_target.parts.append(CopiedPart{name, m_source.parts.value(sourcePart), type});
        return name;
    }
    // Nothing is mapped specially at this level, so each internal relationship gets the default
    // treatment.
    const auto rewritten = rewrite(sourcePart, name, [](const Relation&, const QString&) { return std::optional<QByteArray>(); });
    // rewrite fails only while parsing, before it looks at any relationship, so no further part
    // has been copied yet and giving back the name is enough.
    if (!rewritten) {
        m_copied.insert(sourcePart, QString());
        m_target.names.remove(name);
        return {};
    }
    m_lost += rewritten->lost;
    m_target.parts.append(CopiedPart{name, rewritten->xml, type});
    if (!rewritten->rels.isEmpty())
        m_target.parts.append(CopiedPart{ooxml::relsPathOf(name), relationshipsPart(rewritten->rels), QByteArray()});
    return name;
}

std::optional<Slide> SlideCopier::copySlide(const QString& slidePart, int number, QStringList* notices)
{
    auto notice = [&](const QString& text) {
        if (notices)
            *notices << text;
    };
    // Losses found deeper down, in charts or notes, collect here during the call; clearing them
    // keeps an earlier page's losses out of this page's notice.
    m_lost.clear();
    Slide slide;
    bool notesCopied = false;
    const QString notesName = QStringLiteral("ppt/notesSlides/notesSlide.xml");  // the folder is what targets depend on
    auto special = [&](const Relation& r, const QString& kind) -> std::optional<QByteArray> {
        // Layouts are not copied. The source layout's type picks one of the show's own: "twoObj",
        // for example, leads to slideLayout3.xml.
        if (kind == QLatin1String("slideLayout")) {
            pugi::xml_document layout;
            const QByteArray xml = m_source.parts.value(ooxml::resolvePart(slidePart, r.target));
            const QString type = layout.load_buffer(xml.constData(), size_t(xml.size()))
                ? QString::fromUtf8(layout.document_element().attribute("type").value())
                : QString();
            return relationshipXml(r.id, r.type, QStringLiteral("../slideLayouts/slideLayout%1.xml").arg(layoutForType(type)));
        }
        if (kind == QLatin1String("notesSlide")) {
            if (notesCopied)
                return QByteArray();  // one notes page per slide
            const QString notesPart = ooxml::resolvePart(slidePart, r.target);
            bool hasMaster = false;
            auto notesSpecial = [&](const Relation& n, const QString& notesKind) -> std::optional<QByteArray> {
                // The notes' link back to their slide gets a mark, because the slide's number is
                // not known until the show is written.
                if (notesKind == QLatin1String("slide"))
                    return relationshipXml(n.id, n.type, QStringLiteral("../slides/slide%1.xml").arg(QLatin1String(kSlideTargetMark)));
                if (notesKind == QLatin1String("notesMaster")) {
                    // The first notes master copied into the target serves the notes of all later
                    // slides, whichever file they come from.
                    if (m_target.notesMaster.isEmpty())
                        m_target.notesMaster = copyPart(ooxml::resolvePart(notesPart, n.target));
                    if (m_target.notesMaster.isEmpty())
                        return QByteArray();
                    hasMaster = true;
                    return relationshipXml(n.id, n.type, ooxml::relativeTarget(notesName, m_target.notesMaster));
                }
                return std::nullopt;
            };
            if (!m_source.parts.contains(notesPart))
                return QByteArray();
            const auto notes = rewrite(notesPart, notesName, notesSpecial);
            // Notes without a master are given up as a whole. Their own losses are not added,
            // since the outer rewrite already reports the notes as lost.
            if (!notes || !hasMaster)
                return QByteArray();
            m_lost += notes->lost;
            slide.copiedNotesXml = notes->xml;
            slide.copiedNotesRels = notes->rels;
            notesCopied = true;
            return relationshipXml(r.id, r.type, QStringLiteral("../notesSlides/notesSlide%1.xml").arg(QLatin1String(kNotesTargetMark)));
        }
        // Pictures, charts and the rest fall through to rewrite's default treatment.
        return std::nullopt;
    };
    const auto rewritten = rewrite(slidePart, QStringLiteral("ppt/slides/slide.xml"), special);
    if (!rewritten) {
        notice(QStringLiteral("“%1”第%2页的幻灯片内容已损坏，没有复制。").arg(m_label).arg(number));
        return std::nullopt;
    }
    slide.copiedXml = rewritten->xml;
    slide.copiedRels = rewritten->rels;
    // The slide's direct losses and those from deeper parts are joined, and each word is kept
    // once: three lost pictures are reported as a single "图片". The slide is still returned.
    QStringList lost = rewritten->lost + m_lost;
    lost.removeDuplicates();
    if (!lost.isEmpty())
        notice(QStringLiteral("“%1”第%2页的%3没有复制，已从该页删除。").arg(m_label).arg(number).arg(lost.join(QStringLiteral("、"))));
    return slide;
}

} // namespace ance::pptx
