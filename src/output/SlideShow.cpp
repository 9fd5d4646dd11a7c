/*
 * Turns an output format from the slide database into a .pptx, and supplies the designs and
 * pictures this needs. GenerateSlideShow drives the work: it reads the format, then walks its
 * entries, copying the slides of file pages and building custom pages from a layout code, filled
 * texts and pictures. Its input is prepared by slideShowInputFrom and then, optionally,
 * addSlideCharts, which lets charts be drawn at slide size instead of taken as ready images. Chart
 * names, images, geometries and tables all share one order of five kinds, so a change to one list
 * must be made in all of them.
 */
#include "SlideShow.h"

#include "OutputWriter.h"
#include "Pptx.h"
#include "ProposalInput.h"
#include "app/Environment.h"
#include "core/Sqlite.h"
#include "preview/ChartPainter.h"
#include "preview/Preview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

namespace ance {
namespace {

const QString kSection = QStringLiteral("PPT Option");
const QString kFormatKey = QStringLiteral("格式");

// Pictures larger than this are not read (a damaged or hostile file could claim any size).
constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;

// The cast yields null both for a plain QCoreApplication and when no application object exists, so
// either case counts as having no fonts.
bool guiFonts()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QImage readPicture(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    // The size is checked before reading, so an oversized file is never loaded into memory. A file
    // that cannot be opened, is too large or does not decode gives a null image in the same way,
    // and callers need to test only for that.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureBytes)
        return {};
    *bytes = file.readAll();
    return QImage::fromData(*bytes);
}

// Looks only at the two characters at positions 4 and 5. In "{[方案基本利益图]}" the characters "{[方案"
// take positions 0 to 3, so "基本" is compared and gives 0. A shorter or different reference gives
// -1, which must be ruled out before the result is used as an array index.
int chartIndex(const QString& reference)
{
    static const QStringList names = {QStringLiteral("基本"), QStringLiteral("分红"), QStringLiteral("万能"), QStringLiteral("投连"),
                                      QStringLiteral("简约")};
    return int(names.indexOf(reference.mid(4, 2)));
}

// What fills one content placeholder of a layout.
enum class Part { Text, Picture };

// The position of a part is also the index of the context column it reads, so a plan can have at
// most two parts.
struct LayoutPlan {
    pptx::Layout layout;
    QVector<Part> parts;  // ContextA, then ContextB
};

std::optional<LayoutPlan> layoutPlan(int code)
{
    using pptx::Layout;
    // A layout here describes slots, not what they hold: code 3 puts a picture into the single
    // slot of a text slide, and code 8 puts two pictures into text columns.
    switch (code) {
    case 1: return LayoutPlan{Layout::Title, {Part::Text}};
    case 2: return LayoutPlan{Layout::Text, {Part::Text}};
    case 3: return LayoutPlan{Layout::Text, {Part::Picture}};
    case 5: return LayoutPlan{Layout::TextAndPicture, {Part::Text, Part::Picture}};
    case 6: return LayoutPlan{Layout::PictureAndText, {Part::Picture, Part::Text}};
    case 7: return LayoutPlan{Layout::TwoColumnText, {Part::Text, Part::Text}};
    case 8: return LayoutPlan{Layout::TwoColumnText, {Part::Picture, Part::Picture}};
    default: return std::nullopt;  // 4 (a table) and unknown codes add no slide
    }
}

// A page's text with its placeholders filled. In the client's show a line whose placeholders
// all came out empty is left out: no bare "电子邮件：" under the agent's name.
QString filledText(const QString& text, const SlideValues& values, bool testMode)
{
    // Test mode skips the filtering below, so each line stays visible while a format is tried out.
    if (testMode)
        return ReplacePlaceholders(text, values, testMode);
    // Matches a complete placeholder whose key has no "]" in it.
    static const QRegularExpression placeholder(QStringLiteral("\\{\\[[^\\]]*\\]\\}"));
    QStringList kept;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString filled = ReplacePlaceholders(line, values, testMode);
        // Compares the filled line with the same line stripped of its placeholders. "电子邮件：{[x]}"
        // with an empty value gives "电子邮件：" both ways and is dropped, while an unknown key leaves
        // its "{%x%}" mark and keeps the line. Lines without a placeholder, blank ones included,
        // are not tested and stay.
        if (line.contains(placeholder)) {
            QString bare = line;
            bare.remove(placeholder);
            if (filled.trimmed() == bare.trimmed())  // nothing came in for the placeholders
                continue;
        }
        kept << filled;
    }
    return kept.join(QLatin1Char('\n'));
}

// The layout for what a page kept: a picture left out gives its room to the other content.
pptx::Layout layoutFor(pptx::Layout planned, const QVector<pptx::Content>& kept)
{
    // Only the number of pieces matters. A text-and-picture page that lost its picture has one
    // piece and becomes a plain text slide, whose single slot is the whole content area. A title
    // page keeps its layout whatever is left.
    if (planned == pptx::Layout::Title || kept.size() == 2)
        return planned;
    return pptx::Layout::Text;
}

} // namespace

std::optional<SlideFormat> ReadSlideFormat(Db& slideDb, const QString& name)
{
    Statement& style = slideDb.query(QStringLiteral("SELECT ID, Name, Color FROM Style WHERE Name=?1 LIMIT 1"), {name});
    if (!style.next())
        return std::nullopt;
    SlideFormat format;
    format.id = style.value(0).toLongLong();
    format.name = style.value(1).toString();
    format.color = style.value(2).toString();
    style.reset();  // a statement left mid-way keeps the file locked against other writers
    // Sorting by rowid keeps the slides in the order the entries were written. The loop reads to
    // the last row, so this statement is not left mid-way. A format without Detail rows has an
    // empty entry list and is still a valid result.
    Statement& detail = slideDb.query(QStringLiteral("SELECT List FROM Detail WHERE StID=?1 ORDER BY rowid"), {format.id});
    while (detail.next())
        format.entries << detail.value(0).toString();
    return format;
}

std::optional<SlidePage> ReadSlidePage(Db& slideDb, const QString& name)
{
    // The columns are selected in the member order of SlidePage, because the struct below is
    // filled by position.
    Statement& row = slideDb.query(
        QStringLiteral("SELECT Name, Style, Title, ContextA, ContextB FROM Page WHERE Name=?1 LIMIT 1"), {name});
    if (!row.next())
        return std::nullopt;
    SlidePage page{row.value(0).toString(), row.value(1).toInt(), row.value(2).toString(), row.value(3).toString(),
                   row.value(4).toString()};
    row.reset();  // a statement left mid-way keeps the file locked against other writers
    return page;
}

QString CurrentSlideFormatName()
{
    const QString name = ReadSetting(kSection, kFormatKey, QString());
    return name.isEmpty() ? kDefaultSlideFormat : name;
}

bool writeDeliveredSlideDesigns(const QString& potFolder)
{
    struct Delivered {
        const char* name;
        QColor background, title, text, accent;
    };
    const Delivered designs[] = {
        {"商务蓝", QColor(0xF4, 0xF7, 0xFC), QColor(0x12, 0x3E, 0x7C), QColor(0x22, 0x2B, 0x38), QColor(0x2E, 0x75, 0xC9)},
        {"典雅金", QColor(0xFF, 0xFC, 0xF5), QColor(0x6B, 0x3A, 0x0F), QColor(0x33, 0x2A, 0x22), QColor(0xC8, 0x9B, 0x3C)},
        {"清新绿", QColor(0xF6, 0xFB, 0xF6), QColor(0x1E, 0x5B, 0x3A), QColor(0x25, 0x31, 0x2A), QColor(0x4C, 0xA5, 0x6B)},
    };
    if (!QDir().mkpath(potFolder))
        return false;
    // Stops at the first file that cannot be saved, and files written before that stay in the
    // folder.
    for (const Delivered& d : designs) {
        pptx::Presentation show;
        show.asTemplate = true;
        show.design = pptx::Design{QString::fromUtf8(d.name), d.background, d.title, d.text, d.accent};
        // The design's name is also its file name. GenerateSlideShow joins a format's colour with
        // ".potx" to find the file, so renaming a design here detaches the formats that cite it.
        const QString base = QDir(potFolder).filePath(QString::fromUtf8(d.name));
        if (!show.package().saveProgramFile(base + QStringLiteral(".potx")))
            return false;
        // The preview: a small slide with a title bar, the accent rule and text lines.
        QImage preview(160, 120, QImage::Format_RGB32);
        preview.fill(d.background);
        QPainter p(&preview);
        p.fillRect(QRect(12, 14, 96, 12), d.title);
        p.fillRect(QRect(12, 32, 136, 3), d.accent);
        // Four lines start at 46, 60, 74 and 88, the last one shorter, like the end of a
        // paragraph.
        for (int line = 0; line < 4; ++line)
            p.fillRect(QRect(12, 46 + line * 14, line == 3 ? 70 : 120, 6), d.text);
        // Painting is finished before the image is read for saving.
        p.end();
        if (!preview.save(base + QStringLiteral(".png"), "PNG"))
            return false;
    }
    return true;
}

QImage sampleSlidePicture()
{
    // An example benefit chart: axes, rising bars and a line, no text (drawn the same
    // everywhere, with or without fonts).
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect plot(80, 40, 680, 480);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    // Grid lines at each fifth of the plot height: 480 / 5 puts them 96 pixels apart.
    for (int i = 1; i <= 4; ++i)
        p.drawLine(plot.left(), plot.bottom() - i * plot.height() / 5, plot.right(), plot.bottom() - i * plot.height() / 5);
    p.setPen(QPen(QColor(60, 60, 60), 3));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    const int bars = 12;
    // Integer division gives 680 / 12 = 56 pixels a bar, 672 in all, so the last bar stays inside
    // the plot.
    const int step = plot.width() / bars;
    QPolygonF line;
    for (int i = 0; i < bars; ++i) {
        // Heights run from 40 to 40 + 11 * 32 = 392, below the plot's 480. The line ends 20 + 121
        // * 3 = 383 above the base, so it fits as well.
        const int height = 40 + i * 32;
        p.fillRect(QRect(plot.left() + i * step + 10, plot.bottom() - height, step - 20, height), QColor(0x4F, 0x81, 0xBD));
        line << QPointF(plot.left() + i * step + step / 2.0, plot.bottom() - 20 - i * i * 3.0);
    }
    p.setPen(QPen(QColor(0xC0, 0x50, 0x4D), 5));
    p.drawPolyline(line);
    return image;
}

QImage insurerLogoPicture()
{
    const auto company = ConfiguredCompany();
    if (!company)
        return {};
    // The alpha channel keeps the area outside the rounded corners transparent, so the badge can
    // lie on any slide background.
    QImage badge(300, 160, QImage::Format_ARGB32_Premultiplied);
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = insurerColour(company->code);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(badge.rect().adjusted(2, 2, -2, -2), 24, 24);
    // Texts need the platform's fonts, which only a GUI application has.
    if (guiFonts()) {
        p.setPen(Qt::white);
        QFont f;
        f.setBold(true);
        f.setPixelSize(52);
        p.setFont(f);
        p.drawText(QRect(0, 12, badge.width(), 88), Qt::AlignCenter, company->shortName);
        f.setPixelSize(26);
        p.setFont(f);
        p.drawText(QRect(0, 96, badge.width(), 48), Qt::AlignCenter, company->code);
    }
    return badge;
}

QImage ResolveSlidePicture(const QString& reference, const SlidePictures& pictures, bool testMode, bool* fellBack)
{
    QImage picture;
    QByteArray bytes;
    // The order decides: an existing file wins over the picture folder, and both win over the
    // placeholders. Once a file is found the choice is final, so a damaged one gives a null
    // picture and the later sources are not tried.
    if (!reference.isEmpty() && QFileInfo(reference).isFile()) {
        picture = readPicture(reference, &bytes);
    } else if (!reference.isEmpty() && !pictures.picFolder.isEmpty()
               && QFileInfo(QDir(pictures.picFolder).filePath(reference)).isFile()) {
        picture = readPicture(QDir(pictures.picFolder).filePath(reference), &bytes);
    } else if (reference == QStringLiteral("{[代理人照片]}")) {
        picture = pictures.agentPhoto;
    } else if (reference == QStringLiteral("{[保险公司徽标]}")) {
        // Test mode does not look at charts, so chart references end as the sample there, while
        // the agent's photo and the logo are still used when present.
        picture = pictures.insurerLogo;
    } else if (!testMode) {
        const int chart = chartIndex(reference);
        if (chart >= 0)
            picture = pictures.charts[size_t(chart)];
    }
    // Set before the sample is substituted, so it is true in test mode too, although the returned
    // picture is then not null.
    if (fellBack)
        *fellBack = picture.isNull();
    // The sample shows where a picture goes while a format is tried out; a client's show
    // never presents it as theirs.
    return picture.isNull() && testMode ? sampleSlidePicture() : picture;
}

SlideShowInput slideShowInputFrom(const ProposalInput& proposal, const LoadedPlan& plan, Db& clientDb,
                                  const QString& programFolder, const QDateTime& now)
{
    SlideShowInput input;
    input.values = slideValuesFrom(proposal, plan, clientDb, now);
    // The folder names are appended directly, so programFolder must end with a separator: "data/"
    // gives "data/PowerPoint/PPT".
    input.pptFolder = programFolder + QStringLiteral("PowerPoint/PPT");
    input.potFolder = programFolder + QStringLiteral("PowerPoint/Pot");
    input.pictures.picFolder = programFolder + QStringLiteral("PowerPoint/Pic");
    input.pictures.agentPhoto = proposal.agentPhoto;
    input.pictures.insurerLogo = insurerLogoPicture();
    // Copies only the ready-made chart images. The geometries are left to addSlideCharts, and a
    // show without them uses these images.
    for (size_t i = 0; i < input.pictures.charts.size(); ++i)
        input.pictures.charts[i] = proposal.charts[i];
    return input;
}

void addSlideCharts(SlideShowInput& input, const PreviewData& preview)
{
    // The order of the tables must match ChartKind and the names in chartIndex, because the loop
    // index serves for all of them.
    const DisplayTable* tables[5] = {&preview.tables.basic, &preview.tables.dividend, &preview.tables.universal,
                                     &preview.tables.unitLinked, &preview.tables.simple};
    for (int kind = 0; kind < 5; ++kind)
        if (tables[kind]->yearCount() >= 2)
            input.pictures.chartGeometries[size_t(kind)] = chartGeometry(*tables[kind], ChartKind(kind), preview.options);
}

QImage slideChartPicture(const ChartGeometry& geometry, const QSizeF& slotPt)
{
    // An empty slot is refused too, since it would give an image without pixels.
    if (!geometry.drawable || !guiFonts() || slotPt.isEmpty())
        return {};
    constexpr double pixelsPerPoint = 2;
    // A slot of 400 by 300 points becomes 800 by 600 pixels, and the 14 point text becomes 28
    // pixels high. Image and font use the same factor, so the text keeps its size on the slide
    // whatever the slot.
    QImage image((slotPt * pixelsPerPoint).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = chartFont();
    font.setPixelSize(int(kSlideChartTextPt * pixelsPerPoint));
    DrawBenefitChart(painter, image.size(), geometry, font);
    return image;
}

// Works in three stages: find the format and its design, add slides entry by entry, then save. A
// missing format, a failed save or a database error ends the run with ok false and a reason in
// error. Problems with single pages or pictures only add notices, and the show goes on.
SlideShowResult GenerateSlideShow(const QString& mode, Db& slideDb, const QString& formatName, const SlideShowInput& input,
                                  const QString& outPath, const std::function<void(const QString&)>& status)
{
    const bool testMode = mode == kSlideTestMode;
    const QString name = formatName.isEmpty() ? kDefaultSlideFormat : formatName;
    auto report = [&](const QString& line) {
        if (status)
            status(line);
    };
    SlideShowResult result;
    // The failure text is set first, so each early exit and the catch below report it without
    // setting it again. Only a completed save replaces it.
    result.status = QStringLiteral("生成幻灯片《%1》没有成功，请重新生成。").arg(name);
    try {
        const std::optional<SlideFormat> format = ReadSlideFormat(slideDb, name);
        if (!format) {
            result.error = QStringLiteral("没有找到幻灯片输出格式《%1》。").arg(name);
            report(result.status);
            return result;
        }
        report(QStringLiteral("打开幻灯片程序，建立新文档..."));
        pptx::Presentation show;
        // The format's design template; "(空)", a missing or a damaged one gives the plain design.
        if (format->color != kNoDesign && !format->color.isEmpty() && !input.potFolder.isEmpty()) {
            // The .potx is tried first. If it is missing or unreadable, a .pptx of the same name
            // gets its chance, and the first usable design ends the search.
            for (const char* suffix : {".potx", ".pptx"}) {
                if (const auto design = pptx::designFromTemplate(QDir(input.potFolder).filePath(format->color + QLatin1String(suffix)))) {
                    show.design = *design;
                    break;
                }
            }
        }
        show.title = ReplacePlaceholders(QStringLiteral("{[家庭名称]}"), input.values, testMode);
        // One media part per picture reference, however many slides show it; 0 for a picture
        // the show leaves out.
        QHash<QString, int> media;
        // Whether the reference is a chart the show draws afresh at its place on the slide.
        auto slideChart = [&](const QString& reference) {
            // The check for a negative index must stay ahead of the array access, as a reference
            // that is no chart gives -1.
            const int chart = chartIndex(reference);
            return !testMode && chart >= 0 && input.pictures.chartGeometries[size_t(chart)].drawable && guiFonts();
        };
        // Charts are cached by reference and slot size, such as "name@400x300", because the same
        // chart in a slot of another size has to be drawn again for its text to stay at the same
        // point size.
        QHash<QString, int> charts;
        auto chartMedia = [&](const QString& reference, const QSizeF& slotPt) {
            const QString key = reference + QStringLiteral("@%1x%2").arg(slotPt.width()).arg(slotPt.height());
            if (const auto found = charts.constFind(key); found != charts.constEnd())
                return *found;
            // Call this only after slideChart has accepted the reference: a -1 from chartIndex
            // would turn into a huge array index here.
            const int index = show.addPicture(
                slideChartPicture(input.pictures.chartGeometries[size_t(chartIndex(reference))], slotPt));
            charts.insert(key, index);
            return index;
        };
        auto pictureMedia = [&](const QString& reference) {
            // An index of 0 is cached as well, so a picture that could not be found is not
            // searched for again on later pages.
            if (const auto found = media.constFind(reference); found != media.constEnd())
                return *found;
            const int index = show.addPicture(ResolveSlidePicture(reference, input.pictures, testMode));
            media.insert(reference, index);
            return index;
        };
        for (const QString& entry : format->entries) {
            // Both marks are four characters long, so "封面<文件>" gives "封面". A new mark must have
            // the same length, or this cut has to change.
            const QString pageName = entry.left(entry.size() - 4);
            if (entry.endsWith(kFilePageMark)) {
                // A file page: the slides of PowerPoint/PPT/<name>.pptx, else of the file its
                // Page row names. A missing or damaged file is skipped.
                report(QStringLiteral("输出") + pageName + QStringLiteral("..."));
                QString file = input.pptFolder.isEmpty() ? QString()
                                                         : QDir(input.pptFolder).filePath(pageName + QStringLiteral(".pptx"));
                if (file.isEmpty() || !QFileInfo(file).isFile()) {
                    const std::optional<SlidePage> page = ReadSlidePage(slideDb, pageName);
                    // The path in the Page row is used as it stands, without joining it to
                    // pptFolder.
                    file = page ? page->contextA : QString();
                }
                QString error;
                if (file.isEmpty())
                    result.notices << QStringLiteral("没有找到文件页“%1”的幻灯片文件，未生成。").arg(pageName);
                else if (show.addSlidesFromFile(file, &error, &result.notices) < 0)
                    result.notices << error;
                continue;
            }
            const std::optional<SlidePage> page = ReadSlidePage(slideDb, pageName);
            if (!page)
                continue;
            const QString title = ReplacePlaceholders(page->title, input.values, testMode);
            report(QStringLiteral("输出") + pageName + QStringLiteral("..."));
            const std::optional<LayoutPlan> plan = layoutPlan(page->layout);
            if (!plan)
                continue;
            // What the page keeps: its texts, and the pictures the plan and the folders have.
            struct Piece {
                Part part;
                QString text;  // the filled text, or the picture's reference
            };
            QVector<Piece> kept;
            const QString contexts[2] = {page->contextA, page->contextB};
            // The index i picks the part and its context column together. A chart that will be
            // drawn afresh counts as present without being drawn yet, since its slot size depends
            // on the final layout. Other pictures are added to the show here, and the slide loop
            // below gets the same index from the cache.
            for (int i = 0; i < plan->parts.size(); ++i) {
                if (plan->parts[i] == Part::Text)
                    kept.append({Part::Text, filledText(contexts[i], input.values, testMode)});
                else if (slideChart(contexts[i]) || pictureMedia(contexts[i]))
                    kept.append({Part::Picture, contexts[i]});
                else
                    result.notices << QStringLiteral("“%1”页的图片%2没有内容，已略去。").arg(pageName, contexts[i]);
            }
            // A page of pictures only, none of which the plan has, would show a bare title.
            if (kept.isEmpty() && !plan->parts.contains(Part::Text)) {
                result.notices << QStringLiteral("“%1”页没有可显示的内容，未生成。").arg(pageName);
                continue;
            }
            // Two charts side by side would be too small to read: each gets the slide to itself.
            QVector<QVector<Piece>> slides{kept};
            // Applies only when both pieces are charts drawn afresh. A photo beside a chart, or
            // two ready-made images, stay together on one slide. After the split each slide has
            // one piece, so layoutFor gives it the single-slot layout, and both carry the page's
            // title.
            if (kept.size() == 2 && kept[0].part == Part::Picture && kept[1].part == Part::Picture
                && slideChart(kept[0].text) && slideChart(kept[1].text))
                slides = {{kept[0]}, {kept[1]}};
            for (const QVector<Piece>& pieces : slides) {
                pptx::Slide slide;
                slide.title = title;
                // Only the size of this vector is used. The layout must be settled before the
                // contents are filled, because contentSlotPt needs it to tell how large a chart is
                // to be drawn.
                QVector<pptx::Content> placeholders(pieces.size());
                slide.layout = layoutFor(plan->layout, placeholders);
                for (int i = 0; i < pieces.size(); ++i) {
                    if (pieces[i].part == Part::Text)
                        slide.contents.append(pptx::Content{pieces[i].text, 0});
                    else if (slideChart(pieces[i].text))
                        slide.contents.append(pptx::Content{QString(), chartMedia(pieces[i].text, pptx::contentSlotPt(slide.layout, i))});
                    else
                        slide.contents.append(pptx::Content{QString(), pictureMedia(pieces[i].text)});
                }
                show.addSlide(std::move(slide));
            }
        }
        QString error;
        // The file is written only here, after all entries are processed, so a database error
        // during the reads leaves outPath untouched.
        if (!show.save(outPath, &error)) {
            result.error = error;
            report(result.status);
            return result;
        }
        result.ok = true;
        // Reports the path resolveOutputTarget gives for outPath, not the caller's text itself.
        result.path = resolveOutputTarget(outPath).path;
        result.slides = show.slideCount();
        result.status = QStringLiteral("成功生成幻灯片《%1》！").arg(name);
    } catch (const DbError& e) {
        result.error = e.message();
    }
    report(result.status);
    return result;
}

} // namespace ance
