/*
 * Turns one proposal into a complete HTML string and puts its UTF-8 bytes on disk.
 * GenerateHtmlProposal drives the run: it refuses a forbidden path, raises the proposal count, has
 * the page built and writes it. BuildHtmlProposal wraps HtmlWriter::run() in a database
 * transaction, because taking memos changes the client database. Within the writer the page
 * methods append to shared strings, one for the cover and one for the body, while a list of
 * section names grows beside them. The table of contents is made from that list, so the final
 * document can be put together only after the last section is closed.
 */
#include "HtmlProposal.h"

#include "OutputWriter.h"

#include "HtmlChart.h"
#include "HtmlText.h"
#include "Memos.h"
#include "ProposalTexts.h"
#include "app/Company.h"
#include "app/DataFolder.h"
#include "app/Statistics.h"
#include "core/Sqlite.h"
#include "core/Text.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace ance {
namespace {

// Nothing may be fetched, run or sent: styles and pictures are inline, every other kind of
// request is refused by the browser itself.
const char* const kContentPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'";

// Phone first: one column, 16 px text, wide tables scroll inside their own box with the year
// column held at the left. From 700 px the page is set as a document on a grey desk. Print
// gives A4 pages, each part of the proposal on a new page as in Word.
const char* const kStyleSheet = R"css(
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0;background:#eef0f2;color:#222;font:16px/1.7 "PingFang SC","Hiragino Sans GB","Microsoft YaHei","Noto Sans CJK SC","Source Han Sans SC","WenQuanYi Zen Hei",sans-serif;overflow-wrap:anywhere}
.doc{max-width:880px;margin:0 auto;background:#fff;padding:12px 16px 28px}
.masthead{text-align:right;font-size:15px;line-height:1.5;color:#555;border-bottom:1px solid #ddd;padding-bottom:6px}
.masthead p{margin:0}
h1{font-size:26px;line-height:1.35;margin:18px 0 6px;text-align:center}
h2{font-size:21px;line-height:1.4;margin:32px 0 10px;padding-bottom:4px;border-bottom:2px solid var(--accent)}
h3{font-size:18px;margin:18px 0 6px}
p{margin:8px 0}
a{color:var(--accent)}
.cover{text-align:center;padding:12px 0 4px}
.cover .to{font-size:20px;font-weight:bold;margin-top:14px}
.cover .plan{color:#555}
.badge{width:120px;height:64px}
nav.toc{margin:16px 0 8px;padding:10px 14px;background:var(--soft);border-radius:8px}
nav.toc h2{margin:0 0 6px;border:0;font-size:17px;padding:0}
nav.toc ol{list-style:none;margin:0;padding:0;display:grid;grid-template-columns:1fr 1fr;gap:2px 14px}
nav.toc a{display:block;padding:5px 0;text-decoration:none}
.lines p{margin:2px 0;font-weight:bold}
.photo{float:right;width:120px;max-width:35%;margin:4px 0 8px 12px;border-radius:4px}
.greet{font-weight:bold;font-size:17px}
.sign{text-align:right;font-weight:bold;margin-top:20px}
.notice{font-size:15px;color:#444;background:#f6f6f6;border-left:3px solid #999;padding:6px 10px}
.tw{overflow-x:auto;max-width:100%;margin:8px 0 12px;border:1px solid #ccc;-webkit-overflow-scrolling:touch}
table{border-collapse:separate;border-spacing:0;min-width:100%;font-size:15px;line-height:1.45}
th,td{padding:6px 10px;border-bottom:1px solid #ddd;white-space:nowrap;text-align:left}
thead th{background:var(--head);text-align:center;white-space:normal;vertical-align:bottom}
.num thead th{min-width:5.5em}
.num td{text-align:right;font-variant-numeric:tabular-nums}
.num th:first-child,.num td:first-child{position:sticky;left:0;z-index:1;background:#fff;border-right:1px solid #ccc;min-width:3.5em}
.num thead th:first-child{z-index:2;background:var(--head)}
.num tbody td:first-child{text-align:center}
.text td{white-space:normal}
.text td,.text th{word-break:keep-all}
.text td.right{white-space:nowrap}
tbody tr:nth-child(even) td{background:var(--stripe)}
.num tbody tr:nth-child(even) td:first-child{background:var(--stripe)}
.right{text-align:right}
tr.total td{font-weight:bold;color:var(--total)}
.duty{border:1px solid #ddd;border-radius:6px;padding:8px 12px;margin:10px 0}
.duty .prod{font-weight:bold;margin:0}
.duty .cat{display:inline-block;font-size:15px;font-weight:bold;color:var(--accent);margin:2px 0}
.duty p{margin:4px 0}
figure{margin:16px 0 24px}
figcaption{font-weight:bold;text-align:center;margin-bottom:4px}
svg.chart{display:block;width:100%;height:auto;max-width:760px;margin:0 auto}
svg.chart text{font-size:120px;fill:#222}
svg.chart .ylabels text{text-anchor:end;dominant-baseline:central}
svg.chart .xlabels text{text-anchor:end}
svg.chart .grid{stroke:#c8c8c8;stroke-width:1;fill:none;vector-effect:non-scaling-stroke}
svg.chart .box{stroke:#000;stroke-width:1;fill:none;vector-effect:non-scaling-stroke}
svg.chart .line{fill:none;stroke-width:2;stroke-linejoin:round;vector-effect:non-scaling-stroke}
svg.chart .bars{fill:none;stroke-width:3;vector-effect:non-scaling-stroke}
ul.legend{list-style:none;margin:6px 0 0;padding:0;display:flex;flex-wrap:wrap;gap:2px 16px;justify-content:center;font-size:15px}
ul.legend i{display:inline-block;width:18px;height:4px;vertical-align:middle;margin-right:6px}
.final{font-weight:bold;color:var(--total)}
.final p{margin:4px 0}
footer{margin-top:28px;padding-top:8px;border-top:1px solid #ddd;font-size:15px;font-weight:bold;text-align:center;color:#444}
@media (max-width:600px){svg.chart text{font-size:230px}}
@media (min-width:700px){
 body{padding:24px 0}
 .doc{padding:32px 56px 40px;box-shadow:0 1px 6px rgba(0,0,0,.15)}
 h1{font-size:32px}
 nav.toc ol{grid-template-columns:1fr 1fr 1fr}
}
@media print{
 @page{size:A4;margin:16mm 15mm}
 body{background:#fff;font-size:11pt;padding:0}
 .doc{max-width:none;padding:0;box-shadow:none}
 nav.toc{display:none}
 main>section{break-before:page}
 .cover{padding-top:50mm}
 h2{break-after:avoid}
 .tw{overflow:visible;border:0}
 table{font-size:9pt;width:100%}
 th,td{padding:2px 5px;position:static}
 thead{display:table-header-group}
 tr,figure,.duty{break-inside:avoid}
 a{color:inherit;text-decoration:none}
}
)css";

// Colours of the two looks: the insurer's colour in colour mode, greys in black and white.
QString colourVariables(bool colour, const QString& insurerCode)
{
    // Black and white ignores the insurer altogether. The stripe is plain white here, so even
    // table rows look like odd ones.
    if (!colour)
        return QStringLiteral(":root{--accent:#333;--head:#eee;--soft:#f4f4f4;--stripe:#fff;--total:#000}");
    // Without an insurer code there is no colour to look up, and a fixed blue stands in.
    const QColor accent = insurerCode.isEmpty() ? QColor(31, 95, 139) : insurerColour(insurerCode);
    // Tints are mixed with white per channel: 15% accent and 85% white for table heads, 7% and 93%
    // for the softer one. The default blue has red 31, which is 0.12 of full, so its head tint has
    // red 0.12 * 0.15 + 0.85, about 0.87. The weights of each pair add up to 1, which keeps every
    // channel between 0 and 1 as fromRgbF needs.
    const QColor head = QColor::fromRgbF(accent.redF() * 0.15 + 0.85, accent.greenF() * 0.15 + 0.85, accent.blueF() * 0.15 + 0.85);
    const QColor soft = QColor::fromRgbF(accent.redF() * 0.07 + 0.93, accent.greenF() * 0.07 + 0.93, accent.blueF() * 0.07 + 0.93);
    // The soft tint serves twice, as the panel background and as the row stripe, hence %3 in two
    // places. The stylesheet reads the five variables by these names, so a rename has to be made
    // in both.
    return QStringLiteral(":root{--accent:%1;--head:%2;--soft:%3;--stripe:%3;--total:#c00000}")
        .arg(cssColour(accent), cssColour(head), cssColour(soft));
}

// Row indices of the whole grid, header included. Row 0 comes first because table() writes it as
// the table head and opens the table body right after it. A grid of 3 rows gives 0, 1, 2; an empty
// grid gives an empty list.
QVector<int> allRows(const TextGrid& grid)
{
    QVector<int> rows;
    for (int r = 0; r < grid.rowCount(); ++r)
        rows.append(r);
    return rows;
}

// Builds one page from one input. An object is good for a single run(): m_body and m_toc are only
// appended to, so a second call would repeat each section. The page methods also depend on their
// order, since cover() needs m_badge, and company() looks at what cover() left in m_cover.
class HtmlWriter {
public:
    // The database, input and options are kept as references, so they must outlive the writer. The
    // page choices of the style are read from the database once, here, and every later test of a
    // page or element uses that copy.
    HtmlWriter(Db& clientDb, const ProposalInput& input, const ProposalOptions& options)
        : m_db(clientDb), m_input(input), m_options(options), m_values(LoadPageOptionValues(clientDb, options.settings.style))
    {
    }

    // Calls the page methods in reading order, then assembles the document. Their order here is
    // the order of the sections and of the table of contents.
    QString run()
    {
        const bool colour = m_options.settings.color;
        // The badge is made only in colour mode and before any page needs it. In black and white
        // m_badge stays empty, and that alone keeps the picture off the cover and the company
        // page.
        if (colour)
            m_badge = svgDataUri(insurerBadgeSvg(m_input.insurerShortName, m_input.insurerCode, insurerColour(m_input.insurerCode)));
        // The header lines are built first but kept in a local string, since they belong above the
        // cover and not in m_body.
        step(QStringLiteral("制作页眉与页脚..."));
        QString header = QStringLiteral("<header class=\"masthead\">");
        for (const QString& line : proposalHeaderLines(m_values, m_input))
            header += QStringLiteral("<p>") + htmlText(line) + QStringLiteral("</p>");
        header += QStringLiteral("</header>\n");

        // Each page is produced only when the chosen style has it switched on. A page left out
        // adds neither a section nor an entry in the contents.
        if (m_values.page(page::cover)) {
            step(QStringLiteral("生成方案书封面..."));
            cover();
        }
        if (m_values.page(page::company)) {
            step(QStringLiteral("制作公司页，输出公司简介..."));
            company();
        }
        if (m_values.page(page::agent)) {
            step(QStringLiteral("制作代理人页，输出代理人简介..."));
            agent();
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
        // A benefit table needs both its page option and at least one data row, so a kind the plan
        // doesn't contain leaves no empty section. The same number picks the texts, the grid and,
        // in benefitPage(), the section id.
        for (int kind = 0; kind < kBenefitKinds; ++kind) {
            const BenefitPageText& text = benefitPageText(BenefitKind(kind));
            if (m_values.page(text.pageKey) && m_input.benefits[size_t(kind)].dataRowCount() >= 1) {
                step(QStringLiteral("输出") + text.title + QStringLiteral("..."));
                benefitPage(kind, text);
            }
        }
        // One page option governs both the charts and the closing notes. The charts are also tied
        // to colour mode, while the notes are written in either mode.
        if (m_values.page(page::charts)) {
            step(QStringLiteral("输出方案演示图表..."));
            if (colour)
                charts();
            step(QStringLiteral("制作底页，输出方案书重要申明..."));
            finalNotes();
        }

        QString html;
        html.reserve(m_body.size() + 8192);
        // The character set is declared at the very start of the head, where browsers look for it,
        // and the content policy stands before the style element it has to permit. The policy text
        // sits inside a double-quoted attribute, so it may contain single quotes only.
        html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
                               "<meta http-equiv=\"Content-Security-Policy\" content=\"")
            + QLatin1String(kContentPolicy) + QStringLiteral("\"/>\n<meta name=\"referrer\" content=\"no-referrer\"/>\n<title>")
            + htmlText(m_input.planName) + QStringLiteral("</title>\n<style>") + colourVariables(colour, m_input.insurerCode)
            + QLatin1String(kStyleSheet) + QStringLiteral("</style>\n</head>\n<body>\n<div class=\"doc\">\n") + header;
        // toc() is called only now because m_toc is complete only after the last page method has
        // run. The cover goes before it and outside the main element, so the print rule that
        // starts each section of main on a new page doesn't touch the cover.
        html += m_cover + toc() + QStringLiteral("<main>\n") + m_body + QStringLiteral("</main>\n");
        html += QStringLiteral("<footer>") + htmlText(proposalFooterText()) + QStringLiteral("</footer>\n</div>\n</body>\n</html>\n");
        return html;
    }

private:
    // Reports progress to the caller, if it gave a callback. Without one the run is silent.
    void step(const QString& text)
    {
        if (m_options.progress)
            m_options.progress(text);
    }

    // Takes the memo of this kind, using the text the style holds for `element` to choose it. The
    // text is returned, while the title is left in m_memoTitle until the next call overwrites it.
    // If nothing is found the exception ends the whole run, because a page without its memo is not
    // written.
    QString memo(int kind, const QString& element)
    {
        const auto chosen = TakeMemo(m_db, kind, m_values.text(element));
        if (!chosen)
            throw std::runtime_error(QStringLiteral("数据库中没有%1。").arg(memoKindName(kind)).toStdString());
        m_memoTitle = chosen->title;
        return chosen->text;
    }

    // A section of the page, listed in the table of contents under `tocName`.
    void open(const QString& id, const QString& title, const QString& tocName = {})
    {
        // The id is written as it stands, here as the anchor and in toc() as the link target, so
        // it must be a plain literal and unique in the page. Titles and names are ordinary text
        // and pass through htmlText().
        m_toc.append({id, tocName.isEmpty() ? title : tocName});
        m_body += QStringLiteral("<section id=\"") + id + QStringLiteral("\">\n<h2>") + htmlText(title) + QStringLiteral("</h2>\n");
    }
    // Ends the section begun by open(). Each open() needs exactly one close(), and the sections
    // don't nest.
    void close() { m_body += QStringLiteral("</section>\n"); }

    void notice(const QString& text) { m_body += QStringLiteral("<p class=\"notice\">") + htmlText(text) + QStringLiteral("</p>\n"); }

    // The list of links, in the order the sections were opened. With no sections it returns
    // nothing, so a page made of the cover alone has no empty contents box.
    QString toc() const
    {
        if (m_toc.isEmpty())
            return {};
        QString nav = QStringLiteral("<nav class=\"toc\" aria-label=\"目录\">\n<h2>目录</h2>\n<ol>");
        for (const auto& [id, name] : m_toc)
            nav += QStringLiteral("<li><a href=\"#") + id + QStringLiteral("\">") + htmlText(name) + QStringLiteral("</a></li>");
        return nav + QStringLiteral("</ol>\n</nav>\n");
    }

    // The cover stands above the table of contents, outside the numbered sections.
    void cover()
    {
        // Written to m_cover instead of m_body, and without open(), which is why the cover is
        // missing from the contents. From here on m_cover is not empty, which company() takes as
        // the sign that a cover exists.
        m_cover = QStringLiteral("<section id=\"cover\" class=\"cover\">\n");
        if (!m_badge.isEmpty())
            m_cover += QStringLiteral("<img class=\"badge\" src=\"") + m_badge + QStringLiteral("\" alt=\"")
                + htmlText(m_input.insurerShortName) + QStringLiteral("\"/>\n");
        // The heading needs both the element switched on and some text; either one missing leaves
        // out the whole h1.
        if (m_values.element(QStringLiteral("标题")) && !m_values.text(QStringLiteral("标题")).isEmpty())
            m_cover += QStringLiteral("<h1>") + htmlText(m_values.text(QStringLiteral("标题"))) + QStringLiteral("</h1>\n");
        if (!m_input.planName.isEmpty())
            m_cover += QStringLiteral("<p class=\"plan\">") + htmlText(m_input.planName) + QStringLiteral("</p>\n");
        m_cover += QStringLiteral("<p class=\"to\">") + htmlText(QStringLiteral("敬呈： ") + clientSalutation(m_input))
            + QStringLiteral("</p>\n</section>\n");
    }

    // Contact lines first, then the company memo under its own title.
    void company()
    {
        const QString pageName = QStringLiteral("公司简介");
        open(QStringLiteral("company"), pageName);
        // The badge appears here only when the page has no cover, so it is shown once and not
        // twice.
        if (!m_badge.isEmpty() && m_cover.isEmpty())
            m_body += QStringLiteral("<img class=\"badge\" src=\"") + m_badge + QStringLiteral("\" alt=\"")
                + htmlText(m_input.insurerShortName) + QStringLiteral("\"/>\n");
        m_body += QStringLiteral("<div class=\"lines\">");
        for (const QString& line : companyContactLines(m_input.companyFields))
            m_body += QStringLiteral("<p>") + htmlText(line) + QStringLiteral("</p>");
        m_body += QStringLiteral("</div>\n");
        // memo() has to run before the test below, because it is what sets m_memoTitle.
        const QString text = memo(kMemoCompany, pageName);
        // A memo titled like the page would repeat the page title.
        if (m_memoTitle.trimmed() != pageName && !m_memoTitle.trimmed().isEmpty())
            m_body += QStringLiteral("<h3>") + htmlText(m_memoTitle) + QStringLiteral("</h3>\n");
        m_body += htmlParagraphs(text);
        close();
    }

    // Photo, contact lines and the agent's memo. The photo comes first in the markup because it
    // floats at the right, and the lines after it flow beside it.
    void agent()
    {
        open(QStringLiteral("agent"), QStringLiteral("代理人简介"));
        // The photo depends on colour mode as well as on its own element, so a black-and-white
        // page never carries it.
        if (m_options.settings.color && m_values.element(QStringLiteral("照片"))) {
            // Twice the size it is shown at, for sharp pictures on phone screens.
            const QString photo = pictureDataUri(m_input.agentPhoto, 240, 320);
            // An empty address means there is no picture to show, and the img tag is left out with
            // it.
            if (!photo.isEmpty())
                m_body += QStringLiteral("<img class=\"photo\" src=\"") + photo + QStringLiteral("\" alt=\"")
                    + htmlText(m_input.agentName) + QStringLiteral("\"/>\n");
        }
        m_body += QStringLiteral("<div class=\"lines\">");
        // Label and value are joined before escaping. A field without a value is dropped whole, so
        // no bare label is left on the page.
        for (const auto& [label, value] : m_input.agentFields)
            if (!value.isEmpty())
                m_body += QStringLiteral("<p>") + htmlText(label + value) + QStringLiteral("</p>");
        m_body += QStringLiteral("</div>\n");
        m_body += htmlParagraphs(memo(kMemoAgent, QStringLiteral("用户简介")));
        close();
    }

    // Greeting, memo text, then the signature with the date.
    void letter()
    {
        open(QStringLiteral("letter"), QStringLiteral("致客户的信"));
        m_body += QStringLiteral("<p class=\"greet\">")
            + htmlText(QStringLiteral("尊敬的 ") + clientSalutation(m_input) + QStringLiteral("：您好！")) + QStringLiteral("</p>\n");
        m_body += htmlParagraphs(letterBody(memo(kMemoLetter, QStringLiteral("致客户信"))));
        // The signature shows the agent's title even when the header leaves it out.
        const QString title = m_values.text(QStringLiteral("头衔"));
        // With a title the signature reads title, full-width colon, name; without one the colon
        // goes too and the name stands alone. The date comes from the input and not from the
        // clock, so it is the same day the proposal is counted under.
        m_body += QStringLiteral("<p class=\"sign\">")
            + htmlText((title.isEmpty() ? QString() : title + QStringLiteral("：")) + m_input.agentName) + QStringLiteral("<br/>")
            + htmlText(formatDateCn(m_input.today)) + QStringLiteral("</p>\n");
        close();
    }

    // Numbers selects the "num" style class. Text and PlanDetail share the "text" class;
    // PlanDetail also marks the last row as the total and sets some cells at the right.
    enum class Look { Text, Numbers, PlanDetail };

    // A grid as a table in its own scrolling box. A table of figures keeps its cells on one line
    // and its first column (the year) at the left while it scrolls; a table of names and
    // options wraps its cells instead, so it mostly fits a phone's width.
    void table(const TextGrid& grid, const QVector<int>& rows, Look look, const QString& label)
    {
        m_body += QStringLiteral("<div class=\"tw\" role=\"region\" tabindex=\"0\" aria-label=\"") + htmlText(label)
            + QStringLiteral("\">\n<table class=\"grid") + (look == Look::Numbers ? QStringLiteral(" num") : QStringLiteral(" text"))
            + QStringLiteral("\">\n");
        const int columns = grid.columnCount();
        // The total is simply the last row of the grid, whichever rows were asked for. In a plan
        // table of 6 rows, header included, that is row 5.
        const int totalRow = grid.rowCount() - 1;
        // `rows` holds grid indices, with 0 meaning the header. Row 0 has to lead the list, since
        // its branch closes the head and opens the table body that the following rows go into.
        for (const int r : rows) {
            if (r == 0) {
                m_body += QStringLiteral("<thead><tr>");
                for (int c = 0; c < columns; ++c)
                    m_body += QStringLiteral("<th scope=\"col\">") + htmlText(grid.cell(0, c)) + QStringLiteral("</th>");
                m_body += QStringLiteral("</tr></thead>\n<tbody>\n");
                continue;
            }
            const bool total = look == Look::PlanDetail && r == totalRow && totalRow >= 1;
            m_body += total ? QStringLiteral("<tr class=\"total\">") : QStringLiteral("<tr>");
            for (int c = 0; c < columns; ++c) {
                const QString text = grid.cell(r, c);
                // The premium, and the subtotal and total labels, stand at the right.
                const bool right = look == Look::PlanDetail && (c == 4 || (c == 3 && text.contains(QStringLiteral("："))));
                m_body += (right ? QStringLiteral("<td class=\"right\">") : QStringLiteral("<td>")) + htmlText(text)
                    + QStringLiteral("</td>");
            }
            m_body += QStringLiteral("</tr>\n");
        }
        if (rows.isEmpty() || rows.front() != 0)
            m_body += QStringLiteral("<tbody>\n");
        m_body += QStringLiteral("</tbody>\n</table>\n</div>\n");
    }

    // Two tables in one section: the members, then the plan. The name in the contents is longer
    // than the heading because it covers both.
    void clientData()
    {
        open(QStringLiteral("client"), QStringLiteral("客户资料"), QStringLiteral("客户资料及方案明细"));
        table(m_input.memberGrid, allRows(m_input.memberGrid), Look::Text, QStringLiteral("客户资料"));
        m_body += QStringLiteral("<h3>方案明细</h3>\n");
        table(m_input.planDetail, allRows(m_input.planDetail), Look::PlanDetail, QStringLiteral("方案明细"));
        notice(clientDataNotice());
        close();
    }

    // Written as cards instead of a table, as the long duty texts would not fit columns on a
    // phone. Columns 0 and 1 become the two short headings and column 2 the paragraphs. The loop
    // starts at 1 to pass over the header row, so a grid with only a header gives just the notice.
    void responsibilities()
    {
        open(QStringLiteral("duties"), QStringLiteral("保险责任"));
        const TextGrid& grid = m_input.responsibility;
        for (int r = 1; r < grid.rowCount(); ++r) {
            m_body += QStringLiteral("<div class=\"duty\"><p class=\"prod\">") + htmlText(grid.cell(r, 0))
                + QStringLiteral("</p><span class=\"cat\">") + htmlText(grid.cell(r, 1)) + QStringLiteral("</span>")
                + htmlParagraphs(grid.cell(r, 2)) + QStringLiteral("</div>\n");
        }
        notice(responsibilitiesNotice());
        close();
    }

    void benefitPage(int kind, const BenefitPageText& text)
    {
        // Indexed by the benefit kind, in the same order as the input's benefit grids. If
        // kBenefitKinds grows, add an id here too: an entry left out is a null pointer, and its
        // section would get an empty id.
        static const char* const ids[kBenefitKinds] = {"basic", "dividend", "universal", "unitlinked", "simple"};
        open(QString::fromLatin1(ids[kind]), text.title);
        const TextGrid& grid = m_input.benefits[size_t(kind)];
        // The grid may hold more rows than the page shows; benefitRowsShown() picks them from the
        // number of data rows.
        table(grid, benefitRowsShown(grid.dataRowCount()), Look::Numbers, text.title);
        notice(text.notice);
        close();
    }

    // Collects the figures in a local string first and opens the section only if there are some.
    // Opening it earlier would leave an empty section and a dead entry in the contents.
    void charts()
    {
        QString figures;
        for (int kind = 0; kind < kBenefitKinds; ++kind) {
            const ChartGeometry& geometry = m_input.chartGeometry[size_t(kind)];
            // A chart needs its element switched on, two data rows or more, and a drawable
            // geometry. The last test matters because svgBenefitChart() returns nothing otherwise,
            // and the caption and legend would stand without a picture.
            if (!m_values.element(benefitPageText(BenefitKind(kind)).chartElement)
                || m_input.benefits[size_t(kind)].dataRowCount() < 2 || !geometry.drawable)
                continue;
            figures += QStringLiteral("<figure>\n<figcaption>") + htmlText(geometry.title) + QStringLiteral("</figcaption>\n")
                + svgBenefitChart(geometry) + QStringLiteral("\n<ul class=\"legend\">");
            // The legend takes its colours from the same series as the drawing, so the two can't
            // drift apart.
            for (const ChartSeries& series : geometry.series)
                figures += QStringLiteral("<li><i style=\"background:") + cssColour(series.colour) + QStringLiteral("\"></i>")
                    + htmlText(series.title) + QStringLiteral("</li>");
            figures += QStringLiteral("</ul>\n</figure>\n");
        }
        if (figures.isEmpty())
            return;
        open(QStringLiteral("charts"), QStringLiteral("利益演示图"));
        m_body += figures;
        close();
    }

    void finalNotes()
    {
        // The last character of the notice title is cut off for the heading and the contents
        // entry. chopped(1) needs a title of at least one character.
        open(QStringLiteral("notes"), finalNoticeTitle().chopped(1));
        m_body += QStringLiteral("<div class=\"final\">");
        for (const QString& line : finalNoticeLines())
            m_body += QStringLiteral("<p>") + htmlText(line) + QStringLiteral("</p>");
        m_body += QStringLiteral("</div>\n");
        close();
    }

    Db& m_db;
    const ProposalInput& m_input;
    const ProposalOptions& m_options;
    PageOptionValues m_values;
    // Title of the memo taken last; valid only until the next memo() call.
    QString m_memoTitle;
    // Badge as a data: address, empty in black and white.
    QString m_badge;
    // Cover markup, empty when the style has no cover page. company() relies on that.
    QString m_cover;
    // All sections in page order, without the cover, the contents and the header.
    QString m_body;
    QVector<std::pair<QString, QString>> m_toc;  // (id, name)
};

// The message to show for a failure. A DbError carries its own text, which the cast finds because
// the exception is caught by reference. For other exceptions what() is read as UTF-8, matching the
// toStdString() in memo(), so its Chinese message arrives intact.
QString reasonOf(const std::exception& error)
{
    if (const auto* db = dynamic_cast<const DbError*>(&error))
        return db->message();
    return QString::fromStdString(error.what());
}

// The one place the page reaches the disk: the data folder's own files refused, the bytes
// written beside the target and renamed into place.
bool writeHtmlFile(const QString& programFolder, const QString& path, const QByteArray& bytes, QString* error)
{
    // An empty program folder means there is no data folder to compare with, and the test is
    // skipped. `error` is written through directly, so it must not be null.
    if (!programFolder.isEmpty() && isDataFolderOwnPath(programFolder, path)) {
        *error = dataFolderOwnPathMessage(path);
        return false;
    }
    // The one output writer: resolved once, refused where it must be, temporary file and rename.
    return writeOutputBytes(resolveOutputTarget(path), bytes, error);
}

} // namespace

// The page and the memo changes succeed together: if run() throws, the commit below is not
// reached.
QByteArray BuildHtmlProposal(Db& clientDb, const ProposalInput& input, const ProposalOptions& options)
{
    // The memos' use counts are written together at the end.
    Transaction transaction(clientDb);
    // The writer is a temporary that lives for this statement only, so its references can't
    // outlast the arguments. UTF-8 is what the page declares in its head.
    const QByteArray page = HtmlWriter(clientDb, input, options).run().toUtf8();
    transaction.commit();
    return page;
}

// Each way out returns a filled BuildResult: failures leave ok unset and give a reason, and
// success sets the path. Exceptions from counting, building or writing all end in the one handler
// below.
BuildResult GenerateHtmlProposal(Db& clientDb, const ProposalInput& input, const ProposalOptions& options, const QString& path)
{
    BuildResult result;
    // Set to the failure text up front, so every early return already carries it. Only the last
    // lines replace it.
    result.outcome = failureText(input.planName);
    try {
        if (options.progress)
            options.progress(QStringLiteral("准备生成网页文件..."));
        // Tested before anything is counted, so a refused path changes no statistics.
        // writeHtmlFile() repeats the test just before writing.
        if (!options.programFolder.isEmpty() && isDataFolderOwnPath(options.programFolder, path)) {
            result.error = dataFolderOwnPathMessage(path);
            return result;
        }
        // Counted before the page is built, as the Word proposal is.
        if (!options.agentDbPath.isEmpty()) {
            // Without an agent database both the count and the callback are skipped. The callback
            // comes after the count so that a listener reads the new figure.
            AddProposalCount(options.agentDbPath, input.today);
            if (options.countChanged)
                options.countChanged();
        }
        // The memo changes are committed by the time this returns, so a failed write afterwards
        // doesn't take them back.
        const QByteArray page = BuildHtmlProposal(clientDb, input, options);
        if (!writeHtmlFile(options.programFolder, path, page, &result.error))
            return result;
    } catch (const std::exception& error) {
        result.error = reasonOf(error);
        return result;
    }
    // Reached only when the file has been written.
    result.ok = true;
    result.path = path;
    result.outcome = successText(input.planName);
    return result;
}

// Only the last suffix is replaced: "plan.v2.docx" becomes "plan.v2.html", and "plan" becomes
// "plan.html". Whatever follows the last dot counts as the suffix, so "plan.v2" becomes
// "plan.html". The folder is kept.
QString htmlPathFor(const QString& path)
{
    const QFileInfo info(path);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return QDir(info.path()).filePath(base + QStringLiteral(".html"));
}

} // namespace ance
