/*
 * Supplies the wording of a proposal, either as fixed strings or as lines put together from a
 * ProposalInput and the page options. The header and contact lines leave out empty values, so a
 * sparse profile yields fewer or shorter lines.
 */
#include "ProposalTexts.h"

#include "app/Profile.h"
#include "core/Text.h"

#include <cstdlib>

namespace ance {

const BenefitPageText& benefitPageText(BenefitKind kind)
{
    // Indexed by the number of the BenefitKind, so the rows must keep the enum's order. The table
    // is built on the first call and lives on, so the returned reference stays valid.
    static const BenefitPageText pages[kBenefitKinds] = {
        {page::basic, QStringLiteral("保险基本利益演示表"), QStringLiteral("重要申明：以上保障为“最高”身故保障，具体赔付方式以保险合同为准。"),
         QStringLiteral("基本利益图")},
        {page::dividend, QStringLiteral("分红保险利益演示表"),
         QStringLiteral("重要申明：该演示利益纯粹是描述性的，不可理解为对未来的预期，实际分红收益可能为零。"), QStringLiteral("分红利益图")},
        {page::universal, QStringLiteral("万能保险利益演示表"), QStringLiteral("重要申明：该演示利益纯粹是描述性的，不可理解为对未来的预期。"),
         QStringLiteral("万能利益图")},
        {page::unitLinked, QStringLiteral("投资连接保险利益演示表"),
         QStringLiteral("重要申明：该演示利益纯粹是描述性的，不可理解为对未来的预期，实际投资收益可能出现负值。"), QStringLiteral("投连利益图")},
        {page::simple, QStringLiteral("方案利益简约演示表"), QStringLiteral("重要申明：该演示利益纯粹是描述性的，不可理解为对未来的预期。"),
         QStringLiteral("简约利益图")},
    };
    return pages[int(kind)];
}

QString clientSalutation(const ProposalInput& input)
{
    return input.member1Name + QStringLiteral(" ") + (input.member1Male ? QStringLiteral("先生") : QStringLiteral("女士"));
}

QStringList proposalHeaderLines(const PageOptionValues& values, const ProposalInput& input)
{
    // With the title "顾问", the name "李四" and a chosen contact "手机" whose value is 123, the first
    // line becomes "顾问：李四（123）". Without a title the line starts with the name.
    QString first = values.element(QStringLiteral("头衔")) ? values.text(QStringLiteral("头衔")) : QString();
    if (!first.isEmpty())
        first += QStringLiteral("：");
    first += input.agentName;
    if (values.element(QStringLiteral("联系方式"))) {
        // The option holds the bare label while agentFields holds it with its full-width colon, so
        // the colon is added before comparing.
        const QString label = values.text(QStringLiteral("联系方式")) + QStringLiteral("：");
        for (const auto& [fieldLabel, value] : input.agentFields)
            if (fieldLabel == label && !value.isEmpty())  // an empty field adds no empty brackets
                first += QStringLiteral("（") + value + QStringLiteral("）");
    }
    QStringList lines{first};
    if (values.element(QStringLiteral("生成时间")))
        lines << QStringLiteral("制作日期：") + formatDateCn(input.today);
    // The number is shown without its sign: plan -42 prints as 42.
    if (values.element(QStringLiteral("编号")))
        lines << QStringLiteral("方案书编号：") + QString::number(std::llabs(input.planId));
    return lines;
}

QString proposalFooterText()
{
    // Not quite the first line of finalNoticeLines (本计划书 here, 本方案书 there), so sharing one string
    // would change a page's text.
    return QStringLiteral("重要申明：本计划书所载资料仅供客户理解保险条款所用，各项保险内容均以正式保险合同为准！");
}

QStringList companyContactLines(const QStringList& fields)
{
    QStringList lines;
    const auto& labels = companyFieldLabels();
    for (int i = 0; i < fields.size(); ++i) {
        // Skipping moves on to the next index as well, so the later fields keep their own labels.
        if (fields[i].isEmpty())
            continue;
        // The size test comes first so that labels[i] is not read past the end; a field beyond the
        // labels is shown bare, like the two names.
        const bool name = i < labels.size() && (labels[i].first == QLatin1String("Name") || labels[i].first == QLatin1String("eName"));
        lines << (name || i >= labels.size() ? fields[i] : labels[i].second + fields[i]);
    }
    return lines;
}

QString clientDataNotice()
{
    return QStringLiteral("重要申明：总保费只是首年的数据，且并未涉及加费等特殊情况。");
}

QString responsibilitiesNotice()
{
    return QStringLiteral("重要申明：以上描述仅供参考，完整、正式保险责任请查阅相关保险合同。");
}

QString finalNoticeTitle()
{
    return QStringLiteral("重要申明：");
}

QStringList finalNoticeLines()
{
    // The "* " belongs to each text, so a rendering as list items would show a second mark.
    return {QStringLiteral("* 本方案书所载资料仅供客户理解保险条款所用，各项保险内容均以正式保险合同为准！"),
            QStringLiteral("* 本方案书所列各项险种的保障责任的“除外责任”请参见对应保险条款的“责任免除”。"),
            QStringLiteral("* 本方案书所涉及到的红利、累积红利、万能账户及投连帐户的数据都是预期值，仅为理解条款所用，不可当作对将来收益的预期或保证。")};
}

} // namespace ance
