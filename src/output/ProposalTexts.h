// The proposal's own words, shared by its renderings: page titles and notices, the header
// line, the salutation, the company's contact lines and the closing notice.
//
// The web page takes every client-facing text from here; the Word writer still holds its own
// copy of the same words and is to read them from here too.
#pragma once

#include "ProposalInput.h"
#include "WordOptions.h"

#include <QString>
#include <QStringList>

namespace ance {

// One benefit table page: its WordOption row, title, notice and chart element.
struct BenefitPageText {
    int pageKey;
    QString title;         // "保险基本利益演示表", ...
    QString notice;        // "重要申明：..."
    QString chartElement;  // "基本利益图", ...
};
// The five pages in the order of BenefitKind.
const BenefitPageText& benefitPageText(BenefitKind kind);

// Family member 1 as the client is addressed: "张三 先生" / "李四 女士".
QString clientSalutation(const ProposalInput& input);

// The header's lines: "头衔：name（contact）", "制作日期：...", "方案书编号：..." as the page
// options choose them.
QStringList proposalHeaderLines(const PageOptionValues& values, const ProposalInput& input);
QString proposalFooterText();

// The insurer's lines for the client: its names as they are, the contact lines labelled.
QStringList companyContactLines(const QStringList& fields);

QString clientDataNotice();
QString responsibilitiesNotice();

// "重要申明：" and its three lines, closing the charts page.
QString finalNoticeTitle();
QStringList finalNoticeLines();

} // namespace ance
