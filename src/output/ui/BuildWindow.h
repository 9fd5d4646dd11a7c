// The generation window (formBuild): a progress line while a document is written, then the
// outcome and the OK button. The work starts when the window is first shown and runs once.
#pragma once

#include "output/Proposal.h"
#include "output/SlideShow.h"
#include "ui/SkinnedWindow.h"

class QLabel;

namespace ance {

class DeliveryButtons;
class SkinButton;
struct PreviewData;

// What the proposal window delivers: the Word file, the Word file converted to PDF, or the
// proposal as one web page.
enum class DocumentFormat { Word, Pdf, Html };

class BuildWindow : public SkinnedWindow {
    Q_OBJECT
public:
    explicit BuildWindow(QWidget* parent = nullptr);

    // The proposal of the open plan ("方案书"); as PDF, the .docx is kept beside it.
    void setProposal(ProposalInput input, DocumentFormat format = DocumentFormat::Word);
    // A memo document ("公司简介", "用户简介", "致客户信") with the editor's current text.
    void setMemo(const QString& modeText, const QString& memoText, ProposalInput input);

    // The slide show of the format in the setting, in the mode "幻灯片" or "幻灯片 测试".
    void setSlides(const QString& mode, SlideShowInput input);

    // Where the document goes (default: the output folder, named after the plan and the time).
    void setTargetPath(const QString& path) { m_target = path; }
    // Whether a finished document is opened with the system's default program (off in tests).
    static void setOpensDocuments(bool opens);

    const BuildResult& result() const { return m_result; }
    QLabel* progressLabel() const { return m_text; }
    SkinButton* okButton() const { return m_ok; }
    // "打开文件" and "打开所在文件夹", shown once a document was written.
    DeliveryButtons* deliveryButtons() const { return m_delivery; }
    // The .docx made on the way to a PDF (kept also when the conversion fails).
    QString wordPath() const { return m_wordPath; }
    bool finished() const { return m_finished; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void run();
    void runSlides();
    void showProgress(const QString& text);
    void convertToPdf();
    void finish(const QString& text, const QString& deliveredPath);

    QLabel* m_text;
    SkinButton* m_ok;
    DeliveryButtons* m_delivery;
    DocumentFormat m_format = DocumentFormat::Word;
    QString m_wordPath;
    QString m_mode;
    QString m_memoText;
    ProposalInput m_input;
    SlideShowInput m_slides;
    QString m_target;
    BuildResult m_result;
    QStringList m_notices;  // what the slide show left out
    bool m_started = false;
    bool m_finished = false;
};

// " ◎生成Word文件" (and " ◎生成PDF文件", " ◎生成网页文件"): the proposal of the open plan from the
// open preview.
void GenerateProposalWindow(QWidget* parent, const PreviewData& preview, DocumentFormat format = DocumentFormat::Word);
// " ◎生成幻灯片文件" (mode "幻灯片") and the slide options' "导出到幻灯片" (mode "幻灯片 测试"):
// the slide show of the open plan from the open preview.
void GenerateSlideShowWindow(QWidget* parent, const PreviewData& preview, const QString& mode);
// The memo editor's "导出到Word".
void ExportMemoWindow(QWidget* parent, const QString& modeText, const QString& memoText);

} // namespace ance
