// A small PresentationML (.pptx) writer: 4:3 slides built on one master with the five slide
// layouts a slide show page uses (title, title and text, two-column text, text and picture,
// picture and text); each slide fills its layout's placeholders with texts or pictures.
//
// Warning: texts are written as given; '\n' starts a new paragraph. Characters XML cannot
// carry are dropped. A picture that cannot be read leaves its placeholder empty. Saving goes
// through the package layer, so a failed save never leaves a half-written file.
#pragma once

#include "Package.h"
#include "SlideCopy.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <optional>

namespace ance::pptx {

enum class Layout {
    Title,           // title and subtitle
    Text,            // title and text
    TwoColumnText,   // title and two text columns
    TextAndPicture,  // title, text on the left, picture on the right
    PictureAndText,  // title, picture on the left, text on the right
};

// What fills one content placeholder: a text, or a picture (media index from addPicture).
struct Content {
    QString text;
    int media = 0;  // > 0: a picture
};

struct Slide {
    Layout layout = Layout::Text;
    QString title;
    // The content placeholders in layout order: one for Title and Text, two for the others.
    // A two-column slide may hold two pictures.
    QVector<Content> contents;
    // A slide copied whole from another presentation: its XML and its relationships, already
    // pointing at this package's layouts and copied parts; its notes page, when it has one.
    QByteArray copiedXml;
    QByteArray copiedRels;
    QByteArray copiedNotesXml;
    QByteArray copiedNotesRels;
};

// Colours of the built-in design: background, title text, body text and the accent rule.
struct Design {
    QString name = QStringLiteral("默认");
    QColor background = QColor(255, 255, 255);
    QColor title = QColor(0x1F, 0x3A, 0x68);
    QColor text = QColor(0x26, 0x26, 0x26);
    QColor accent = QColor(0xC0, 0x8A, 0x2E);
};

// The colours of a design template (.potx or .pptx): its theme's dark 1 (text), light 1
// (background), dark 2 (titles) and accent 1. Nullopt when the file is missing, not a
// presentation or damaged.
std::optional<Design> designFromTemplate(const QString& path);

// The size in points of the content placeholder `content` (0-based, after the title) of
// `layout`: where a picture placed there is fitted.
QSizeF contentSlotPt(Layout layout, int content);

class Presentation {
public:
    Design design;
    QString title;
    // Saved as a design template (.potx): the main part takes the template content type.
    bool asTemplate = false;

    // Adds a picture (re-encoded as PNG unless the bytes are JPEG or PNG already); returns
    // its media index, or 0 when the picture is null.
    int addPicture(const QImage& picture);
    int addPictureBytes(const QByteArray& bytes);

    void addSlide(Slide slide) { m_slides.append(std::move(slide)); }
    // Appends every slide of the presentation file `path` (.pptx) in its order, with its
    // pictures, charts, media, embedded objects and notes; each slide takes the layout of this
    // show of the same kind. What cannot be carried over is removed from its slide and named
    // in `notices`, as is a slide whose XML is damaged (not copied). Returns the number of
    // slides added, or -1 with `error` filled when the file is missing, not a presentation or
    // damaged (nothing added).
    int addSlidesFromFile(const QString& path, QString* error = nullptr, QStringList* notices = nullptr);
    int slideCount() const { return int(m_slides.size()); }
    const QVector<Slide>& slides() const { return m_slides; }

    ooxml::Package package() const;
    bool save(const QString& path, QString* error = nullptr) const;

private:
    struct Media {
        QByteArray bytes;
        QString extension;  // "png" or "jpeg"
        QSize pixels;
    };
    QVector<Media> m_media;  // media index = position + 1
    QVector<Slide> m_slides;
    CopyTarget m_copies;     // parts copied with slides of other presentations
};

} // namespace ance::pptx
