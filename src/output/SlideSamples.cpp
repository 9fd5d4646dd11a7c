/*
 * Builds two small presentations in memory and saves them as .pptx files in the folder the caller
 * names. Plain text slides come from one helper, the two-part slides are put together by hand, and
 * the only picture is painted at run time. Each writer owns its presentation and returns what
 * saveProgramFile reports, and that result travels up unchanged.
 */
#include "SlideSamples.h"

#include "Pptx.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace ance {
namespace {

using pptx::Content;
using pptx::Layout;
using pptx::Slide;

// The 0 in the content is the picture index, which a text-only piece leaves unset. Line breaks
// inside the text separate the lines of the slide's body.
Slide textSlide(Layout layout, const QString& title, const QString& text)
{
    Slide slide;
    slide.layout = layout;
    slide.title = title;
    slide.contents.append(Content{text, 0});
    return slide;
}

// The claim steps as a picture: four boxes joined by arrows (no text, so it draws the same
// with or without fonts).
QImage claimFlowPicture()
{
    QImage image(600, 800, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, so the fill has to come before any drawing.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(0x2E, 0x75, 0xC9), QColor(0x4C, 0xA5, 0x6B), QColor(0xC8, 0x9B, 0x3C), QColor(0xC0, 0x50, 0x4D)};
    for (int step = 0; step < 4; ++step) {
        // Boxes start every 190 pixels at 40, 230, 420 and 610, and the last ends at 730 of the
        // 800 available. The gap between two boxes is 70 pixels, which the arrow's offsets rely
        // on.
        const QRectF box(120, 40 + step * 190, 360, 120);
        p.setPen(Qt::NoPen);
        p.setBrush(colours[step]);
        p.drawRoundedRect(box, 24, 24);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(box.left() + 60, box.center().y()), 30, 30);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawRoundedRect(QRectF(box.left() + 120, box.top() + 36, 200, 16), 8, 8);
        p.drawRoundedRect(QRectF(box.left() + 120, box.top() + 68, 140, 16), 8, 8);
        // Only the first three boxes have a successor. Box 0 ends at 160, so its arrow runs from
        // 172 to 222 and stops 8 pixels above box 1 at 230. A change of box height or spacing
        // needs new offsets here.
        if (step < 3) {
            p.setBrush(QColor(0x60, 0x60, 0x60));
            QPainterPath arrow;
            arrow.moveTo(285, box.bottom() + 12);
            arrow.lineTo(315, box.bottom() + 12);
            arrow.lineTo(315, box.bottom() + 38);
            arrow.lineTo(335, box.bottom() + 38);
            arrow.lineTo(300, box.bottom() + 62);
            arrow.lineTo(265, box.bottom() + 38);
            arrow.lineTo(285, box.bottom() + 38);
            arrow.closeSubpath();
            p.drawPath(arrow);
        }
    }
    return image;
}

bool writeNotice(const QString& path)
{
    pptx::Presentation show;
    show.title = QStringLiteral("投保须知");
    show.addSlide(textSlide(Layout::Title, QStringLiteral("投保须知"), QStringLiteral("投保前请您仔细阅读")));
    show.addSlide(textSlide(Layout::Text, QStringLiteral("如实告知"),
                            QStringLiteral("投保时请如实回答保险公司的询问，包括健康状况、职业和收入\n"
                                           "未如实告知可能影响合同效力和保险金的给付\n"
                                           "如有疑问，请向您的保险代理人咨询")));
    Slide rights;
    rights.layout = Layout::TwoColumnText;
    rights.title = QStringLiteral("您的权益");
    rights.contents.append(Content{QStringLiteral("犹豫期\n收到保险合同后的犹豫期内可以无条件解除合同\n保险公司退还已交保费"), 0});
    rights.contents.append(Content{QStringLiteral("保单贷款与减额交清\n具有现金价值的保单可以申请保单贷款\n也可以申请减额交清，保障继续有效"), 0});
    show.addSlide(std::move(rights));
    return show.package().saveProgramFile(path);
}

bool writeClaimGuide(const QString& path)
{
    pptx::Presentation show;
    show.title = QStringLiteral("理赔服务指南");
    show.addSlide(textSlide(Layout::Title, QStringLiteral("理赔服务指南"), QStringLiteral("出险之后，我们一直在您身边")));
    Slide steps;
    steps.layout = Layout::TextAndPicture;
    steps.title = QStringLiteral("理赔四步走");
    steps.contents.append(Content{QStringLiteral("1、及时报案：拨打保险公司客服热线或联系您的保险代理人\n"
                                                 "2、准备材料：保险合同、身份证明、医疗证明等\n"
                                                 "3、提交申请：递交理赔申请书和相关材料\n"
                                                 "4、领取保险金：审核通过后保险金转入您的账户"),
                                  0});
    // The picture is added to the same presentation that gets the slide, because the index
    // returned refers to that presentation's media. It follows the text, as the layout has text
    // first.
    steps.contents.append(Content{QString(), show.addPicture(claimFlowPicture())});
    show.addSlide(std::move(steps));
    show.addSlide(textSlide(Layout::Text, QStringLiteral("温馨提示"),
                            QStringLiteral("出险后请尽快报案，以免影响理赔\n"
                                           "请妥善保管病历、发票等原始材料\n"
                                           "理赔进度可以随时向保险公司查询")));
    return show.package().saveProgramFile(path);
}

} // namespace

bool writeDeliveredSlideFilePages(const QString& pptFolder)
{
    // An existing folder also counts as success for mkpath, so a second call writes into it again.
    if (!QDir().mkpath(pptFolder))
        return false;
    const QDir folder(pptFolder);
    // The && stops at the first failure: the claim guide is not attempted when the notice fails,
    // while a notice already written stays if the claim guide fails.
    return writeNotice(folder.filePath(QStringLiteral("投保须知.pptx")))
        && writeClaimGuide(folder.filePath(QStringLiteral("理赔服务指南.pptx")));
}

} // namespace ance
