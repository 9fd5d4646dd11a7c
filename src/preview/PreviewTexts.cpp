#include "PreviewTexts.h"

#include "app/Notices.h"
#include "core/Text.h"

namespace ance {

QString pageLinkCaption(int page)
{
    static const QStringList captions = {
        QStringLiteral(" ★方案书明细"),   QStringLiteral(" ☆保险责任"),     QStringLiteral(" ★基本利益演示"),
        QStringLiteral(" ☆分红保险演示"), QStringLiteral(" ★万能保险演示"), QStringLiteral(" ☆投连保险演示"),
        QStringLiteral(" ◆利益简约演示"),
    };
    return captions.value(page);
}

QString pageTitle(int page)
{
    static const QStringList titles = {
        QString(),
        QStringLiteral("保险责任"),
        QStringLiteral("基本保险利益演示"),
        QStringLiteral("分红保险利益演示"),
        QStringLiteral("万能保险利益演示"),
        QStringLiteral("投资连接保险利益演示"),
        QStringLiteral("保险综合利益简约演示"),
    };
    return titles.value(page);
}

QString pageWarning(int page)
{
    switch (page) {
    case 0:
        return QStringLiteral("重要申明：保费项是首年的数据，且并未涉及加费的特殊情况。");
    case 1:
        return QStringLiteral("重要申明：完整、正式保险责任请查阅相关保险合同。");
    case 2:
        return QStringLiteral("重要申明：以上保障为“最高”身故保障，具体赔付方式以保险合同为准。");
    default:
        return QStringLiteral("重要申明：该演示利益纯粹是描述性的，不可理解为对未来的预期。");
    }
}

QStringList pageTips(int page)
{
    const QString tip = QStringLiteral("提示：");
    const QString contents = QStringLiteral("内容包括：");
    const QString newKinds = QStringLiteral("在程序的“选项设置”中，您可以选择“新型险种的计算方法”。");
    switch (page) {
    case 0:
        return {QStringLiteral("这里显示的是方案组合。"), contents, QStringLiteral("1、该方案的保单组合；"),
                QStringLiteral("2、每份保单的被保险人、投保人、主险/附加险、险种选项、年缴保费；"),
                QStringLiteral("3、该方案的总年缴保费。"), QString(), tip,
                QStringLiteral("此处所显示的保费是标准件的首年保费，并非非标准件（如次健康体、特殊件）或次年以后的具体保费。")};
    case 1:
        return {QStringLiteral("这里显示的是该方案的全部保险责任。"), QString(), tip,
                QStringLiteral("1、这里显示的保险责任是经过提炼加工的描述，完整正确的保险责任以保险合同条款为准；"),
                QStringLiteral("2、为了便于理解，保险责任中部分文字显示为相应的数字，如“保额”、“保额的3倍”等等；"),
                QStringLiteral("3、在程序的“选项设置”中，您可以选择是否在这里显示客户的具体姓名，如果选择“否”，则这里的“投保人”“被保险人”会被“#1客户”“#2客户”等字样替代；"),
                QStringLiteral("4、这里的保险责任按照责任类别排序，次序为“生存给付”、“满期金”、“医疗”、“意外”、“重大疾病”、“身故”、“其它”。")};
    case 2:
        return {QStringLiteral("这里显示的是该方案的基本保险利益演示。"), contents, QStringLiteral("1、保单周年度；"),
                QStringLiteral("2、现金给付（当年/累积）；"), QStringLiteral("3、保费（当年/累积）；"),
                QStringLiteral("4、现金价值；"), QStringLiteral("5、相关被保险人的最高身故保障。"), QString(), tip,
                QStringLiteral("1、在程序的“选项设置”中，您可以选择“现金给付”和“保费”两列的数据计算方式，有“当年”和“累积”供选择；"),
                QStringLiteral("2、这里显示的是“最高身故保障”，即所有身故保障中数额最高的一项，而不区分“疾病身故”、“意外身故”、“重大疾病给付”；"),
                QStringLiteral("3、有些险种（如“世纪理财”）的身故给付是给付若干个数额中的最大值，而其中的部分数额是不可预期的，所以这里一律采用可预期的数额作为该值。")};
    case 3:
    case 4:
        return {page == 3 ? QStringLiteral("这里显示的是该方案的分红险种分红演示。")
                          : QStringLiteral("这里显示的是该方案的万能险种账户演示。"),
                contents, QStringLiteral("1、保单周年度；"), QStringLiteral("2、保费（当年/累积）；"),
                QStringLiteral("3、现金价值；"),
                page == 3 ? QStringLiteral("4、高中低三种不同预期分红水平下的“当年红利”、“累积红利”。")
                          : QStringLiteral("4、高中低三种不同预期账户收益水平下的“账户余额”。"),
                QString(), tip, newKinds};
    case 5:
        return {QStringLiteral("这里显示的是该方案的投连险种账户演示。"), contents, QStringLiteral("1、保单周年度；"),
                QStringLiteral("2、保费（当年/累积）；"),
                QStringLiteral("3、高中低三种不同预期账户收益水平下的“现金价值”、“账户余额”。"), QString(), tip, newKinds};
    case 6:
        return {QStringLiteral("这里显示的是该方案的简约演示。"), contents, QStringLiteral("1、保单周年度；"),
                QStringLiteral("2、现金给付（当年/累积）；"), QStringLiteral("3、保费（当年/累积）；"),
                QStringLiteral("4、现金价值；"), QStringLiteral("5、分红演示、万能演示、投连演示；"),
                QStringLiteral("6、相关被保险人的最高身故保障。"), QString(), tip,
                QStringLiteral("在程序的“选项设置”中，您可以选择“简约演示”中所引用的数据列。")};
    default:
        return {};
    }
}

QString slidesComingText()
{
    return QStringLiteral("该模块正在最后测试中，即将推出，敬请密切留意官方网站。") + kLineBreak + makerWebAddress();
}

QString readoutBannerText()
{
    return QStringLiteral("让") + QStringLiteral("安策") + QStringLiteral("告诉您");
}

} // namespace ance
