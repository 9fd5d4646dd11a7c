// What a proposal is made from: the preview's finished tables and charts, the family and
// plan, the agent's and the insurer's profile. Plain values, so the generator runs the same
// behind the preview window, the command line and the tests.
#pragma once

#include "preview/ChartGeometry.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <utility>

namespace ance {

// A grid of display texts; row 0 holds the column titles, row r (r >= 1) policy year r for
// the benefit tables.
struct TextGrid {
    QVector<QStringList> rows;

    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return rows.isEmpty() ? 0 : int(rows.front().size()); }
    // Rows below the title row.
    int dataRowCount() const { return rows.isEmpty() ? 0 : int(rows.size()) - 1; }
    QString cell(int row, int column) const { return rows.value(row).value(column); }
};

// The five benefit tables in their output order.
enum class BenefitKind { Basic, Dividend, Universal, UnitLinked, Simple };
inline constexpr int kBenefitKinds = 5;

struct ProposalInput {
    QDate today;
    QString planName;
    long long planId = 0;
    QString member1Name;
    bool member1Male = true;

    TextGrid memberGrid;      // 编号, 姓名, 性别, 出生日期, 年龄, 职业
    TextGrid planDetail;      // the plan grid: the last row is the plan total
    TextGrid responsibility;  // 险种名称, 保险责任, 保险责任简要描述
    std::array<TextGrid, kBenefitKinds> benefits;  // BasicTable .. SimpleTable
    std::array<QImage, kBenefitKinds> charts;      // null when not drawn
    // What the charts are drawn from; the web page draws them itself, without a GUI.
    std::array<ChartGeometry, kBenefitKinds> chartGeometry;

    QString agentName;
    // The agent's profile fields as the main window labels them ("联系电话：", value).
    QVector<std::pair<QString, QString>> agentFields;
    QImage agentPhoto;        // null when the main window shows no photo
    QStringList companyFields;  // the insurer's contact fields in the main window's order
    QString insurerShortName;   // the configured insurer's badge ("国寿", "CLIC"); empty when unknown
    QString insurerCode;

    QString productVersion;   // the product database's Version
};

} // namespace ance
