#include "PreviewWindow.h"

#include "ChartView.h"
#include "app/AppInfo.h"
#include "app/Environment.h"
#include "app/Notices.h"
#include "clients/ui/ClientUi.h"
#include "product/ProductDb.h"
#include "output/ui/BuildWindow.h"
#include "output/ui/FormMenu.h"
#include "output/ui/PageOptionWindow.h"
#include "output/ui/SlideOptionWindow.h"
#include "core/Text.h"
#include "preview/PreviewTexts.h"
#include "tools/ui/FolderWindow.h"
#include "tools/ui/AnnuityWindow.h"
#include "tools/ui/TaxWindow.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ance {
namespace {

const QString kChartsOff = QStringLiteral(" ◆显示图表");
const QString kChartsOn = QStringLiteral(" ◇显示数据");
const QString kTipsOn = QStringLiteral(" ◇关闭提示");
const QString kTipsOff = QStringLiteral(" ◆打开提示");
const QString kMoreTools = QStringLiteral("        更多工具…");
const QStringList kMoreToolEntries = {QStringLiteral("寿险需求分析"), QStringLiteral("个人所得税")};

// Light grey (colour value 12632256) of inactive links.
const QColor kInactiveText(192, 192, 192);

// Twips to pixels (15 twips a pixel).
constexpr int px(int twips) { return twips / 15; }

QFont songti(double points)
{
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(points);
    return font;
}

} // namespace

// ---- PreviewLink ----

PreviewLink::PreviewLink(const QString& caption, QWidget* parent)
    : QLabel(caption, parent)
{
    setObjectName(caption.trimmed());
    setAutoFillBackground(true);
    setContentsMargins(2, 1, 2, 1);
    restyle();
}

void PreviewLink::setActive(bool active)
{
    m_active = active;
    restyle();
}

void PreviewLink::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    restyle();
}

void PreviewLink::restyle()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_highlighted ? QColor(255, 255, 0) : QColor(Qt::white));
    pal.setColor(QPalette::WindowText, m_active ? QColor(0, 0, 128) : kInactiveText);
    setPalette(pal);
    setCursor(m_active ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PreviewLink::click()
{
    if (m_active)
        emit clicked();
}

void PreviewLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    QLabel::mouseReleaseEvent(event);
}

// ---- PreviewWindow ----

PreviewWindow::PreviewWindow(QWidget* parent)
    : SkinnedWindow(parent)
{
    setObjectName(QStringLiteral("formPreview"));
    setMinimizeVisible(true);
    setMaximizeVisible(true);
    resize(px(12000), px(8000));
    applySkin();

    // Options and names flag, plan detail, responsibilities, engine run, post-processing.
    guarded([&] {
        ClientSession& session = uiSession();
        m_data = BuildPreview(session.plan, session.product, configuredCompanyName(), readDisplayOptions());
    });
    setCaption(m_data.planName.isEmpty() ? kProductTitle : kWindowTitle + QStringLiteral("- ") + m_data.planName);

    auto* layout = new QHBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildLeftBar());
    m_pages = new QStackedWidget(body());
    m_pages->setObjectName(QStringLiteral("pages"));
    for (int page = 0; page < kPreviewPageCount; ++page)
        m_pages->addWidget(buildPage(page));
    layout->addWidget(m_pages, 1);
    m_tips = new TipsPanel(body());
    m_tips->setObjectName(QStringLiteral("tipsPanel"));
    layout->addWidget(m_tips);

    fillGrids();
    for (int page = 2; page < kPreviewPageCount; ++page) {
        m_charts[page]->setChart(m_data.benefitTable(page), chartKindOfPage(page), m_data.options);
        if (m_data.benefitTable(page)->yearCount() == 0)
            m_pageLinks[page]->setActive(false);
    }
    toggleTips(); // the link starts as " ◇关闭提示": the tips end up hidden, the pages wide
    showPage(0);
}

QWidget* PreviewWindow::buildLeftBar()
{
    auto* bar = new SkinPanel(body());
    bar->setObjectName(QStringLiteral("leftBar"));
    bar->setFixedWidth(px(2300));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(1);
    auto header = [&](const QString& text) {
        auto* label = new QLabel(text, bar);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        column->addSpacing(4);
        column->addWidget(label);
    };
    auto add = [&](const QString& caption, auto action) {
        auto* link = new PreviewLink(caption, bar);
        connect(link, &PreviewLink::clicked, this, action);
        column->addWidget(link);
        m_links << link;
        return link;
    };

    header(QStringLiteral("方案书预览"));
    for (int page = 0; page < kPreviewPageCount; ++page)
        m_pageLinks << add(pageLinkCaption(page), [this, page] { showPage(page); });
    m_chartsLink = add(kChartsOff, [this] { toggleCharts(); });

    header(QStringLiteral("方案书设置"));
    add(QStringLiteral(" ▼Word页面选项"), [this] { OpenPageOptions(this); });
    add(QStringLiteral(" ▼幻灯片页面选项"), [this] { OpenSlideOptions(this, &m_data); });

    header(QStringLiteral("展业工具…"));
    add(QStringLiteral(" ¤我的展业夹"), [this] {
        const QString folder = appState().databases.folder;
        if (folder.isEmpty() || !QFile::exists(folder))
            ShowMessage(kMissingDatabaseText, 48, {}, this);
        else
            OpenFolderWindow(this);
    });
    add(QStringLiteral(" ¤年金换算"), [this] { OpenAnnuityWindow(this, QStringLiteral("年金")); });
    add(QStringLiteral(" ¤银行存款演示"), [this] { OpenAnnuityWindow(this, QStringLiteral("银行")); });
    m_moreLink = add(kMoreTools, [this] { moreTools(); });
    for (const QString& entry : kMoreToolEntries) {
        PreviewLink* tool = add(QStringLiteral(" ¤") + entry, [this, entry] { FormMenu::runMoreTool(this, entry); });
        tool->hide(); // listed only while the window is maximized
        m_toolLinks << tool;
    }

    header(QStringLiteral("方案书生成…"));
    add(QStringLiteral(" ◎生成Word文件"), [this] {
        appState().modeText = QStringLiteral("方案书");
        GenerateProposalWindow(this, m_data);
    });
    add(QStringLiteral(" ◎生成PDF文件"), [this] {
        appState().modeText = QStringLiteral("方案书");
        GenerateProposalWindow(this, m_data, DocumentFormat::Pdf);
    });
    add(QStringLiteral(" ◎生成网页文件"), [this] {
        appState().modeText = QStringLiteral("方案书");
        GenerateProposalWindow(this, m_data, DocumentFormat::Html);
    });
    add(QStringLiteral(" ◎生成幻灯片文件"), [this] {
        if (appState().databases.slide.isEmpty())
            slideLink();
        else
            GenerateSlideShowWindow(this, m_data, QStringLiteral("幻灯片"));
    });

    header(QStringLiteral("其它"));
    m_tipsLink = add(kTipsOn, [this] { toggleTips(); });
    add(QStringLiteral(" ○关闭预览"), [this] { close(); });
    column->addStretch(1);
    return bar;
}

QWidget* PreviewWindow::buildPage(int page)
{
    auto* panel = new QWidget(m_pages);
    panel->setObjectName(QStringLiteral("page%1").arg(page));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 8, 10, 6);
    auto* title = makeHeading(panel);
    title->setText(page == 0 ? m_data.planName : pageTitle(page));
    column->addWidget(title);
    auto* rule = new QFrame(panel);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    column->addWidget(rule);

    QStringList headers;
    if (page == 0)
        headers = m_data.detail.table.titles();
    else if (page == 1)
        headers = ResponsibilityTable::titles();
    else
        headers = m_data.benefitTable(page)->titles();
    QTableWidget* grid = makeGrid(headers, panel);
    grid->setObjectName(QStringLiteral("grid%1").arg(page));
    grid->installEventFilter(this);
    auto* content = new QStackedWidget(panel);
    content->addWidget(grid);
    ChartView* chart = nullptr;
    if (page >= 2) {
        chart = new ChartView(panel);
        chart->setObjectName(QStringLiteral("chart%1").arg(page));
        content->addWidget(chart);
    }
    column->addWidget(content, 1);

    auto* warning = new QLabel(pageWarning(page), panel);
    warning->setObjectName(QStringLiteral("warning%1").arg(page));
    warning->setWordWrap(true);
    QPalette pal = warning->palette();
    pal.setColor(QPalette::WindowText, QColor(160, 0, 0));
    warning->setPalette(pal);
    column->addWidget(warning);

    m_grids << grid;
    m_charts << chart;
    m_contents << content;
    m_titles << title;
    m_warnings << warning;
    return panel;
}

void PreviewWindow::fillGrids()
{
    // Plan detail: a copy of the plan grid, cell by cell.
    QTableWidget* detail = m_grids[0];
    const PlanDetailTable& d = m_data.detail;
    detail->setRowCount(d.table.yearCount());
    for (int r = 1; r <= d.table.yearCount(); ++r)
        for (int c = 0; c < d.table.columnCount(); ++c) {
            const DetailCellStyle& style = d.styles[r][c];
            setCell(detail, r - 1, c, d.table.cell(r, c), style.align, style.bold, style.colour);
            if (style.background.isValid())
                detail->item(r - 1, c)->setBackground(style.background);
        }

    // Responsibilities, merged in the first two columns.
    QTableWidget* duties = m_grids[1];
    const QVector<ResponsibilityRow>& rows = m_data.responsibilities.rows;
    duties->setRowCount(int(rows.size()));
    duties->setWordWrap(true);
    duties->setFont(songti(10.5));
    for (int r = 0; r < rows.size(); ++r) {
        setCell(duties, r, 0, rows[r].product, Qt::AlignCenter);
        setCell(duties, r, 1, rows[r].category, Qt::AlignCenter);
        setCell(duties, r, 2, rows[r].text, Qt::AlignLeft | Qt::AlignTop);
    }
    for (const CellSpan& span : responsibilitySpans(rows))
        duties->setSpan(span.row, span.column, span.rowSpan, 1);

    for (int page = 2; page < kPreviewPageCount; ++page)
        fillBenefitGrid(m_grids[page], *m_data.benefitTable(page));
}

void PreviewWindow::fillBenefitGrid(QTableWidget* grid, const DisplayTable& table)
{
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // Scenario titles ("累积红利[高]") are long for the column width: a smaller header font.
    QFont header = grid->horizontalHeader()->font();
    header.setPointSizeF(header.pointSizeF() * 0.85);
    grid->horizontalHeader()->setFont(header);
    grid->setRowCount(table.yearCount());
    for (int r = 1; r <= table.yearCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            setCell(grid, r - 1, c, table.cell(r, c), c == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
}

QImage PreviewWindow::chartPicture(int page) const
{
    const ChartView* view = m_charts.value(page);
    return view ? view->picture() : QImage();
}

PreviewLink* PreviewWindow::link(const QString& caption) const
{
    for (PreviewLink* l : m_links)
        if (l->text() == caption || l->text().trimmed() == caption.trimmed())
            return l;
    return nullptr;
}

QString PreviewWindow::tipsText() const
{
    return m_tips->text();
}

bool PreviewWindow::tipsShown() const
{
    return !m_tips->isHidden();
}

void PreviewWindow::showPage(int page)
{
    if (page < 0 || page >= kPreviewPageCount)
        return;
    for (PreviewLink* l : m_links)
        l->setHighlighted(false);
    m_pageLinks[page]->setHighlighted(true);
    m_page = page;
    m_pages->setCurrentIndex(page);
    m_tips->setLines(pageTips(page));
}

void PreviewWindow::toggleCharts()
{
    m_chartsShown = !m_chartsShown;
    m_chartsLink->setText(m_chartsShown ? kChartsOn : kChartsOff);
    for (int page = 2; page < kPreviewPageCount; ++page) {
        m_charts[page]->hideReadout();
        m_contents[page]->setCurrentIndex(m_chartsShown ? 1 : 0);
    }
}

void PreviewWindow::toggleTips()
{
    const bool hide = m_tipsLink->text() == kTipsOn;
    m_tips->setVisible(!hide);
    m_tipsLink->setText(hide ? kTipsOff : kTipsOn);
    m_tips->setLines(pageTips(m_page));
    relayout();
}

void PreviewWindow::relayout()
{
    if (body()->layout())
        body()->layout()->activate();
    for (int page = 0; page < m_pages->count(); ++page)
        if (QWidget* w = m_pages->widget(page); w && w->layout())
            w->layout()->activate();
    for (int page = 0; page < kPreviewPageCount; ++page)
        sizeColumns(page);
    redrawCharts();
}

void PreviewWindow::sizeColumns(int page)
{
    QTableWidget* grid = m_grids.value(page);
    if (!grid)
        return;
    if (page == 0) {
        proportionColumns(grid, {1.5, 1.5, 2, 3.5, 1.5}, 10);
        return;
    }
    if (page == 1) {
        // Fixed product and category columns; the text column takes the rest, and each row
        // is as tall as its word-wrapped text.
        const int textWidth = std::max(80, grid->width() - px(3300));
        grid->setColumnWidth(0, px(1500));
        grid->setColumnWidth(1, px(1500));
        grid->setColumnWidth(2, textWidth);
        const QFontMetrics metrics(songti(10.5));
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QTableWidgetItem* item = grid->item(r, 2);
            const QRect needed = metrics.boundingRect(QRect(0, 0, textWidth - 8, 100000), Qt::TextWordWrap,
                                                      item ? item->text() : QString());
            grid->setRowHeight(r, needed.height() + 8);
        }
        return;
    }
    const int columns = grid->columnCount();
    if (columns < 1)
        return;
    const int available = grid->width() - px(300);
    int r = int(available / (columns - 0.5));
    // The year column is half a column, but never narrower than its title ("保单周年").
    const QTableWidgetItem* title = grid->horizontalHeaderItem(0);
    const int titleWidth = QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(title ? title->text() : QString()) + 14;
    const int first = std::max(r / 2, titleWidth);
    if (columns > 1 && first > r / 2)
        r = std::max(20, (available - first) / (columns - 1));
    grid->setColumnWidth(0, first);
    for (int c = 1; c < columns; ++c)
        grid->setColumnWidth(c, r);
}

void PreviewWindow::redrawCharts()
{
    for (int page = 2; page < kPreviewPageCount; ++page)
        m_charts[page]->redraw();
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    SkinnedWindow::resizeEvent(event);
    relayout();
}

void PreviewWindow::setMaximizedLayout(bool maximized)
{
    if (maximized == m_maximized)
        return;
    m_maximized = maximized;
    if (maximized) {
        m_normalGeometry = geometry();
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen->availableGeometry();
        setGeometry(area.left(), area.top(), area.width(), area.height() - px(500));
    } else {
        setGeometry(m_normalGeometry);
    }
    m_moreLink->setVisible(!maximized);
    for (PreviewLink* tool : m_toolLinks)
        tool->setVisible(maximized);
    relayout();
    update(0, 0, width(), kTitleHeight);
}

void PreviewWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The title bar (outside the window icon) maximizes and restores.
    if (event->button() == Qt::LeftButton && pos.y() < kTitleHeight && pos.x() > 30 && pos.x() < width() - 60) {
        setMaximizedLayout(!m_maximized);
        return;
    }
    SkinnedWindow::mouseDoubleClickEvent(event);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        sizeColumns(int(m_grids.indexOf(static_cast<QTableWidget*>(watched))));
    return SkinnedWindow::eventFilter(watched, event);
}

void PreviewWindow::notAvailable()
{
    ShowMessage(kNotYetText, 64, {}, this);
}

void PreviewWindow::slideLink()
{
    // Without the slide database the module is announced as coming.
    ShowMessage(slidesComingText(), 48, {}, this);
}

void PreviewWindow::moreTools()
{
    QMenu* menu = FormMenu::moreToolsMenu(this);
    menu->exec(m_moreLink->mapToGlobal(QPoint(0, m_moreLink->height())));
    menu->deleteLater();
}

void openPreview(QWidget* parent)
{
    PreviewWindow window(parent);
    // A product the engine had to leave out would otherwise be missing without a word.
    const QStringList& problems = window.data().engineProblems;
    if (!problems.isEmpty())
        QTimer::singleShot(0, &window, [&] { ShowMessage(problems.join(kLineBreak), 48, {}, &window); });
    window.exec();
}

} // namespace ance
