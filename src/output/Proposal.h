// The Word proposal and the one-page memo documents, written as .docx files.
//
// Warning: the proposal is counted in the statistics before it is built, so a run that later
// fails is counted too. The Word file and the PDF of one proposal (same plan, day and figures)
// count once together. The memos used get their Count raised as they are typed. The file is
// written under a temporary name and renamed at the end: a failed run leaves no file at the
// target path.
#pragma once

#include "OutputFolder.h"
#include "ProposalInput.h"
#include "WordOptions.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace ance {

class Db;

namespace docx {
class Cursor;
class Document;
}

// Called with each progress text; the window repaints there.
using ProgressFn = std::function<void(const QString&)>;

struct BuildResult {
    bool ok = false;
    QString outcome;  // "成功生成《…》！" or "生成《…》没有成功，请重新生成。"
    QString error;    // the reason of a failure, for the agent
    QString path;     // the finished document
};

struct ProposalOptions {
    WordSettings settings;
    QString programFolder;  // holds "BackGround"
    QString agentDbPath;    // statistics; empty to skip counting
    ProgressFn progress;
    std::function<void()> countChanged;  // refreshes the statistics panel
    bool forPdf = false;    // the .docx is made to become a PDF (counted once with its Word file)
};

// The rows of a benefit table that go into the document: 0 (titles), years 1 to 20, then
// every fifth year.
QVector<int> benefitRowsShown(int yearRows);

// Builds the proposal in memory (pages chosen by the options' style, memos taken from the
// client database). Throws DbError on a database failure, std::runtime_error when a memo kind
// has no memo.
void BuildProposalDocument(docx::Document& document, Db& clientDb, const ProposalInput& input, const ProposalOptions& options);

// The whole "方案书" run: count, build, save to `path`. Never throws.
BuildResult GenerateProposal(Db& clientDb, const ProposalInput& input, const ProposalOptions& options, const QString& path);

// The memo document of mode "公司简介", "用户简介" or "致客户信" with the editor's current
// text. Never throws.
BuildResult GenerateMemoDocument(const QString& modeText, const QString& memoText, const ProposalInput& input,
                                 const ProposalOptions& options, const QString& path);

// The annuity or bank-deposit illustration ("年金"), made from the annuity window after its
// calculation.
struct AnnuityDocumentInput {
    bool bank = false;       // the bank-deposit panel is showing
    QStringList inputLines;  // the calculation's inputs, label and value parted by tabs
    TextGrid grid;           // the result grid, row 0 the titles
    QImage chart;            // null when no chart was drawn
    int interestTaxPercent = 20;  // bank: the tax on interest the grid used
};
// The bank document's closing notice, naming the tax on interest used ("重要申明：以上利息税固定为20%。").
QString bankInterestTaxNotice(int interestTaxPercent);
inline const QString kAnnuityDocumentName = QStringLiteral("年金利益演示");
// "银行存款演示表" or "年金利益演示表".
QString annuityDocumentTitle(bool bank);

// Header and footer, the agent page when the page options choose it, then the illustration:
// title, inputs, the grid (rows as in the benefit tables), the chart in colour mode, the
// notice and the software notes. Throws as BuildProposalDocument does.
void BuildAnnuityDocument(docx::Document& document, Db& clientDb, const ProposalInput& input,
                          const AnnuityDocumentInput& annuity, const ProposalOptions& options);
// The whole "年金" run, saved to `path`. Never throws.
BuildResult GenerateAnnuityDocument(Db& clientDb, const ProposalInput& input, const AnnuityDocumentInput& annuity,
                                    const ProposalOptions& options, const QString& path);

// A document made from another window (the needs-analysis report): the header and footer of
// the proposal without the plan number, the agent page when the page options choose it, the
// title, then what `body` writes at the cursor (Kai font, 12 points), and the software notes.
using DocumentBody = std::function<void(docx::Document&, docx::Cursor&)>;
void BuildToolDocument(docx::Document& document, Db& clientDb, const ProposalInput& input, const QString& title,
                       const DocumentBody& body, const ProposalOptions& options);
// The whole run, saved to `path`; `name` names the document in the outcome. Never throws.
BuildResult GenerateToolDocument(Db& clientDb, const ProposalInput& input, const QString& name, const QString& title,
                                 const DocumentBody& body, const ProposalOptions& options, const QString& path);

// Width in points of `text` set on one line in the document's Chinese fonts: a Chinese
// character or full-width sign takes a whole em, anything else a little over half an em.
double lineWidthPt(const QString& text, double sizePt, bool bold);

// Column widths of a table across `totalPt`, from its content: every cell of `rows` fits on
// one line (row 0, the titles, may wrap when the data leaves no room), the room left over is
// shared in proportion. When the data does not fit at `fontPt` the font goes down by half
// points to `minFontPt`. `flexColumn` (or -1) is a column of running text that wraps and
// takes all the room the other columns leave.
struct ColumnFit {
    std::vector<double> widthsPt;
    double fontPt = 0;
};
ColumnFit fitColumns(const TextGrid& grid, const QVector<int>& rows, double totalPt, double fontPt, double minFontPt,
                     int flexColumn = -1);
// The responsibility table's two columns at `fontPt`: the product names at least 60 points
// and at most a third of `totalPt`, the responsibilities the rest (at least two thirds).
ColumnFit responsibilityColumns(const QStringList& productNames, double totalPt, double fontPt);

// The letter text without a general greeting line of its own ("尊敬的客户：") at its start:
// the letter page greets the client by name.
QString letterBody(const QString& memoText);

// Outcome texts.
QString successText(const QString& name);
QString failureText(const QString& name);

// A picture file read for a document, or a null image when it is missing, not a picture or
// too large (more than 40 megapixels or 30 MB).
QImage readDocumentPicture(const QString& path);

// A JPEG or PNG picture file as it is, for pictures placed without re-encoding; empty bytes
// when the file is missing, of another format, damaged or too large.
struct DocumentPictureFile {
    QByteArray bytes;
    QString format;  // "jpeg" or "png"
    QSize pixels;
};
DocumentPictureFile readDocumentPictureFile(const QString& path);

// The output file name of a document: `name` (characters unsafe in file names replaced) and
// the time, in the folder `folder`.
QString documentPath(const QString& folder, const QString& name, const QDateTime& when);

} // namespace ance
