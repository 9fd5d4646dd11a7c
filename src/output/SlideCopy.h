// Copying whole slides out of another presentation file into a show being written: each
// slide with the charts (and their workbooks, colours and styles), pictures, media, embedded
// objects and notes it holds, every copied part under a new name and every relationship
// renumbered to it.
//
// Warning: whatever is not copied (a part the file lacks or cannot type, a part that is not
// well-formed, a link to another slide, tags, comments) is removed from the slide together
// with every element that refers to it, so that no reference is left dangling, and a notice
// says which page lost what. A slide whose own XML is not well-formed is not copied at all.
#pragma once

#include "PackageReader.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace ance::pptx {

struct Slide;

// A part carried over from another package under its new name.
struct CopiedPart {
    QString name;  // "ppt/charts/chart1.xml"
    QByteArray bytes;
    QByteArray contentType;
};

// What the show holds that copies must not collide with, and the parts copied so far.
struct CopyTarget {
    QVector<CopiedPart> parts;
    QSet<QString> names;    // part names taken by copies
    QString notesMaster;    // the show's notes master once a copied slide brought notes
};

// In copied relationships: targets filled in when the show is written and the slide's place is
// known.
inline constexpr char kNotesTargetMark[] = "{notes}";
inline constexpr char kSlideTargetMark[] = "{slide}";

class SlideCopier {
public:
    // `label` names the file in notices ("投保须知").
    SlideCopier(const ooxml::ReadPackage& source, const QString& label, CopyTarget& target);

    // The slide `slidePart`, the `number`th of its file; nullopt (with a notice) when its XML
    // is not well-formed.
    std::optional<Slide> copySlide(const QString& slidePart, int number, QStringList* notices);

private:
    struct Rewritten {
        QByteArray xml;
        QByteArray rels;
        QStringList lost;  // what was left out, in the agent's words
    };
    // The part's XML with its relationships carried over; `special` handles relationship types
    // the caller maps itself (layouts, notes), returning the new relationship or empty to drop.
    template <typename Special>
    std::optional<Rewritten> rewrite(const QString& part, const QString& newName, Special special);
    // Copies `sourcePart` (and what it refers to) once; its new name, or empty when it cannot be
    // copied.
    QString copyPart(const QString& sourcePart);
    QString newNameFor(const QString& sourcePart);

    const ooxml::ReadPackage& m_source;
    QString m_label;
    CopyTarget& m_target;
    QHash<QString, QString> m_copied;  // source part -> new name ("" when it could not be copied)
    QStringList m_lost;                // what the parts copied for the current slide left out
};

} // namespace ance::pptx
