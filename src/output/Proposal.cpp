/*
 * Writes the Word documents handed to a client: the full proposal, a single memo, an annuity or
 * bank-deposit illustration, and documents whose body a caller supplies. One writer object types
 * the sections one after another through a shared cursor, so each section starts with the font and
 * alignment the one before it left and sets what it needs itself. Page options decide which
 * sections appear; tables are sized beforehand by a width estimate that needs no font metrics.
 * Pictures that float are placed after their anchor paragraph exists, which is why photo and cover
 * picture follow their pages. Around the writer, the build functions add a database transaction
 * and trim the end, and the generate functions add progress messages, saving and a result that
 * tells success or failure.
 */
#include "Proposal.h"

#include "Docx.h"
#include "Memos.h"
#include "OutputWriter.h"
#include "ProposalTexts.h"
#include "app/AppInfo.h"
#include "app/Environment.h"
#include "app/Profile.h"
#include "app/Statistics.h"
#include "core/Rounding.h"
#include "core/Sqlite.h"
#include "core/Text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

namespace ance {
namespace {

using docx::Align;
using docx::Cursor;
using docx::TableLook;

// Body text and headings are set in the first face, the footer and the closing notices of pages in
// the second.
const QString kKai = QStringLiteral("楷体_GB2312");
const QString kHei = QStringLiteral("黑体");

// Tables span the text width; their font goes down to this size before a number or a name
// would break.
constexpr double kTableWidthPt = 450;
// Still allowed itself: fitColumns goes down in half points, so 10 passes 8 and may stop at 7.5,
// but never tries 7.
constexpr double kSmallestTableFontPt = 7.5;

// One kind of benefit table. The page key decides whether the table page is written, the chart
// element whether its chart is; the two are switched separately. The texts are UTF-8 bytes and go
// through u() before use.
struct BenefitPage {
    int pageKey;
    const char* progress;
    const char* title;
    const char* notice;
    const char* chartElement;
};

// The position here is the benefit kind: run() and charts() use the same index for this array, for
// the input's benefit grids and for its charts. Reordering the entries alone would put titles and
// notices over the wrong tables.
const BenefitPage kBenefitPages[kBenefitKinds] = {
    {page::basic, "输出保险基本利益演示表...", "保险基本利益演示表", "重要申明：以上保障为“最高”身故保障，具体赔付方式以保险合同为准。",
     "基本利益图"},
    {page::dividend, "输出分红保险利益演示表...", "分红保险利益演示表",
     "重要申明：该演示利益纯粹是描述性的，不可理解为对未来的预期，实际分红收益可能为零。", "分红利益图"},
    {page::universal, "输出万能保险利益演示表...", "万能保险利益演示表", "重要申明：该演示利益纯粹是描述性的，不可理解为对未来的预期。",
     "万能利益图"},
    {page::unitLinked, "输出投资连接保险利益演示表...", "投资连接保险利益演示表",
     "重要申明：该演示利益纯粹是描述性的，不可理解为对未来的预期，实际投资收益可能出现负值。", "投连利益图"},
    {page::simple, "输出方案利益简约演示表...", "方案利益简约演示表", "重要申明：该演示利益纯粹是描述性的，不可理解为对未来的预期。",
     "简约利益图"},
};

// Turns the narrow literals of the table above into QString.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Gives the name, a space and the form of address for the first member; cover, letter and memo
// document share it so that they address the client alike.
QString salutation(const ProposalInput& input)
{
    return input.member1Name + QStringLiteral(" ") + (input.member1Male ? QStringLiteral("先生") : QStringLiteral("女士"));
}

// Touches size, weight and underline only. Name, colour and italic carry over from earlier text,
// so a section that changes those has to set them back itself.
void setFont(Cursor& cursor, double sizePt, bool bold, bool underline)
{
    cursor.font.sizePt = sizePt;
    cursor.font.bold = bold;
    cursor.font.underline = underline;
}

// Types `text` into a table cell with the cursor's font, bold as asked, aligned.
void fillCell(docx::Document& document, docx::Cell& cell, const docx::Font& font, const QString& text, Align align, bool bold)
{
    // A cursor of its own writes into the cell, so the caller's cursor keeps its place in the body
    // and its font.
    Cursor cursor(document, cell.content);
    cursor.font = font;
    cursor.font.bold = bold;
    cursor.font.italic = false;
    cursor.setAlign(align);
    // In Word an empty paragraph takes its height from its mark; giving the mark the cell font
    // keeps a blank cell as low as its neighbours.
    cursor.currentParagraph().markFont = cursor.font;
    cursor.type(text);
}

// The agent's photo at the right of the agent page, at most 120 × 160 points in its own
// proportions, the text wrapping beside it rather than running under it.
docx::FloatingPicture photoPlacement(const QImage& photo)
{
    // A picture of 600 × 400 has the ratio 0.67 and becomes 120 × 80 points; one of 300 × 600 has
    // the ratio 2, above 1.33, and becomes 80 × 160. Without a width or height the full box stays,
    // which also avoids dividing by zero.
    docx::FloatingPicture placement;
    placement.widthPt = 120;
    placement.heightPt = 160;
    if (photo.width() > 0 && photo.height() > 0) {
        const double ratio = double(photo.height()) / photo.width();
        if (ratio > 160.0 / 120.0)
            placement.widthPt = 160 / ratio;
        else
            placement.heightPt = 120 * ratio;
    }
    // Keeps the right edge at 420 points whatever the width: 80 points wide starts at 340, 120
    // points wide at 300.
    placement.leftPt = 420 - placement.widthPt;
    placement.behindText = false;
    placement.wrapAround = true;
    return placement;
}

// Table styling follows the same colour switch that decides about charts, pictures and red text.
TableLook lookFor(const ProposalOptions& options)
{
    return options.settings.color ? TableLook::List1 : TableLook::Plain;
}

// A table copied from a grid: title row centred and bold, data rows aligned by `alignOf`.
template <typename AlignOf>
docx::Table& gridTable(docx::Document& document, Cursor& cursor, const TextGrid& grid, const QVector<int>& rows,
                       const std::vector<double>& widths, TableLook look, AlignOf alignOf)
{
    // `rows` holds row numbers of the grid, and its first entry becomes the repeated header. The
    // loop tests the position in the table, while `alignOf` receives the grid's row number; the
    // two differ when rows were left out. `widths` needs one entry for each column wanted.
    docx::Table& table = cursor.table(int(rows.size()), widths, look);
    table.headerRows = 1;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const QString text = grid.cell(rows[r], c);
            if (r == 0)
                fillCell(document, table.cell(r, c), cursor.font, text, Align::Center, true);
            else
                fillCell(document, table.cell(r, c), cursor.font, text, alignOf(rows[r], c, text), cursor.font.bold);
        }
    }
    // Handed back so that a caller can restyle cells already filled, as the plan total does.
    return table;
}

// Includes row 0, the titles, since gridTable and fitColumns both expect it in the list.
QVector<int> allRows(const TextGrid& grid)
{
    QVector<int> rows;
    for (int r = 0; r < grid.rowCount(); ++r)
        rows.append(r);
    return rows;
}

// A page break closing the last page would leave the client an empty page at the end.
void endWithoutEmptyPage(docx::Document& document)
{
    docx::Story& body = document.body();
    // Works from the end backwards and stops at a table, at a paragraph with text, or at the last
    // block left. With text, an empty paragraph that breaks the page and another empty one at the
    // end, both empty ones go and the text paragraph becomes the last.
    while (body.size() > 1) {
        const auto* last = std::get_if<docx::Paragraph>(&body.back());
        if (!last || !last->runs.empty())
            break;
        if (!last->pageBreakBefore) {
            // An empty closing paragraph stays (a table must be followed by one) unless it
            // only follows a break.
            const auto* before = std::get_if<docx::Paragraph>(&body[body.size() - 2]);
            if (!before || !before->runs.empty() || !before->pageBreakBefore)
                break;
        }
        body.pop_back();
    }
    // The loop never removes the only block. If that is an empty paragraph with a page break, the
    // break alone would still make a second page, so it is cleared.
    if (auto* last = std::get_if<docx::Paragraph>(&body.back()); last && last->runs.empty())
        last->pageBreakBefore = false;
}

// Writes one document and is then done: run(), annuity() and tool() are alternative entry points,
// each called once on a fresh object. They write header and footer first, then add to the body in
// reading order.
class ProposalWriter {
public:
    // The page options are read from the client database here, for the style chosen in the
    // settings. The build functions create the writer inside their transaction, so this read
    // belongs to it as well.
    ProposalWriter(docx::Document& document, Db& clientDb, const ProposalInput& input, const ProposalOptions& options)
        : m_document(document), m_db(clientDb), m_input(input), m_options(options),
          m_values(LoadPageOptionValues(clientDb, options.settings.style)), m_cursor(document, document.body())
    {
        m_cursor.font.name = kKai;
    }

    // The two flags record which pages were really written, because the floating pictures at the
    // end need those pages to hang on.
    void run()
    {
        step(QStringLiteral("制作页眉与页脚..."));
        headerAndFooter();
        bool coverMade = false;
        bool agentMade = false;
        if (m_values.page(page::cover)) {
            step(QStringLiteral("生成方案书封面..."));
            cover();
            coverMade = true;
        }
        if (m_values.page(page::company)) {
            step(QStringLiteral("制作公司页，输出公司简介..."));
            companyPage();
        }
        if (m_values.page(page::agent)) {
            step(QStringLiteral("制作代理人页，输出代理人简介..."));
            agentPage();
            agentMade = true;
        }
        if (m_values.page(page::letter)) {
            step(QStringLiteral("输出《致客户的信》..."));
            letter();
        }
        if (m_values.page(page::clientData)) {
            step(QStringLiteral("输出客户资料及方案明细表..."));
            clientData();
        }
        if (m_values.page(page::responsibilities)) {
            step(QStringLiteral("输出本方案的保险责任表..."));
            responsibilities();
        }
        for (int kind = 0; kind < kBenefitKinds; ++kind) {
            const BenefitPage& page = kBenefitPages[kind];
            // A kind without data rows is skipped even when its page is switched on, so no page
            // appears with a title row alone.
            if (m_values.page(page.pageKey) && m_input.benefits[size_t(kind)].dataRowCount() >= 1) {
                step(u(page.progress));
                benefitPage(page, m_input.benefits[size_t(kind)]);
            }
        }
        // The closing notes hang on the charts option too. Without colour charts() adds nothing,
        // but the notes are still written.
        if (m_values.page(page::charts)) {
            step(QStringLiteral("输出方案演示图表..."));
            charts();
            step(QStringLiteral("制作底页，输出方案书重要申明..."));
            finalNotes();
        }
        if (agentMade && m_values.element(QStringLiteral("照片"))) {
            step(QStringLiteral("输出用户照片..."));
            photo();
        }
        // The picture hangs on the first paragraph of the document, so without a cover it would
        // land on whatever page comes first.
        if (coverMade && m_values.element(QStringLiteral("封面图案"))) {
            step(QStringLiteral("绘制封面背景图案..."));
            coverPicture();
        }
    }

    // The annuity or bank-deposit illustration. The header leaves out the plan number: the
    // document belongs to no plan.
    void annuity(const AnnuityDocumentInput& annuity)
    {
        // Has to come before headerAndFooter(), which reads this switch. It changes only this
        // writer's own copy of the options.
        m_values.elements.insert(QStringLiteral("编号"), false);
        headerAndFooter();
        if (m_values.page(page::agent)) {
            step(QStringLiteral("制作代理人页，输出代理人简介..."));
            agentPage();
            if (m_values.element(QStringLiteral("照片")))
                photo();
        }
        step(QStringLiteral("输出年金利益演示表..."));
        m_cursor.font.name = kKai;
        pageTitle(annuityDocumentTitle(annuity.bank));
        setFont(m_cursor, 12, false, false);
        m_cursor.setAlign(Align::Left);
        for (const QString& line : annuity.inputLines) {
            m_cursor.type(line);
            m_cursor.lineBreak();
        }
        // The table's alignment must not reach back to the input lines.
        m_cursor.paragraph();
        setFont(m_cursor, 10, false, false);
        m_cursor.setAlign(Align::Right);
        const TextGrid& grid = annuity.grid;
        // The same row list goes to the measuring and to the table, so a long figure in a year
        // that is not printed cannot shrink the font.
        const QVector<int> shown = benefitRowsShown(grid.dataRowCount());
        const ColumnFit fit = fitColumns(grid, shown, kTableWidthPt, 10, kSmallestTableFontPt);
        m_cursor.font.sizePt = fit.fontPt;
        gridTable(m_document, m_cursor, grid, shown, fit.widthsPt, lookFor(m_options),
                  [](int, int, const QString&) { return Align::Right; });
        m_cursor.setAlign(Align::Justify);
        if (m_options.settings.color && !annuity.chart.isNull()) {
            m_cursor.paragraph();
            m_cursor.inlinePicture(annuity.chart, 450);
        }
        m_cursor.font.name = kKai;
        setFont(m_cursor, 10, true, false);
        m_cursor.paragraph();
        m_cursor.font.colorIndex = docx::kColorAuto;
        m_cursor.paragraph();
        m_cursor.type(annuity.bank ? bankInterestTaxNotice(annuity.interestTaxPercent)
                                   : QStringLiteral("重要申明：并不是所有险种都可以使用本年金条款，具体条件请参阅正式保险合同。"));
    }

    // A tool's document: header, the agent page as the page options say, title, body, notes.
    void tool(const QString& title, const DocumentBody& body)
    {
        m_values.elements.insert(QStringLiteral("编号"), false);
        headerAndFooter();
        if (m_values.page(page::agent)) {
            step(QStringLiteral("制作代理人页，输出代理人简介..."));
            agentPage();
            if (m_values.element(QStringLiteral("照片")))
                photo();
        }
        step(QStringLiteral("输出") + title + QStringLiteral("..."));
        m_cursor.font.name = kKai;
        m_cursor.setAlign(Align::Left);
        pageTitle(title);
        setFont(m_cursor, 12, false, false);
        // The callback may leave any font, colour or alignment behind, so name, size, weight,
        // alignment and colour are all set again after it. It runs while the transaction on the
        // client database is open.
        body(m_document, m_cursor);
        m_cursor.font.name = kKai;
        setFont(m_cursor, 10, true, false);
        m_cursor.setAlign(Align::Justify);
        m_cursor.font.colorIndex = docx::kColorAuto;
    }

private:
    // Progress reporting is optional; without a callback the text is dropped.
    void step(const QString& text)
    {
        if (m_options.progress)
            m_options.progress(text);
    }

    // Fetches the memo of this kind that the page option's text names and leaves its title in
    // m_memoTitle for the caller to read afterwards.
    QString memo(int kind, const QString& element)
    {
        const auto chosen = TakeMemo(m_db, kind, m_values.text(element));
        // A memo that cannot be found ends the whole document: the exception passes through the
        // build function before its commit and becomes the error text in the generate function.
        // The text travels as UTF-8, which reasonOf() turns back.
        if (!chosen)
            throw std::runtime_error(QStringLiteral("数据库中没有%1。").arg(memoKindName(kind)).toStdString());
        m_memoTitle = chosen->title;
        return chosen->text;
    }

    void headerAndFooter()
    {
        // Header and footer have cursors of their own, so writing them leaves the body cursor
        // untouched at the start of the document.
        Cursor header(m_document, m_document.header());
        header.font.name = kKai;
        header.font.sizePt = 9;
        header.font.bold = true;
        header.setAlign(Align::Right);
        QString text = m_values.element(QStringLiteral("头衔")) ? m_values.text(QStringLiteral("头衔")) : QString();
        if (!text.isEmpty())
            text += QStringLiteral("：");
        text += m_input.agentName;
        if (m_values.element(QStringLiteral("联系方式"))) {
            // The option's text names one agent field. The stored labels end in a full-width
            // colon, so it is added before comparing: the option 电话 matches the field labelled
            // 电话：, and its value follows the name in brackets.
            const QString label = m_values.text(QStringLiteral("联系方式")) + QStringLiteral("：");
            for (const auto& [fieldLabel, value] : m_input.agentFields)
                if (fieldLabel == label && !value.isEmpty())  // an empty field adds no empty brackets
                    text += QStringLiteral("（") + value + QStringLiteral("）");
        }
        if (m_values.element(QStringLiteral("生成时间")))
            text += QStringLiteral("\n制作日期：") + formatDateCn(m_input.today);
        // A plan number may be negative; it is printed without its sign, so -12 reads 12.
        if (m_values.element(QStringLiteral("编号")))
            text += QStringLiteral("\n方案书编号：") + QString::number(std::llabs(m_input.planId));
        header.type(text);

        Cursor footer(m_document, m_document.footer());
        footer.font.name = kHei;
        footer.font.sizePt = 9;
        footer.font.bold = true;
        footer.setAlign(Align::Center);
        footer.type(QStringLiteral("重要申明：本计划书所载资料仅供客户理解保险条款所用，各项保险内容均以正式保险合同为准！"));
    }

    // Its first paragraph is the first of the document, the one coverPicture() later uses as
    // anchor. The blank paragraphs are written whether or not the title is shown, so the client's
    // name keeps its height on the page.
    void cover()
    {
        m_cursor.font.name = kKai;
        setFont(m_cursor, 38, true, true);
        m_cursor.setAlign(Align::Center);
        m_cursor.paragraphs(4);
        if (m_values.element(QStringLiteral("标题")))
            m_cursor.type(m_values.text(QStringLiteral("标题")));
        m_cursor.paragraphs(4);
        m_cursor.font.sizePt = 24;
        m_cursor.type(QStringLiteral("敬呈： ") + salutation(m_input));
        m_cursor.paragraph();
        // The large underlined font and the centring are put back before the page break, so that
        // the next page does not inherit them.
        setFont(m_cursor, 12, false, false);
        m_cursor.setAlign(Align::Left);
        m_cursor.pageBreak();
    }

    // Takes face and alignment from the cursor and leaves it on a new paragraph in 16 point bold
    // underlined, so callers set their own font next.
    void pageTitle(const QString& title)
    {
        setFont(m_cursor, 16, true, true);
        m_cursor.type(title);
        // Marks the paragraph the cursor is in, so it has to come before the new paragraph is
        // started; otherwise the title could be left alone at the foot of a page.
        m_cursor.keepWithNext();
        m_cursor.paragraph();
    }

    // Lines that stay on one page together (closing notes): none is left alone at the foot of a
    // page or carried alone onto the next.
    void typeKeptTogether(const QString& text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            m_cursor.type(lines[i]);
            // The last line is not tied to what follows. The four lines of the closing notes get
            // three ties, which hold them together without pulling the next paragraph along.
            if (i + 1 < lines.size()) {
                m_cursor.keepWithNext();
                m_cursor.paragraph();
            }
        }
    }

    void companyPage()
    {
        const QString pageName = QStringLiteral("公司简介");
        pageTitle(pageName);
        setFont(m_cursor, 12, true, false);
        m_cursor.setAlign(Align::Right);
        for (const QString& line : companyContactLines(m_input.companyFields)) {
            m_cursor.type(line);
            m_cursor.paragraph();
        }
        m_cursor.setAlign(Align::Justify);
        m_cursor.font.bold = false;
        // Has to run before the title test below, because the call is what fills m_memoTitle.
        const QString text = memo(kMemoCompany, pageName);
        // A memo titled like the page would repeat the page title.
        if (m_memoTitle.trimmed() != pageName) {
            setFont(m_cursor, 14, true, true);
            m_cursor.type(m_memoTitle);
            m_cursor.paragraph();
        }
        setFont(m_cursor, 12, false, false);
        m_cursor.type(text);
        m_cursor.pageBreak();
    }

    void agentFieldLines()
    {
        // The labels bring their own colon, so label and value are simply joined. An empty value
        // drops its whole line rather than leave a bare label.
        for (const auto& [label, value] : m_input.agentFields) {
            if (value.isEmpty())
                continue;
            m_cursor.type(label + value);
            m_cursor.paragraph();
        }
    }

    void agentPage()
    {
        setFont(m_cursor, 16, true, true);
        // photo() looks this name up to find its anchor, so both places must use the same text.
        // The mark sits on the title line, which puts the photo at the top of the page beside the
        // contact lines.
        m_cursor.bookmark(QStringLiteral("代理人"));
        m_cursor.type(QStringLiteral("代理人简介"));
        m_cursor.paragraph();
        setFont(m_cursor, 12, true, false);
        agentFieldLines();
        const QString text = memo(kMemoAgent, QStringLiteral("用户简介"));
        setFont(m_cursor, 12, false, false);
        m_cursor.type(text);
        m_cursor.pageBreak();
    }

    // An empty title also drops the colon, leaving the name alone. Bold stays on at the end and
    // the caller turns it off; the alignment is put back here.
    void signature(const QString& title)
    {
        m_cursor.font.bold = true;
        m_cursor.setAlign(Align::Right);
        m_cursor.type((title.isEmpty() ? QString() : title + QStringLiteral("：")) + m_input.agentName);
        m_cursor.paragraph();
        m_cursor.type(formatDateCn(m_input.today));
        m_cursor.paragraph();
        m_cursor.setAlign(Align::Justify);
    }

    void letter()
    {
        pageTitle(QStringLiteral("致客户的信"));
        setFont(m_cursor, 14, true, false);
        m_cursor.type(QStringLiteral("尊敬的 ") + salutation(m_input) + QStringLiteral("：您好！"));
        m_cursor.paragraph();
        // The page has just typed its own greeting, so one at the head of the memo is taken off to
        // avoid greeting the client twice.
        const QString text = letterBody(memo(kMemoLetter, QStringLiteral("致客户信")));
        setFont(m_cursor, 12, false, false);
        m_cursor.type(text);
        m_cursor.paragraphs(3);
        // The signature shows the agent's title even when the header leaves it out.
        signature(m_values.text(QStringLiteral("头衔")));
        m_cursor.font.bold = false;
        m_cursor.pageBreak();
    }

    // Closes a page: the text in the second face, then the body face again, then the page break.
    // The cursor stays at 12 point, plain.
    void notice(const QString& text)
    {
        m_cursor.font.name = kHei;
        setFont(m_cursor, 12, false, false);
        m_cursor.type(text);
        m_cursor.font.name = kKai;
        m_cursor.pageBreak();
    }

    void clientData()
    {
        m_cursor.font.name = kKai;
        pageTitle(QStringLiteral("客户资料："));
        setFont(m_cursor, 12, false, false);
        const ColumnFit members = fitColumns(m_input.memberGrid, allRows(m_input.memberGrid), kTableWidthPt, 12, kSmallestTableFontPt);
        m_cursor.font.sizePt = members.fontPt;
        gridTable(m_document, m_cursor, m_input.memberGrid, allRows(m_input.memberGrid), members.widthsPt,
                  lookFor(m_options), [](int, int, const QString&) { return Align::Left; });
        m_cursor.paragraph();
        pageTitle(QStringLiteral("方案明细："));
        setFont(m_cursor, 12, false, false);
        const TextGrid& plan = m_input.planDetail;
        // The last row of the plan grid is taken as the total. The number is -1 for an empty grid
        // and 0 for one with titles only; the test below leaves both alone.
        const int totalRow = plan.rowCount() - 1;
        const ColumnFit fit = fitColumns(plan, allRows(plan), kTableWidthPt, 12, kSmallestTableFontPt);
        m_cursor.font.sizePt = fit.fontPt;
        docx::Table& table = gridTable(m_document, m_cursor, plan, allRows(plan), fit.widthsPt, lookFor(m_options),
                                       [](int, int column, const QString& text) {
                                           // Column 4 goes to the right, and so does a cell of
                                           // column 3 that holds a full-width colon; other cells
                                           // start at the left.
                                           if (column == 4 || (column == 3 && text.contains(QStringLiteral("："))))
                                               return Align::Right;
                                           return Align::Left;
                                       });
        if (totalRow >= 1) {
            // The plan total: bold, and red in colour mode as the main window shows it.
            for (int c = 0; c < table.columnCount(); ++c) {
                auto& story = table.cell(totalRow, c).content;
                // The cells are already typed, so their runs are changed afterwards. Grid row and
                // table row are the same number here because allRows() left none out.
                for (auto& block : story)
                    if (auto* paragraph = std::get_if<docx::Paragraph>(&block)) {
                        for (auto& run : paragraph->runs) {
                            run.font.bold = true;
                            if (m_options.settings.color)
                                run.font.colorIndex = docx::kColorRed;
                        }
                        paragraph->markFont.bold = true;
                    }
            }
        }
        m_cursor.paragraph();
        notice(QStringLiteral("重要申明：总保费只是首年的数据，且并未涉及加费等特殊情况。"));
    }

    void responsibilities()
    {
        pageTitle(QStringLiteral("保险责任"));
        setFont(m_cursor, 12, false, false);
        const TextGrid& grid = m_input.responsibility;
        // One row more than the grid, for titles repeated at the foot. Three products give a grid
        // of 4 rows and a table of 5: titles in row 0, products in 1 to 3, titles again in 4. An
        // empty grid gives the two title rows alone.
        const int rows = std::max(1, grid.rowCount()) + 1;
        QStringList names;
        for (int r = 1; r < grid.rowCount(); ++r)
            names << grid.cell(r, 0);
        const ColumnFit fit = responsibilityColumns(names, kTableWidthPt, 12);
        m_cursor.font.sizePt = fit.fontPt;
        docx::Table& table = m_cursor.table(rows, fit.widthsPt, lookFor(m_options));
        table.headerRows = 1;
        table.rowsMayBreak = false;  // a product's responsibilities stay on one page
        const QString titleLeft = QStringLiteral("险种名称");
        const QString titleRight = QStringLiteral("保险责任") + QStringLiteral("/") + QStringLiteral("保险责任简要描述");
        for (int r : {0, rows - 1}) {
            fillCell(m_document, table.cell(r, 0), m_cursor.font, titleLeft, Align::Center, true);
            fillCell(m_document, table.cell(r, 1), m_cursor.font, titleRight, Align::Center, true);
        }
        for (int r = 1; r < rows - 1; ++r) {
            fillCell(m_document, table.cell(r, 0), m_cursor.font, grid.cell(r, 0), Align::Left, true);
            // The second column holds two paragraphs, grid column 1 in bold and grid column 2
            // plain below it, which fillCell() cannot do with its single font.
            Cursor cell(m_document, table.cell(r, 1).content);
            cell.font = m_cursor.font;
            cell.font.bold = true;
            cell.type(grid.cell(r, 1));
            cell.paragraph();
            cell.font.bold = false;
            cell.type(grid.cell(r, 2));
        }
        m_cursor.paragraph();
        notice(QStringLiteral("重要申明：以上描述仅供参考，完整、正式保险责任请查阅相关保险合同。"));
    }

    void benefitPage(const BenefitPage& page, const TextGrid& grid)
    {
        m_cursor.font.name = kKai;
        pageTitle(u(page.title));
        setFont(m_cursor, 10, false, false);
        m_cursor.setAlign(Align::Right);
        const QVector<int> shown = benefitRowsShown(grid.dataRowCount());
        // Starts at 10 points where the client tables start at 12.
        const ColumnFit fit = fitColumns(grid, shown, kTableWidthPt, 10, kSmallestTableFontPt);
        m_cursor.font.sizePt = fit.fontPt;
        gridTable(m_document, m_cursor, grid, shown, fit.widthsPt, lookFor(m_options),
                  [](int, int, const QString&) { return Align::Right; });
        m_cursor.setAlign(Align::Justify);
        m_cursor.paragraph();
        notice(u(page.notice));
    }

    void charts()
    {
        if (!m_options.settings.color)
            return;
        m_cursor.paragraph();
        // A chart needs at least two data rows, though its table page is written from one on, as a
        // single year gives no course to draw.
        for (int kind = 0; kind < kBenefitKinds; ++kind) {
            if (!m_values.element(u(kBenefitPages[kind].chartElement)) || m_input.benefits[size_t(kind)].dataRowCount() < 2)
                continue;
            // A new paragraph is started only after a picture that was placed, so a chart that
            // could not be placed leaves no gap.
            if (m_cursor.inlinePicture(m_input.charts[size_t(kind)], 450))
                m_cursor.paragraph();
        }
    }

    void finalNotes()
    {
        m_cursor.font.name = kKai;
        setFont(m_cursor, 10, true, false);
        m_cursor.paragraph();
        // Red only in colour mode, and set back to automatic after the notes, because setFont()
        // does not touch the colour.
        m_cursor.font.colorIndex = m_options.settings.color ? docx::kColorRed : docx::kColorAuto;
        typeKeptTogether(QStringLiteral(
            "重要申明：\n"
            "* 本方案书所载资料仅供客户理解保险条款所用，各项保险内容均以正式保险合同为准！\n"
            "* 本方案书所列各项险种的保障责任的“除外责任”请参见对应保险条款的“责任免除”。\n"
            "* 本方案书所涉及到的红利、累积红利、万能账户及投连帐户的数据都是预期值，仅为理解条款所用，不可当作对将来收益的预期或保证。"));
        m_cursor.paragraph();
        m_cursor.font.colorIndex = docx::kColorAuto;
    }

    void photo()
    {
        if (!m_options.settings.color || m_input.agentPhoto.isNull())
            return;
        // Finds the title line that agentPage() marked; without that page there is no anchor and
        // nothing is placed.
        docx::Paragraph* anchor = m_document.bookmarkParagraph(QStringLiteral("代理人"));
        if (!anchor)
            return;
        m_document.floatPicture(*anchor, m_input.agentPhoto, photoPlacement(m_input.agentPhoto));
    }

    void coverPicture()
    {
        if (!m_options.settings.color)
            return;
        const QString path = coverPicturePath(m_options.programFolder, m_values.text(QStringLiteral("封面图案")));
        if (path.isEmpty() || !QFileInfo::exists(path))
            return;  // no picture; no message
        // The picture fills this box whatever its own proportions, unlike the photo, which keeps
        // them.
        docx::FloatingPicture placement;
        placement.widthPt = 430;
        placement.heightPt = 600;
        // A JPEG or PNG goes in as it is: no re-encoding of a large photograph.
        const DocumentPictureFile file = readDocumentPictureFile(path);
        int media = m_document.addMediaBytes(file.bytes, file.format, file.pixels);
        // Zero means the file's own bytes were not taken, for example because it is neither JPEG
        // nor PNG. It is then decoded and added as an image; if that fails too, the cover stays
        // without a picture.
        if (!media) {
            const QImage picture = readDocumentPicture(path);
            if (picture.isNull())
                return;
            media = m_document.addMedia(picture);
        }
        m_document.floatMedia(m_document.firstParagraph(), media, placement);
    }

    // Document, database, input and options are borrowed and must outlive the writer; the build
    // functions keep it as a temporary within one call.
    docx::Document& m_document;
    Db& m_db;
    const ProposalInput& m_input;
    const ProposalOptions& m_options;
    // A copy of its own, so switching off the plan number for one document does not reach others.
    PageOptionValues m_values;
    Cursor m_cursor;
    // Title of the memo taken last; the next call of memo() overwrites it.
    QString m_memoTitle;
};

// A database error carries its text in message(), so it is asked for that first; other exceptions
// give what(), read as UTF-8.
QString reasonOf(const std::exception& error)
{
    if (const auto* db = dynamic_cast<const DbError*>(&error))
        return db->message();
    return QString::fromStdString(error.what());
}

} // namespace

// Row 0 holds the titles, and a row's number serves as its year. With 32 years the result is 0, 1
// to 20, 25 and 30; with none it is row 0 alone.
QVector<int> benefitRowsShown(int yearRows)
{
    QVector<int> rows{0};
    for (int year = 1; year <= yearRows; ++year)
        if (year <= 20 || year % 5 == 0)
            rows.append(year);
    return rows;
}

namespace {

// A character set a full em wide in the Chinese fonts: CJK ideographs and signs, kana,
// Hangul, full-width forms.
bool fullWidth(char32_t c)
{
    // Dash, ellipsis and multiplication sign are listed singly because they lie outside the CJK
    // blocks, yet Chinese fonts draw them a full em wide.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000 || c == 0x2014 || c == 0x2026 || c == 0x00D7;
}

// Room a cell needs beside its text: the gap between columns, the borders and a little air.
constexpr double kCellPaddingPt = 7;

} // namespace

// Estimates the width of a text set on one line, without asking a font. The line's table decisions
// rest on it, so it leans to the wide side.
double lineWidthPt(const QString& text, double sizePt, bool bold)
{
    // Measured for the widest face a reader may substitute: a reader without the Chinese fonts'
    // Latin digits sets them in a sans face whose digits are 0.64 em (0.70 em bold) wide.
    double ems = 0;
    // Counted by code point: a rare ideograph stored as two QChars counts as one em, not two
    // characters.
    for (const char32_t c : text.toUcs4())
        ems += fullWidth(c) ? 1.0 : 0.64;
    // Two ideographs and two digits are 2 + 2 × 0.64 = 3.28 em; at 10 points that is 32.8 points,
    // and 36.1 in bold.
    return ems * sizePt * (bold ? 1.1 : 1.0);
}

ColumnFit responsibilityColumns(const QStringList& productNames, double totalPt, double fontPt)
{
    // The names as wide as the longest needs on one line, between 60 points and a third of the
    // table: a long name wraps rather than squeeze the responsibilities.
    double names = 60;
    for (const QString& name : productNames)
        names = std::max(names, lineWidthPt(name, fontPt, true) + kCellPaddingPt);
    // Applied last, so the cap also wins over the minimum of 60. At 450 points and 12 point type,
    // a name of six ideographs needs 6 × 13.2 + 7 = 86.2 points; from eleven on the column stays
    // at 150 and the name wraps.
    names = std::min(names, totalPt / 3);
    return ColumnFit{{names, totalPt - names}, fontPt};
}

// Finds the largest font, in half-point steps from `fontPt`, at which every data cell fits on one
// line, then shares out the width left. A `flexColumn` within range may wrap and takes the rest;
// one outside the range means there is none. For a grid with columns the widths add up to
// `totalPt`.
ColumnFit fitColumns(const TextGrid& grid, const QVector<int>& rows, double totalPt, double fontPt, double minFontPt, int flexColumn)
{
    ColumnFit fit;
    const int columns = grid.columnCount();
    if (columns == 0)
        return fit;
    std::vector<double> need;
    double size = fontPt;
    auto sum = [](const std::vector<double>& widths) { return std::accumulate(widths.begin(), widths.end(), 0.0); };
    for (;;) {
        // Data cells are measured bold: a total row or a first column may be set bold.
        need.assign(size_t(columns), size + kCellPaddingPt);
        for (const int row : rows) {
            // Titles do not count towards the font size: they may wrap, and a long one must not
            // shrink the figures.
            if (row == 0)
                continue;
            for (int c = 0; c < columns; ++c)
                if (c != flexColumn)
                    need[size_t(c)] = std::max(need[size_t(c)], lineWidthPt(grid.cell(row, c), size, true) + kCellPaddingPt);
        }
        // The wrapping column asks for twelve ideographs a line, whatever it contains; at 10
        // points that is 127 points.
        if (flexColumn >= 0 && flexColumn < columns)
            need[size_t(flexColumn)] = 12 * size + kCellPaddingPt;
        // Stops when the data fits or when the next step would go below the minimum, so the loop
        // ends even if nothing fits.
        if (sum(need) <= totalPt || size - 0.5 < minFontPt)
            break;
        size -= 0.5;
    }
    fit.fontPt = size;
    double spare = totalPt - sum(need);
    // With 500 points needed and 450 there, each width is multiplied by 0.9; the font stays at the
    // size reached and cells may wrap.
    if (spare < 0) {
        // Even the smallest font leaves too little room: every column gives way alike.
        const double factor = totalPt / sum(need);
        for (double& width : need)
            width *= factor;
        fit.widthsPt = need;
        return fit;
    }
    // Titles on one line when the room allows it, wrapped in proportion when not.
    std::vector<double> titleShort(size_t(columns), 0);
    double shortfall = 0;
    // Titles count only when the title row is among those printed.
    if (rows.contains(0))
        for (int c = 0; c < columns; ++c) {
            titleShort[size_t(c)] = std::max(0.0, lineWidthPt(grid.cell(0, c), size, true) + kCellPaddingPt - need[size_t(c)]);
            shortfall += titleShort[size_t(c)];
        }
    // Two titles each lacking 20 points give a shortfall of 40. With 10 points to spare the share
    // is 0.25, so each column gains 5 and the titles wrap; with 60 to spare both get their 20 and
    // 20 points remain.
    if (shortfall > 0) {
        const double share = std::min(1.0, spare / shortfall);
        for (int c = 0; c < columns; ++c)
            need[size_t(c)] += titleShort[size_t(c)] * share;
        // The widths have grown, so the rest is worked out anew; the floor at zero catches a tiny
        // negative left by rounding.
        spare = std::max(0.0, totalPt - sum(need));
    }
    if (flexColumn >= 0 && flexColumn < columns) {
        need[size_t(flexColumn)] += spare;
    } else {
        // Wider columns receive more: needs of 100 and 200 with 150 to spare become 150 and 300.
        const double total = sum(need);
        for (double& width : need)
            width += spare * width / total;
    }
    fit.widthsPt = need;
    return fit;
}

// Takes a greeting line off the head of a letter memo, since the caller types its own. A memo
// without one comes back exactly as it was, leading line breaks included.
QString letterBody(const QString& memoText)
{
    QString text = memoText;
    while (text.startsWith(QLatin1Char('\r')) || text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    // Trimming also removes the carriage return of a Windows line ending, which would otherwise
    // hide the closing punctuation from the test below.
    const QString first = text.left(end < 0 ? text.size() : end).trimmed();
    static const QStringList openings = {QStringLiteral("尊敬的"), QStringLiteral("亲爱的")};
    static const QStringList closings = {QStringLiteral("："), QStringLiteral(":"), QStringLiteral("，"), QStringLiteral(","),
                                         QStringLiteral("！"), QStringLiteral("!")};
    // All three must hold: at most 30 characters, a known opening and a closing mark. 尊敬的客户： is
    // dropped, while a long first paragraph that merely starts with 尊敬的 is kept.
    const bool greeting = first.size() <= 30
        && std::any_of(openings.begin(), openings.end(), [&](const QString& o) { return first.startsWith(o); })
        && std::any_of(closings.begin(), closings.end(), [&](const QString& c) { return first.endsWith(c); });
    if (!greeting)
        return memoText;
    // A memo that is nothing but a greeting gives an empty text.
    text = end < 0 ? QString() : text.mid(end + 1);
    while (text.startsWith(QLatin1Char('\r')) || text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    return text;
}

QString successText(const QString& name)
{
    return QStringLiteral("成功生成《") + name + QStringLiteral("》！");
}

QString failureText(const QString& name)
{
    return QStringLiteral("生成《") + name + QStringLiteral("》没有成功，请重新生成。");
}

// Fills the document but does not save it. An exception on the way skips the commit, so a document
// stopped by a missing memo does not commit its use counts.
void BuildProposalDocument(docx::Document& document, Db& clientDb, const ProposalInput& input, const ProposalOptions& options)
{
    document.title = input.planName;
    // The memos' use counts are written together at the end (one disk write, not three).
    Transaction transaction(clientDb);
    ProposalWriter(document, clientDb, input, options).run();
    endWithoutEmptyPage(document);
    transaction.commit();
}

namespace {

// What makes two runs the same proposal: the statistics, the plan, the day and the figures the
// client sees.
QByteArray proposalCountKey(const ProposalInput& input, const ProposalOptions& options)
{
    // The hash serves only as a short key to compare two runs. Benefit tables, colour and style
    // are not part of it, so changing those alone still counts as the same proposal.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    auto add = [&hash](const QString& text) {
        hash.addData(text.toUtf8());
        // A separator after each field keeps neighbours apart: "ab" with "c" and "a" with "bc"
        // would otherwise give the same bytes. Cells within a row are joined with another
        // separator for the same reason.
        hash.addData(QByteArrayView("\x1f", 1));
    };
    add(options.agentDbPath);
    add(QString::number(input.planId));
    add(input.planName);
    add(input.today.toString(Qt::ISODate));
    for (const TextGrid* grid : {&input.memberGrid, &input.planDetail})
        for (const QStringList& row : grid->rows)
            add(row.join(u'\x1e'));
    return hash.result();
}

// Whether this run is counted: the Word file and the PDF of one proposal count once together,
// in whichever order the agent makes them; making the same format again counts again.
bool countsAsNewProposal(const QByteArray& key, bool pdf)
{
    // Remembered while the program runs and not stored, so after a restart the first document
    // counts again. Only the latest proposal is kept: going back to an earlier one counts anew.
    static QByteArray lastKey;
    static bool wordMade = false;
    static bool pdfMade = false;
    bool& made = pdf ? pdfMade : wordMade;
    // Word counts, PDF of the same proposal does not, Word once more counts and opens a new round
    // in which one PDF is free again.
    if (key == lastKey && !made) {
        made = true;
        return false;
    }
    lastKey = key;
    wordMade = !pdf;
    pdfMade = pdf;
    return true;
}

} // namespace

// Reports through the result rather than by throwing standard exceptions: `outcome` is the message
// for the user, `error` the reason. The path is filled only on success.
BuildResult GenerateProposal(Db& clientDb, const ProposalInput& input, const ProposalOptions& options, const QString& path)
{
    BuildResult result;
    auto progress = [&](const QString& text) {
        if (options.progress)
            options.progress(text);
    };
    try {
        progress(QStringLiteral("准备生成到Word文件..."));
        // Counted before the document is built: a run that fails later counts too.
        if (!options.agentDbPath.isEmpty() && countsAsNewProposal(proposalCountKey(input, options), options.forPdf)) {
            // Stands inside the try, so a standard exception from the statistics also ends the run
            // as a failure, before any document is begun.
            AddProposalCount(options.agentDbPath, input.today);
            if (options.countChanged)
                options.countChanged();
        }
        progress(QStringLiteral("打开 Word 程序，建立新文档..."));
        docx::Document document;
        BuildProposalDocument(document, clientDb, input, options);
        // By now the build has committed the memos' use counts; a save that fails does not take
        // them back.
        if (!document.save(path, &result.error)) {
            result.outcome = failureText(input.planName);
            return result;
        }
    } catch (const std::exception& error) {
        result.error = reasonOf(error);
        result.outcome = failureText(input.planName);
        return result;
    }
    result.ok = true;
    result.path = resolveOutputTarget(path).path; // the file written, as its messages name it
    result.outcome = successText(input.planName);
    return result;
}

// Makes a document from one memo text handed in as it is. It needs neither database nor page
// options, and writes no header or footer. The memo's kind decides what stands above and below the
// text.
BuildResult GenerateMemoDocument(const QString& modeText, const QString& memoText, const ProposalInput& input,
                                 const ProposalOptions& options, const QString& path)
{
    BuildResult result;
    if (options.progress)
        options.progress(QStringLiteral("打开 Word 程序，建立新文档..."));
    docx::Document document;
    document.title = modeText;
    if (options.progress)
        options.progress(QStringLiteral("输出") + modeText + QStringLiteral("..."));
    Cursor cursor(document, document.body());
    cursor.font.name = kKai;
    setFont(cursor, 16, true, true);
    cursor.type(modeText);
    cursor.paragraph();
    cursor.font.underline = false;
    // Company memos get contact lines, agent memos the agent's fields, and anything else the
    // greeting to the client.
    const int kind = memoKindForMode(modeText);
    if (kind == kMemoCompany) {
        cursor.font.sizePt = 12;
        cursor.setAlign(Align::Right);
        for (const QString& line : companyContactLines(input.companyFields)) {
            cursor.type(line);
            cursor.paragraph();
        }
        cursor.setAlign(Align::Justify);
    } else if (kind == kMemoAgent) {
        cursor.font.sizePt = 12;
        // Marks the paragraph the photo is anchored to further down, so it comes before the field
        // lines are typed.
        cursor.bookmark(QStringLiteral("代理人"));
        for (const auto& [label, value] : input.agentFields) {
            if (value.isEmpty())
                continue;
            cursor.type(label + value);
            cursor.paragraph();
        }
    } else {
        cursor.font.sizePt = 14;
        cursor.type(QStringLiteral("尊敬的 ") + salutation(input) + QStringLiteral("：您好！"));
        cursor.paragraph();
    }
    setFont(cursor, 12, false, false);
    cursor.setAlign(Align::Justify);
    cursor.paragraphs(2);
    // Only a letter loses its own greeting, because only there a second one has been typed above
    // it.
    cursor.type(kind == kMemoLetter ? letterBody(memoText) : memoText);
    if (kind == kMemoAgent && options.settings.color && !input.agentPhoto.isNull()) {
        if (docx::Paragraph* anchor = document.bookmarkParagraph(QStringLiteral("代理人"))) {
            document.floatPicture(*anchor, input.agentPhoto, photoPlacement(input.agentPhoto));
        }
    } else if (kind == kMemoLetter) {
        // Signed with the name alone; the letter inside a proposal also puts the agent's title
        // before it.
        cursor.paragraphs(3);
        cursor.font.bold = true;
        cursor.setAlign(Align::Right);
        cursor.type(input.agentName);
        cursor.paragraph();
        cursor.type(formatDateCn(input.today));
        cursor.paragraph();
        cursor.setAlign(Align::Justify);
    }
    if (!document.save(path, &result.error)) {
        result.outcome = failureText(modeText);
        return result;
    }
    result.ok = true;
    result.path = resolveOutputTarget(path).path; // the file written, as its messages name it
    result.outcome = successText(modeText);
    return result;
}

// Serves as both the document's title property and the heading on its page, so the two agree.
QString annuityDocumentTitle(bool bank)
{
    return (bank ? QStringLiteral("银行存款") : QStringLiteral("年金利益")) + QStringLiteral("演示表");
}

void BuildAnnuityDocument(docx::Document& document, Db& clientDb, const ProposalInput& input,
                          const AnnuityDocumentInput& annuity, const ProposalOptions& options)
{
    document.title = annuityDocumentTitle(annuity.bank);
    Transaction transaction(clientDb);
    ProposalWriter(document, clientDb, input, options).annuity(annuity);
    endWithoutEmptyPage(document);
    transaction.commit();
}

BuildResult GenerateAnnuityDocument(Db& clientDb, const ProposalInput& input, const AnnuityDocumentInput& annuity,
                                    const ProposalOptions& options, const QString& path)
{
    BuildResult result;
    // Set to failure first, so every early return already carries the right message; only the end
    // replaces it.
    result.outcome = failureText(kAnnuityDocumentName);
    try {
        if (options.progress)
            options.progress(QStringLiteral("打开 Word 程序，建立新文档..."));
        docx::Document document;
        BuildAnnuityDocument(document, clientDb, input, annuity, options);
        if (!document.save(path, &result.error))
            return result;
    } catch (const std::exception& error) {
        result.error = reasonOf(error);
        return result;
    }
    result.ok = true;
    result.path = resolveOutputTarget(path).path; // the file written, as its messages name it
    result.outcome = successText(kAnnuityDocumentName);
    return result;
}

// The callback writes the body between the heading and the end; empty paragraphs and page breaks
// it leaves at the end are trimmed like those of the other documents.
void BuildToolDocument(docx::Document& document, Db& clientDb, const ProposalInput& input, const QString& title,
                       const DocumentBody& body, const ProposalOptions& options)
{
    document.title = title;
    Transaction transaction(clientDb);
    ProposalWriter(document, clientDb, input, options).tool(title, body);
    endWithoutEmptyPage(document);
    transaction.commit();
}

// `name` goes into the messages about success or failure, `title` into the document itself.
BuildResult GenerateToolDocument(Db& clientDb, const ProposalInput& input, const QString& name, const QString& title,
                                 const DocumentBody& body, const ProposalOptions& options, const QString& path)
{
    BuildResult result;
    result.outcome = failureText(name);
    try {
        if (options.progress)
            options.progress(QStringLiteral("打开 Word 程序，建立新文档..."));
        docx::Document document;
        BuildToolDocument(document, clientDb, input, title, body, options);
        if (!document.save(path, &result.error))
            return result;
    } catch (const std::exception& error) {
        result.error = reasonOf(error);
        return result;
    }
    result.ok = true;
    result.path = resolveOutputTarget(path).path; // the file written, as its messages name it
    result.outcome = successText(name);
    return result;
}

// Returns the file's own bytes when it is a JPEG or PNG that can be used as it stands, and an
// empty result otherwise. The cheap tests come first: file size, then the dimensions from the
// image header, and only then the full decoding.
DocumentPictureFile readDocumentPictureFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > 30LL * 1024 * 1024)
        return {};
    QImageReader reader(path);
    // Looks at the content, not the extension, so a PNG named .jpg is still recognised and
    // reported as PNG.
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    const QByteArray format = reader.format();
    // Multiplied in 64 bits, because 50,000 × 50,000 would overflow an int and could slip under
    // the limit. 8000 × 5000 is exactly 40 million and still passes.
    if (!size.isValid() || qint64(size.width()) * size.height() > 40'000'000LL || (format != "jpeg" && format != "png"))
        return {};
    // The file must decode: a damaged picture is left out like a missing one.
    if (reader.read().isNull())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DocumentPictureFile{file.readAll(), QString::fromLatin1(format), size};
}

// Decodes any format Qt can read, under the same size limits; a null image means no usable
// picture.
QImage readDocumentPicture(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > 30LL * 1024 * 1024)
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // A format whose reader cannot tell its size before decoding is turned away here as well.
    if (!size.isValid() || qint64(size.width()) * size.height() > 40'000'000LL)
        return {};
    // Applies the orientation stored in the file, so a photo taken sideways comes out upright. The
    // pixel count tested above is the same either way.
    reader.setAutoTransform(true);
    return reader.read();
}

QString bankInterestTaxNotice(int interestTaxPercent)
{
    if (interestTaxPercent == 0)
        return QStringLiteral("重要申明：以上利息未扣利息税（2008年10月起免征）。");
    // Only %1 is replaced and the percent sign after it stays, so 5 gives 5%.
    return QStringLiteral("重要申明：以上利息税固定为%1%。").arg(interestTaxPercent);
}

// Builds a file name from a plan or document name: characters Windows forbids in names, and
// control characters, each become an underscore, so a/b? starts as a_b_.
QString documentPath(const QString& folder, const QString& name, const QDateTime& when)
{
    QString safe = name.trimmed();
    static const QString unsafe = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : safe)
        if (unsafe.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    // A name that is empty or would begin with a dot, which hides a file on Unix systems, gets a
    // fixed word in front: .x becomes 方案书.x.
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')))
        safe.prepend(QStringLiteral("方案书"));
    // The time to the second keeps later runs apart; two calls with the same name and second give
    // the same path, as the folder is not looked at.
    return QDir(folder).filePath(safe + QStringLiteral("_") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".docx"));
}

} // namespace ance
