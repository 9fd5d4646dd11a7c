// The slide show: the slide database (output formats, their page lists, custom pages) and the
// generation of a .pptx from a format for the open family and plan.
//
// Warning: generation never leaves a half-written file: the show is written to a temporary
// name and renamed when complete. Pictures that cannot be found or read never stop the
// generation: the test mode shows the sample picture in their place, the client's show leaves
// them out and its text takes the room.
#pragma once

#include "SlidePlaceholders.h"
#include "preview/ChartGeometry.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace ance {

class Db;
struct PreviewData;

inline const QString kDefaultSlideFormat = QStringLiteral("默认");
inline const QString kNoDesign = QStringLiteral("(空)");
inline const QString kFilePageMark = QStringLiteral("<文件>");
inline const QString kCustomPageMark = QStringLiteral("<自设>");
inline const QString kSlideMode = QStringLiteral("幻灯片");
inline const QString kSlideTestMode = QStringLiteral("幻灯片 测试");

// A row of the Style table with its Detail rows in the order written.
struct SlideFormat {
    long long id = 0;
    QString name;
    QString color;
    QStringList entries;  // page name + "<文件>" or "<自设>"
};

// A row of the Page table.
struct SlidePage {
    QString name;
    int layout = 0;  // Style: 0 file page, 1..8 custom layouts
    QString title;
    QString contextA;
    QString contextB;
};

std::optional<SlideFormat> ReadSlideFormat(Db& slideDb, const QString& name);
std::optional<SlidePage> ReadSlidePage(Db& slideDb, const QString& name);

// The setting "PPT Option"/"格式", or "默认" when it is empty.
QString CurrentSlideFormatName();

// The pictures a show may use besides files.
struct SlidePictures {
    QString picFolder;     // PowerPoint/Pic of the data folder
    QImage agentPhoto;     // null when there is none
    QImage insurerLogo;    // null when there is none
    std::array<QImage, 5> charts;  // basic, dividend, universal, unit-linked, simple; null when not drawn
    // The same charts as geometry, drawn afresh at the size of their place on the slide (texts
    // at 14 points on the slide); a chart without a drawable geometry uses its picture.
    std::array<ChartGeometry, 5> chartGeometries;
};

// Writes the delivered design templates ("商务蓝", "典雅金", "清新绿": a .potx each with a .png
// preview of its colours) into `potFolder`. False when the folder cannot be written.
bool writeDeliveredSlideDesigns(const QString& potFolder);

// The built-in example chart shown where a picture is missing.
QImage sampleSlidePicture();
// The configured insurer's badge (short name and code); null when no insurer is configured.
QImage insurerLogoPicture();

// The picture for a page's reference: an existing file, a file in the picture folder, the
// agent's photo, the insurer's logo or a chart ("{[方案基本利益图]}"); in test mode any other
// placeholder is the sample. Whatever cannot be found or read gives the sample in test mode
// and a null picture otherwise (the client's show leaves it out); `fellBack` tells which
// happened.
QImage ResolveSlidePicture(const QString& reference, const SlidePictures& pictures, bool testMode, bool* fellBack = nullptr);

struct SlideShowInput {
    QString pptFolder;  // PowerPoint/PPT: file pages by name (<name>.pptx)
    QString potFolder;  // PowerPoint/Pot: design templates (<colour>.potx or .pptx)
    SlideValues values;
    SlidePictures pictures;
};

// The show's input for a plan: the placeholder values and pictures of its proposal input, with
// the file pages, designs and pictures of the program folder's PowerPoint/ folders.
SlideShowInput slideShowInputFrom(const ProposalInput& proposal, const LoadedPlan& plan, Db& clientDb,
                                  const QString& programFolder, const QDateTime& now);
// Adds the preview's chart geometries, so that the show draws its charts at the slide's size.
void addSlideCharts(SlideShowInput& input, const PreviewData& preview);

// Chart texts on a slide are at least this size.
inline constexpr double kSlideChartTextPt = 14;
// A chart drawn for a place of `slotPt` points on a slide: two pixels a point, texts at
// kSlideChartTextPt; null when the geometry is not drawable or no fonts are available.
QImage slideChartPicture(const ChartGeometry& geometry, const QSizeF& slotPt);

struct SlideShowResult {
    bool ok = false;
    QString status;  // the generation window's last status line
    QString error;   // why, when not ok
    QString path;
    int slides = 0;
    QStringList notices;  // what the show left out, page by page
};

// Generates the format `formatName` (empty: "默认") into `outPath` in the mode "幻灯片" or
// "幻灯片 测试". `status` receives the progress lines.
SlideShowResult GenerateSlideShow(const QString& mode, Db& slideDb, const QString& formatName, const SlideShowInput& input,
                                  const QString& outPath, const std::function<void(const QString&)>& status = {});

} // namespace ance
