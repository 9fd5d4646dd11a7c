#include "Cli.h"

namespace ance::cli {

const QVector<Command>& commands()
{
    static const QVector<Command> table = {
        {"init", "init                         创建并填充数据文件夹", false, cmdInit},
        {"status", "status                       数据库路径、保险公司、统计", true, cmdStatus},
        {"load", "load FILE.json               由方案文件建立（或替换）家庭与方案，打印方案", true, cmdLoad},
        {"show", "show --family F --plan P     打开方案并打印保单、附加险与方案表格", true, cmdShow},
        {"families", "families                     家庭列表", true, cmdFamilies},
        {"plans", "plans --family F             家庭的方案列表", true, cmdPlans},
        {"preset", "preset export|import --family F --plan P --name N [--insured M --holder M]  预组合", true, cmdPreset},
        {"products", "products [--age N --sex 男|女]  可投保的主险及其选项和附加险", true, cmdProducts},
        {"rates", "rates TABLE [--age N | --key K]  费率表的行", true, cmdRates},
        {"illustrate", "illustrate --family F --plan P [--model 0|1]  方案利益演示表（JSON）", true, cmdIllustrate},
        {"book", "book install FILE.db|FILE.ancebook [--version V] | list | use NAME|内置 | remove NAME | update | rollback  安装、列出、换用、删除、在线升级、回退产品库", true, cmdBook},
        {"check-book", "check-book                   检查产品库能否为每个可选组合定价并演示", true, cmdCheckBook},
        {"preview", "preview --family F --plan P   方案书预览的各表（显示文字，JSON）", true, cmdPreview},
        {"chart", "chart --family F --plan P --table basic|dividend|universal|unitlinked|simple --out F.png [--width W --height H]  利益演示图", true, cmdChart},
        {"proposal", "proposal --family F --plan P --out FILE.docx|FILE.pdf|FILE.html [--pdf|--html] [--style 0|1|2] [--color 0|1] [--repeat N]  Word方案书（--pdf 另转换为PDF，--html 写成网页文件）", true, cmdProposal},
        {"slides", "slides --family F --plan P --out FILE.pptx [--format NAME] [--test] [--repeat N]  幻灯片（--test 为测试模式）", true, cmdSlides},
        {"tax", "tax --category N --amount X [--deduction D] [--cost C] [--expenses E] [--loss L] [--months M] [--original O] [--kind 劳务报酬所得|稿酬所得|特许权使用费所得、财产租赁所得] [--old|--current]  个人所得税（工资默认按现行税制，--old 为原税制）", false, cmdTax},
        {"annuity", "annuity --age A --sex 男|女 --premium P [--frequency 每年领取|每月领取] [--mode 方式一|方式二|方式三] --years N [--out FILE.docx]  年金换算", true, cmdAnnuity},
        {"bank", "bank --deposit D --deposit-years n --rate R --years N [--interest-tax 20|5|0] [--out FILE.docx]  银行存款演示（R 如 1.75 表示 1.75%；利息税默认20%）", true, cmdBank},
        {"profile", "profile [--name N --agent-no A --licence L --title T --pid P --tel T --fax F --cell C --pager B --address A --zip Z --email E --website W --company C --company-en E --company-address A --company-zip Z --hotline H --company-fax F --company-website W]  设置并打印代理人与公司资料", true, cmdProfile},
        {"route", "route --city C --from S --to T | --city C --line L  线路查询：直达线路与换乘站，或线路的站点", false, cmdRoute},
        {"material", "material search 关键字… | material list [--folder F]  展业夹：按关键字搜索（按匹配数排序），或列出文件夹与其中的文件", true, cmdMaterial},
        {"analysis", "analysis --family F [--plan P] [--set FILE.json] [--out FILE.docx]  需求分析：国寿为各成员的问卷结果；其他公司为家庭寿险需求分析报告的各项数字（JSON，--plan 用该方案的保障替换各成员的已有保额与保费，--set 再录入数据），或写成Word文件", true, cmdAnalysis},
        {"check-texts", "check-texts                  列出保险责任描述中产品规则不认识的 #关键字#", true, cmdCheckTexts},
        {"questionnaire", "questionnaire --family F --answers FILE.json [--generate --plan NAME]  问卷：风险排序与推荐的险种组合（--generate 写入方案）", true, cmdQuestionnaire},
    };
    return table;
}

} // namespace ance::cli
