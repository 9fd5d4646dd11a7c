/*
 * Flattens a loaded plan, its finished preview and the profile rows of the client database into
 * one ProposalInput. Both entry points call fillPeople first, so a proposal and a memo get date,
 * people, insurer and photo in the same way. The memo stops there and leaves plan name, grids and
 * charts at their defaults, while the proposal goes on to fill them from the plan and the preview.
 */
#include "ProposalSource.h"

#include "Proposal.h"
#include "app/Environment.h"
#include "app/Profile.h"
#include "clients/Families.h"
#include "product/ProductDb.h"
#include "preview/ChartPainter.h"
#include "preview/Preview.h"

#include <QDir>
#include <QGuiApplication>

namespace ance {
namespace {

// Row indexes carry over unchanged, so the table's row 0 must be its title row for TextGrid's
// numbering to hold.
TextGrid gridOf(const DisplayTable& table)
{
    TextGrid grid;
    for (int r = 0; r < table.rowCount(); ++r)
        grid.rows.append(table.row(r));
    return grid;
}

TextGrid memberGridOf(const LoadedPlan& plan)
{
    // The titles go in even for a family without members, which gives a dataRowCount() of 0 and
    // still six columns.
    TextGrid grid;
    grid.rows.append({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("出生日期"),
                      QStringLiteral("年龄"), QStringLiteral("职业")});
    for (const MemberGridRow& row : memberGridRows(plan))
        grid.rows.append({row.number, row.name, row.sex, row.birthday, row.age, row.job});
    return grid;
}

TextGrid responsibilityGridOf(const ResponsibilityTable& table)
{
    TextGrid grid;
    grid.rows.append(ResponsibilityTable::titles());
    for (const ResponsibilityRow& row : table.rows)
        grid.rows.append({row.product, row.category, row.text});
    return grid;
}

void fillPeople(ProposalInput& input, const LoadedPlan& plan, Db& clientDb, const QString& programFolder, const QDate& today)
{
    input.today = today;
    // Persons are counted from 1. With an empty family the name stays empty and member1Male keeps
    // its default, true.
    if (plan.personCount >= 1) {
        input.member1Name = plan.persons[1].name;
        input.member1Male = plan.persons[1].isMale;
    }
    const ProfileFields user = LoadUserProfile(clientDb);
    input.agentName = user.value(QStringLiteral("Name"));
    // A field without a value is still added; proposalHeaderLines leaves it out when it builds the
    // header.
    for (const auto& [column, label] : agentProfileLabels())
        input.agentFields.append({label, user.value(column)});
    if (const auto insurer = ConfiguredCompany()) {
        input.insurerShortName = insurer->shortName;
        input.insurerCode = insurer->code;
    }
    const ProfileFields company = LoadCompanyProfile(clientDb);
    // Position carries the meaning: companyContactLines reads field i with label i, so an empty
    // value must be appended, not skipped.
    for (const QString& column : companyColumns())
        input.companyFields.append(company.value(column));
    // The photo the main window shows; a missing, broken or huge file means no photo.
    input.agentPhoto = readDocumentPicture(QDir(programFolder).filePath(QStringLiteral("Photo.DAT")));
}

} // namespace

const QVector<std::pair<QString, QString>>& agentProfileLabels() { return userFieldLabels(); }

ProposalInput proposalInputFrom(const PreviewData& preview, const LoadedPlan& plan, Db& clientDb, ProductDb& product,
                                const QString& programFolder, const QDate& today, bool drawCharts)
{
    ProposalInput input;
    fillPeople(input, plan, clientDb, programFolder, today);
    input.planName = plan.plan.name;
    input.planId = plan.plan.id;
    input.memberGrid = memberGridOf(plan);
    input.planDetail = gridOf(preview.detail.table);
    input.responsibility = responsibilityGridOf(preview.responsibilities);
    // The order must be that of BenefitKind, because the index selects the slot in `benefits`,
    // `charts` and `chartGeometry`.
    const DisplayTable* tables[kBenefitKinds] = {&preview.tables.basic, &preview.tables.dividend, &preview.tables.universal,
                                                &preview.tables.unitLinked, &preview.tables.simple};
    for (int kind = 0; kind < kBenefitKinds; ++kind) {
        input.benefits[size_t(kind)] = gridOf(*tables[kind]);
        // The cast holds only while ChartKind numbers its values as BenefitKind does.
        const ChartGeometry geometry = chartGeometry(*tables[kind], ChartKind(kind), preview.options);
        input.chartGeometry[size_t(kind)] = geometry;
        // Chart texts need the platform's fonts, which only a GUI application has.
        if (drawCharts && tables[kind]->yearCount() >= 2 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            input.charts[size_t(kind)] = renderBenefitChart(geometry, kDocumentChartSize);
    }
    input.productVersion = product.version();
    return input;
}

ProposalInput memoInputFrom(const LoadedPlan& plan, Db& clientDb, const QString& programFolder, const QDate& today)
{
    ProposalInput input;
    fillPeople(input, plan, clientDb, programFolder, today);
    return input;
}

} // namespace ance
