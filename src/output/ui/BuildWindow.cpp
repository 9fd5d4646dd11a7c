/*
 * Collects the data of a document, writes the document while a modal window shows progress, and
 * ends with the outcome in that window. The three free functions at the end read the input from
 * the databases, create a BuildWindow on the stack, hand over the input through one setter and
 * call exec. The first show queues run, which picks the slide, proposal or memo path from m_mode.
 * Those paths leave their outcome in m_result and end in finish, which unlocks closing and offers
 * the file. The generators run in the GUI thread, so repainting depends on showProgress.
 */
#include "BuildWindow.h"


#include "app/AppInfo.h"
#include "app/Environment.h"
#include "app/ui/IdentityDialog.h"
#include "app/ui/MainWindow.h"
#include "clients/Records.h"
#include "core/Clock.h"
#include "core/Dates.h"
#include "core/Prompter.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"
#include "output/Delivery.h"
#include "output/HtmlProposal.h"
#include "output/PdfExport.h"
#include "output/OutputFolder.h"
#include "output/ProposalSource.h"
#include "preview/Preview.h"
#include "ui/DocumentDelivered.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"
#include "ui/WholeText.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace ance {
namespace {

// Shared by all windows of the process, and read in finish only after a document was written.
bool g_opensDocuments = true;

// The statistics panel of the main window, when it is open.
void refreshStatistics()
{
    // The main window is looked up on each call, so no pointer to it is kept. Without a main
    // window the loop simply does nothing.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<MainWindow*>(widget))
            main->ExportCount();
}

} // namespace

// Builds the window in its working state: only the progress text is visible. The OK button and the
// delivery buttons exist from the start but stay hidden until finish shows them.
BuildWindow::BuildWindow(QWidget* parent)
    : SkinnedWindow(parent), m_text(new QLabel(body())), m_ok(new SkinButton(QStringLiteral("确定"), body())),
      m_delivery(new DeliveryButtons(body()))
{
    setObjectName(QStringLiteral("formBuild"));
    setModal(true);
    // Set before the first show, because Qt hides a visible widget when its window flags change.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setCaption(kProductTitle);
    m_text->setObjectName(QStringLiteral("progress"));
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(360);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->hide();
    m_delivery->hide();
    // Lets the agent select and copy a path or an error text.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(20, 16, 20, 12);
    column->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_delivery);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);
    resize(420, 140);
    applySkin();
}

void BuildWindow::setOpensDocuments(bool opens)
{
    g_opensDocuments = opens;
}

// Call it before exec, because run reads these members as soon as the window is up. The mode text
// set here is the one run compares with to recognise a proposal.
void BuildWindow::setProposal(ProposalInput input, DocumentFormat format)
{
    m_mode = QStringLiteral("方案书");
    m_input = std::move(input);
    m_format = format;
}

// The mode text is also the document's name in run. m_format plays no part here: a memo is written
// as a Word file whatever its value.
void BuildWindow::setMemo(const QString& modeText, const QString& memoText, ProposalInput input)
{
    m_mode = modeText;
    m_memoText = memoText;
    m_input = std::move(input);
}

// The mode must begin with kSlideMode, or run would treat the show as a memo.
void BuildWindow::setSlides(const QString& mode, SlideShowInput input)
{
    m_mode = mode;
    m_slides = std::move(input);
}

// A window can be shown more than once, so m_started keeps the work to a single run. The zero
// timer starts run from the event loop after this handler has returned; a direct call would block
// before the window is on screen.
void BuildWindow::showEvent(QShowEvent* event)
{
    SkinnedWindow::showEvent(event);
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &BuildWindow::run);
    }
}

// Escape reaches a QDialog through this method. Ignoring it until finish has set m_finished keeps
// exec from returning, and the window from being destroyed, while run is still on the stack.
void BuildWindow::reject()
{
    // The window closes only through its OK button once the work is done.
    if (m_finished)
        SkinnedWindow::reject();
}

void BuildWindow::showProgress(const QString& text)
{
    m_text->setText(text);
    // Let the window repaint before the step runs; the agent cannot act meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Checks for refusals first, then fixes the target path, generates, and reports through finish. A
// slide show leaves for runSlides at once, and a PDF passes through convertToPdf after its Word
// file is written.
void BuildWindow::run()
{
    // A prefix test, so that a mode with a suffix after kSlideMode also counts as a slide show.
    if (m_mode.startsWith(kSlideMode)) {
        runSlides();
        return;
    }
    const bool proposal = m_mode == QStringLiteral("方案书");
    const QString name = proposal ? m_input.planName : m_mode;
    const bool pdf = proposal && m_format == DocumentFormat::Pdf;
    const bool html = proposal && m_format == DocumentFormat::Html;
    // Refusals that write and count nothing: no LibreOffice for a PDF, an output folder that
    // is gone or read-only.
    if (pdf && findOffice().isEmpty()) {
        finish(failureText(name) + QStringLiteral("\n") + displayText(officeMissingText()), {});
        return;
    }
    // A path given through setTargetPath does not use the output folder, so the state of that
    // folder must not stop it.
    if (m_target.isEmpty()) {
        const QString problem = outputFolderProblem(outputFolder());
        if (!problem.isEmpty()) {
            finish(failureText(name) + QStringLiteral("\n") + displayText(problem), {});
            return;
        }
    }
    // Qt stacks override cursors, so each set needs its own restore. The refusals above return
    // before this line and therefore need none.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QString target = m_target.isEmpty() ? documentPath(outputFolder(), name, programNow()) : m_target;
    // Only a path built here is changed to the web page's name; a path from setTargetPath is used
    // exactly as given.
    if (html && m_target.isEmpty())
        target = htmlPathFor(target);
    ProposalOptions options;
    options.settings = ReadWordSettings();
    options.programFolder = appState().paths.programFolder;
    options.agentDbPath = appState().databases.agent;
    options.progress = [this](const QString& text) { showProgress(text); };
    options.countChanged = refreshStatistics;
    options.forPdf = pdf;
    // A DbError is turned into a failed BuildResult, so that the cursor is restored and the check
    // below handles it like a failure of the generator.
    if (proposal) {
        try {
            Db client(appState().databases.client);
            m_result = html ? GenerateHtmlProposal(client, m_input, options, target)
                            : GenerateProposal(client, m_input, options, target);
        } catch (const DbError& error) {
            m_result = BuildResult{false, failureText(name), error.message(), {}};
        }
    } else {
        m_result = GenerateMemoDocument(m_mode, m_memoText, m_input, options, target);
    }
    QApplication::restoreOverrideCursor();
    if (!m_result.ok) {
        // The empty path tells finish that there is no file: no delivery buttons and nothing to
        // open.
        finish(m_result.outcome + (m_result.error.isEmpty() ? QString() : QStringLiteral("\n") + m_result.error), {});
        return;
    }
    // Kept apart from m_result.path, which convertToPdf replaces with the PDF's path on success.
    m_wordPath = m_result.path;
    if (pdf) {
        convertToPdf();
        return;
    }
    finish(displayText(deliveredText(m_result.outcome, m_result.path)), m_result.path);
}

// The slide counterpart of run, with the same order: check the folder, choose the path, generate,
// report. The format name comes from the setting at this moment, and it also names the file when
// the plan has no name.
void BuildWindow::runSlides()
{
    const QString format = CurrentSlideFormatName();
    const QString failed = QStringLiteral("生成幻灯片《%1》没有成功，请重新生成。").arg(format);
    QString target = m_target;
    if (target.isEmpty()) {
        const QString folder = outputFolder();
        if (const QString problem = outputFolderProblem(folder); !problem.isEmpty()) {
            finish(failed + QStringLiteral("\n") + displayText(problem), {});
            return;
        }
        const QString name = m_slides.values.planName.isEmpty() ? format : m_slides.values.planName;
        target = documentPath(folder, name, programNow());
        // Swaps only the last extension: "a.b.docx" is cut at its last dot to "a.b" and becomes
        // "a.b.pptx", so dots inside the plan name survive.
        target = target.left(target.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".pptx");
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    try {
        Db slideDb(appState().databases.slide);
        const SlideShowResult slides = GenerateSlideShow(m_mode, slideDb, format, m_slides, target,
                                                         [this](const QString& text) { showProgress(text); });
        // Copied into a BuildResult so that result() has one form for every mode.
        m_result = BuildResult{slides.ok, slides.status, slides.error, slides.path};
        m_notices = slides.notices;
    } catch (const DbError& error) {
        m_result = BuildResult{false, failed, error.message(), {}};
    }
    QApplication::restoreOverrideCursor();
    if (!m_result.ok) {
        finish(m_result.outcome + (m_result.error.isEmpty() ? QString() : QStringLiteral("\n") + m_result.error), {});
        return;
    }
    QString text = deliveredText(m_result.outcome, m_result.path);
    // Notices do not make the show a failure: they follow the success text after a blank line, one
    // per line.
    if (!m_notices.isEmpty())
        text += QStringLiteral("\n\n") + m_notices.join(QLatin1Char('\n'));
    finish(displayText(text), m_result.path);
}

// Second half of a PDF run, entered only when the Word file was written. It replaces m_result's
// path on success and its ok and error on failure.
void BuildWindow::convertToPdf()
{
    showProgress(QStringLiteral("正在转换为PDF文件，请稍候..."));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    PdfOptions options;
    // Keeps the window painted during the conversion, with user input held back as in
    // showProgress.
    options.idle = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // The ance:: prefix is required: inside the class the plain name finds this member, which
    // takes no arguments.
    const PdfResult converted = ance::convertToPdf(m_wordPath, pdfPathFor(m_wordPath), options);
    QApplication::restoreOverrideCursor();
    if (!converted.ok) {
        // The Word file is there: the agent gets it, and why the PDF is not.
        m_result.ok = false;
        m_result.error = converted.error;
        // A path together with ok == false makes finish show the delivery buttons for the Word
        // file without opening it.
        finish(QStringLiteral("生成PDF文件没有成功：\n") + displayText(converted.error) + QStringLiteral("\n\n")
                   + displayText(deliveredText(QStringLiteral("Word文件已生成。"), m_wordPath)),
               m_wordPath);
        return;
    }
    m_result.path = converted.path;
    finish(displayText(deliveredText(m_result.outcome, converted.path)), converted.path);
}

// The common end of every path through run. An empty path shows the text and OK only; a path adds
// the delivery buttons; a path with m_result.ok also opens the file, if opening is switched on.
void BuildWindow::finish(const QString& text, const QString& deliveredPath)
{
    // The window grows with its final text, so that no path or reason is cut.
    setWholeText(m_text, text);
    m_finished = true;
    m_ok->show();
    m_ok->setFocus();
    if (!deliveredPath.isEmpty()) {
        m_delivery->setPath(deliveredPath);
        m_delivery->show();
        if (m_result.ok && g_opensDocuments) {
            // A file that cannot be opened is still delivered: m_result stays ok and the reason is
            // added below the outcome.
            const OpenOutcome opened = openDeliveredFile(deliveredPath);
            if (!opened.ok)
                setWholeText(m_text, text + QStringLiteral("\n\n") + opened.message);
        }
    }
    // Done last, because hidden buttons take no room in the layout and the text may just have
    // grown.
    adjustSize();
}

// The agent's name is asked for before the input is read. A database error while reading is shown
// to the user and no BuildWindow is created. The Db objects here end with the try block; run opens
// the client database again for itself.
void GenerateProposalWindow(QWidget* parent, const PreviewData& preview, DocumentFormat format)
{
    AskAgentNameBeforeDocument(parent);
    appState().modeText = QStringLiteral("方案书");
    ProposalInput input;
    try {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        // The last argument is false only for the web page. Word and PDF share true, since the PDF
        // is converted from the Word file.
        input = proposalInputFrom(preview, loadedPlan(), client, product, appState().paths.programFolder, programToday(),
                                  format != DocumentFormat::Html);
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleError, kProductTitle, parent);
        return;
    }
    BuildWindow window(parent);
    window.setProposal(std::move(input), format);
    window.exec();
}

// Builds the slide input in two steps: the proposal input of the open plan first, then the slide
// input derived from it.
void GenerateSlideShowWindow(QWidget* parent, const PreviewData& preview, const QString& mode)
{
    if (mode != kSlideTestMode)  // a format tried out is not for the client
        AskAgentNameBeforeDocument(parent);
    appState().modeText = mode;
    SlideShowInput input;
    try {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        const ProposalInput proposal =
            proposalInputFrom(preview, loadedPlan(), client, product, appState().paths.programFolder, programToday());
        input = slideShowInputFrom(proposal, loadedPlan(), client, appState().paths.programFolder,
                                   programNow());
        // Runs after slideShowInputFrom, because it adds the preview's charts to the finished
        // input.
        addSlideCharts(input, preview);
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleError, kProductTitle, parent);
        return;
    }
    BuildWindow window(parent);
    window.setSlides(mode, std::move(input));
    window.exec();
}

// Needs neither the preview nor the product database. The text comes from the caller, so it may
// differ from the stored memo.
void ExportMemoWindow(QWidget* parent, const QString& modeText, const QString& memoText)
{
    AskAgentNameBeforeDocument(parent);
    appState().modeText = modeText;
    ProposalInput input;
    try {
        Db client(appState().databases.client);
        input = memoInputFrom(loadedPlan(), client, appState().paths.programFolder, programToday());
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleError, kProductTitle, parent);
        return;
    }
    BuildWindow window(parent);
    window.setMemo(modeText, memoText, std::move(input));
    window.exec();
}

} // namespace ance
