/*
 * Builds the main window and steers the user through it. m_step remembers the family or plan step,
 * while the page on show may be a profile page; showPage brings the page, the command buttons and
 * the tips into line. Both bars are built from tables that pair a caption with a lambda, and their
 * clicks end in those lambdas. The constructor just assembles widgets, so startUp has to follow to
 * load the skin, fill the status bar and pick the first page. The step checks read the shared
 * loadedPlan(), and database paths come from appState().
 */
#include "MainWindow.h"

#include "analysis/ui/OpenAnalysis.h"
#include "app/AppInfo.h"
#include "app/BookInUse.h"
#include "app/Environment.h"
#include "app/Notices.h"
#include "app/Profile.h"
#include "app/Statistics.h"
#include "app/ui/BookUpdateDialog.h"
#include "app/ui/GuiPrompter.h"
#include "app/ui/IdentityDialog.h"
#include "app/ui/ProfilePage.h"
#include "clients/Records.h"
#include "clients/ui/FamilyPage.h"
#include "clients/ui/PlanPage.h"
#include "core/Dates.h"
#include "core/Sqlite.h"
#include "core/Text.h"
#include "output/Delivery.h"
#include "product/ProductDb.h"
#include "output/ui/MemoWindow.h"
#include "preview/ui/OptionWindow.h"
#include "preview/ui/PreviewWindow.h"
#include "tools/ui/AnnuityWindow.h"
#include "tools/ui/FolderWindow.h"
#include "tools/ui/RouteWindow.h"
#include "tools/ui/TaxWindow.h"
#include "ui/SkinWidgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace ance {
namespace {

// A link of the link bar: white, yellow while chosen, grey when it does nothing.
class LinkBanner : public QLabel {
public:
    // The trimmed caption becomes the object name, which is the key for clickLink and
    // linkCaptions; the text on screen keeps its leading blank.
    LinkBanner(const QString& caption, QWidget* parent, std::function<void()> action)
        : QLabel(caption, parent), m_action(std::move(action))
    {
        setObjectName(caption.trimmed());
        setMinimumHeight(24);
        setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // An entry without an action is disabled, and Qt delivers no mouse clicks to a disabled
        // widget.
        setEnabled(bool(m_action));
        setFocusPolicy(Qt::NoFocus);
        setHighlighted(false);
    }
    void setHighlighted(bool on)
    {
        setStyleSheet(on ? QStringLiteral("background:#fff3a8; border:1px solid #d8b640; border-radius:3px; padding-left:4px;")
                         : QStringLiteral("background:#ffffff; border:1px solid #c8d2de; border-radius:3px; padding-left:4px;"));
    }
    void trigger() { if (m_action) m_action(); }

protected:
    // Passes the name on instead of running the action, so that a mouse click takes the same way
    // through clickLink as a call from code and moves the highlight too. The class has no Q_OBJECT
    // and so no signal of its own; QLabel's linkActivated serves for it.
    void mouseReleaseEvent(QMouseEvent*) override { emit linkActivated(objectName()); }

private:
    std::function<void()> m_action;
};

} // namespace

// Each string is one line of the panel, and the empty ones set the hints apart. A value outside
// the enum gives an empty list.
QStringList tipsFor(MainWindow::Page page)
{
    switch (page) {
    case MainWindow::FamilyStep:
        return {QStringLiteral("这个是客户家庭的操作界面。"), QStringLiteral("主要操作步骤如下："),
                QStringLiteral("1、新建或者打开客户家庭；"), QStringLiteral("2、增加、修改或者删除上述家庭的成员信息。"), QString(),
                QStringLiteral("小技巧："),
                QStringLiteral("1、建议使用家庭地址作为该家庭的“名称”，这样便于日后搜索相同区域的客户家庭；"),
                QStringLiteral("2、在输入成员年龄的时候只需输入其生日，程序将根据系统的当前日期计算其投保年龄；"),
                QStringLiteral("3、当然，如果不知道该成员的确切生日，只需要将生日前的确认框取消，即可直接输入其年龄。")};
    case MainWindow::PlanStep:
        return {QStringLiteral("这个是保险方案的操作界面。"), QStringLiteral("主要操作步骤如下："),
                QStringLiteral("1、新建或者打开保险方案；"), QStringLiteral("2、增加、修改或者删除上述方案的保单信息。"), QString(),
                QStringLiteral("小技巧："),
                QStringLiteral("1、可以将常用的险种组合“导出”为“预组合”，前提是此时的方案组合中所有保单的投保人相同、且被保险人也相同；"),
                QStringLiteral("2、可以使用“导入预组合”按钮将已存储的“预组合”快速地导入到当前方案中。")};
    case MainWindow::CompanyPage:
        return {QStringLiteral("您可以在这里输入您所属公司（机构）的具体信息，所有这些信息将输出到方案书的“公司简介”中。"), QString(),
                QStringLiteral("小技巧："),
                QStringLiteral("1、建议在客服热线和传真号码后加上“（客户热线）”和“（传真号码）”的字样，便于客户理解；"),
                QStringLiteral("2、如果某项内容为空，则该项内容将不会被输出到方案书的“公司简介”中；"),
                QStringLiteral("3、因为并为固定要求输入相应的内容，您也可以输入自己需要的内容，比如在客服热线中输入银行转账账号或者保监会的监督电话等。")};
    case MainWindow::AgentPage:
        return {QStringLiteral("1、您可以在这里输入您的具体信息，所有这些信息将输出到方案书的“代理人简介”中；"),
                QStringLiteral("2、您也可以输入您照片，只需要用鼠标点击左边照片所在的方框即可。"), QString(),
                QStringLiteral("小技巧："),
                QStringLiteral("2、如果某项内容为空，则该项内容将不会被输出到方案书的“公司简介”中；"),
                QStringLiteral("3、照片的横竖比例最佳效果为3：4，且照片文件格式为BMP或者JPG格式。")};
    }
    return {};
}

MainWindow::MainWindow(QWidget* parent)
    : SkinnedWindow(parent)
    , m_familyPage(new FamilyPage(nullptr))
    , m_planPage(new PlanPage(nullptr))
    , m_companyPage(new ProfilePage(ProfilePage::Kind::Company))
    , m_agentPage(new ProfilePage(ProfilePage::Kind::Agent))
    , m_pages(new QStackedWidget)
    , m_tips(new TipsPanel)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setMinimizeVisible(true);
    setModal(false);
    setWindowTitle(kWindowTitle);
    // Boxes of the shared prompter open over this window from now on. The prompter keeps a plain
    // pointer, so the window has to outlive its use.
    guiPrompter().setParent(this);

    // The order of these calls has to match the Page enum, because showPage uses the enum value as
    // the index and currentPage casts the index back. PlanStep is 1, so the plan page must be
    // added second.
    m_pages->addWidget(m_familyPage);
    m_pages->addWidget(m_planPage);
    m_pages->addWidget(m_companyPage);
    m_pages->addWidget(m_agentPage);

    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(buildLinkBar());
    auto* work = new QVBoxLayout;
    work->setSpacing(0);
    work->addWidget(m_pages, 1);
    work->addWidget(buildCommandBar());
    middle->addLayout(work, 1);
    middle->addWidget(m_tips);
    outer->addLayout(middle, 1);
    outer->addWidget(buildStatusBar());

    // The plan page does not notice a change of family by itself; this connection makes it
    // refresh.
    connect(m_familyPage, &FamilyPage::familyChanged, this, [this] { m_planPage->refresh(); });
    resize(1000, 660);
}

QWidget* MainWindow::buildLinkBar()
{
    auto* bar = new SkinPanel;
    bar->setObjectName(QStringLiteral("linkBar"));
    bar->setFixedWidth(140);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(8, 10, 8, 10);
    layout->setSpacing(4);
    // An empty caption makes a gap in the bar; a caption with a null action makes a grey entry.
    const QList<std::pair<QString, std::function<void()>>> links = {
        {QStringLiteral(" ★个人寿险"), [this] { showStepPage(); }},
        {QStringLiteral(" ☆团体寿险"), nullptr},
        {QStringLiteral(" ☆财产险"), nullptr},
        {QString(), nullptr},
        {QStringLiteral(" ◇公司资料"), [this] { showPage(CompanyPage); }},
        {QStringLiteral(" ◇公司简介…"), [this] { memo(QStringLiteral("公司简介")); }},
        {QStringLiteral(" ◆用户资料"), [this] { showPage(AgentPage); }},
        {QStringLiteral(" ◆用户简介…"), [this] { memo(QStringLiteral("用户简介")); }},
        {QStringLiteral(" △致客户的信…"), [this] { memo(QStringLiteral("致客户信")); }},
        {QString(), nullptr},
        {QStringLiteral(" ¤我的展业夹"), [this] {
             // The folder window opens only when a folder is set and exists on disk; otherwise the
             // user gets the missing database text.
             const QString folder = appState().databases.folder;
             if (folder.isEmpty() || !QFile::exists(folder))
                 guiPrompter().showMessage(kMissingDatabaseText, 48, {});
             else
                 OpenFolderWindow(this);
         }},
        {QStringLiteral(" ¤年金换算"), [this] { OpenAnnuityWindow(this, QStringLiteral("年金")); }},
        {QStringLiteral(" ¤银行存款演示"), [this] { OpenAnnuityWindow(this, QStringLiteral("银行")); }},
        {QStringLiteral(" ¤个人所得税"), [this] { OpenTaxWindow(this); }},
        {QStringLiteral(" ¤线路查询"), [this] { OpenRouteWindow(this); }},
        {QStringLiteral(" ¤保险需求分析"), [this] {
             // A false result leaves the page and the step as they were.
             if (OpenNeedsAnalysis(this))
                 showGeneratedPlan();
         }},
        {QString(), nullptr},
        {QStringLiteral(" ◎选项设置"), [this] { openOptions(this); LoadSkin(); }},
        {QStringLiteral(" ●访问官方网站"), [] {
             const QString address = makerWebAddress();
             // If the desktop cannot open the page, the message is built with the address, so the
             // user still gets it.
             if (!openUrlWithDesktop(QUrl(address)))
                 guiPrompter().showMessage(browserFailedText(address), 48, {});
         }},
        {QStringLiteral(" ▼在线升级"), [this] { RunBookUpdate(this); }},
        {QStringLiteral(" ○关于本程序…"), [] {
             QString productVersion;
             try {
                 productVersion = ProductDb(appState().databases.product).version();
             } catch (const DbError&) {
                 // the about box shows what it can
             }
             guiPrompter().showMessage(aboutProgramText(versionText(), productVersion), 64, QStringLiteral("关于本程序"));
         }},
    };
    for (const auto& [caption, action] : links) {
        if (caption.isEmpty()) {
            layout->addSpacing(10);
            continue;
        }
        auto* link = new LinkBanner(caption, bar, action);
        connect(link, &QLabel::linkActivated, this, [this](const QString& name) { clickLink(name); });
        layout->addWidget(link);
        // Only LinkBanner objects go into this list; the static_cast in clickLink relies on that.
        m_links << link;
    }
    layout->addStretch(1);
    return bar;
}

// True means the caption is known, not that something ran: a grey entry returns true and does
// nothing. The first match wins, so trimmed captions have to be unique.
bool MainWindow::clickLink(const QString& caption)
{
    for (QLabel* label : m_links) {
        if (label->objectName() != caption.trimmed())
            continue;
        auto* link = static_cast<LinkBanner*>(label);
        if (!link->isEnabled())
            return true;
        // The highlight moves before the action starts, so it is already right while a window
        // opened by the action is on screen.
        for (QLabel* other : m_links)
            static_cast<LinkBanner*>(other)->setHighlighted(other == label);
        link->trigger();
        return true;
    }
    return false;
}

// The first field is the object name by which command() finds a button. The row with an empty name
// becomes a stretch, which leaves the exit button at the left and pushes the others to the right.
QWidget* MainWindow::buildCommandBar()
{
    auto* bar = new SkinPanel;
    bar->setObjectName(QStringLiteral("commandBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 6, 10, 6);
    const QList<std::tuple<QString, QString, std::function<void()>>> commands = {
        {QStringLiteral("exit"), QStringLiteral("退出程序"), [this] { close(); }},
        {QString(), QString(), nullptr},
        {QStringLiteral("close"), QStringLiteral("关闭家庭"), [this] { closeCommand(); }},
        {QStringLiteral("previous"), QStringLiteral("上一步"), [this] { previousStep(); }},
        {QStringLiteral("next"), QStringLiteral("下一步"), [this] { nextStep(); }},
        {QStringLiteral("ok"), QStringLiteral("确定"), [this] { confirmProfile(); }},
        {QStringLiteral("cancel"), QStringLiteral("取消"), [this] { cancelProfile(); }},
        {QStringLiteral("tips"), QStringLiteral("关闭提示"), [this] { toggleTips(); }},
    };
    for (const auto& [name, caption, action] : commands) {
        if (name.isEmpty()) {
            layout->addStretch(1);
            continue;
        }
        auto* button = new SkinButton(caption, bar, name == QStringLiteral("ok"));
        button->setObjectName(name);
        // In a dialog an auto-default button can be pressed by Enter, so typing in a page could
        // otherwise set off a command.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        layout->addWidget(button);
        m_commands << button;
    }
    return bar;
}

QWidget* MainWindow::buildStatusBar()
{
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("statusBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 2, 6, 2);
    // The index in m_status is the panel's identity, not its place on screen: index 3 is laid out
    // before index 2, and index 1 takes the spare width. statusPanel(4) therefore returns index 3,
    // the third panel from the left.
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        m_status << panel;
    }
    // The book panel sits before the version.
    for (int i : {0, 1, 3, 2})
        layout->addWidget(m_status[i], i == 1 ? 1 : 0);
    m_status[3]->setToolTip(QStringLiteral("正在使用的保险公司和产品库；更改保险公司请到“用户资料”页点击“修改”"));
    m_status[0]->setToolTip(kStatisticsTooltip);
    m_status[0]->setMinimumWidth(170);
    m_status[2]->setMinimumWidth(110);
    return bar;
}

// Takes the object name, such as "next", not the visible caption. Callers in this class use the
// result without a null check, so a name changed in buildCommandBar must be changed in showPage,
// startUp and toggleTips as well.
SkinButton* MainWindow::command(const QString& name) const
{
    for (SkinButton* button : m_commands)
        if (button->objectName() == name)
            return button;
    return nullptr;
}

void MainWindow::startUp()
{
    LoadSkin();
    m_status[2]->setText(QStringLiteral("版本：") + versionText());
    m_status[3]->setText(bookInUseText());
    m_status[1]->setText(QStringLiteral("  安策 保险方案书系统 © %1  演示数据仅供参考，具体以保险合同条款为准。")
                             .arg(programToday().year()));
    ExportCount();
    // Begins with no family open. This has to come before applyStartPage, which may open the
    // newest one.
    m_familyPage->closeFamily();
    // The tips panel starts hidden.
    m_tips->hide();
    // The caption has to agree with the hidden panel, since it names what the next click does.
    command(QStringLiteral("tips"))->setText(QStringLiteral("打开提示"));
    reloadProfiles();
    showPage(FamilyStep);
    // Runs last because it may replace the family page just shown; showPage(FamilyStep) after it
    // would undo the chosen start page.
    applyStartPage();
}

// Also runs after the options window, so a visit there puts the window back to its starting size
// and the centre of the screen.
void MainWindow::LoadSkin()
{
    // The qualifier is needed: this method hides the free function of the same name, and a bare
    // call would recurse without end.
    ance::LoadSkin();
    applySkin();
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The size shrinks to the free area of the screen if that is smaller. With 1366 by 728
        // free from 0,0 it stays 1000 by 660, and the move below puts the corner at 682-499=183
        // and 363-329=34.
        resize(QSize(1000, 660).boundedTo(area.size()));
        move(area.center() - rect().center());
    }
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
}

// An agent database that cannot be read shows zero counts instead of stopping the start-up.
void MainWindow::ExportCount()
{
    try {
        m_status[0]->setText(ance::ExportCount(appState().databases.agent, programToday()));
    } catch (const DbError&) {
        m_status[0]->setText(QStringLiteral("统计：当天0/所有0"));
    }
}

// Runs at start-up and when the window returns from being minimised. Besides the pages it writes
// the program folder and the version to the settings again.
void MainWindow::reloadProfiles()
{
    // A page with typed, unsaved fields keeps them.
    for (ProfilePage* page : {m_companyPage, m_agentPage})
        if (!page->hasUnsavedEdits())
            page->load();
    setCaption(kWindowTitle);
    SaveSetting(QStringLiteral("Main"), QStringLiteral("工作目录"), appState().paths.programFolder);
    SaveSetting(QStringLiteral("Main"), QStringLiteral("版本"), versionText());
}

void MainWindow::applyStartPage()
{
    bool ok = false;
    // Blanks around the number are accepted. A text that is not a number leaves ok false and
    // counts as 0, which keeps the family page.
    const int start = ReadSetting(QStringLiteral("Option"), QStringLiteral("启动"), QStringLiteral("0")).trimmed().toInt(&ok);
    switch (ok ? start : 0) {
    case 1:
        // The plan is tried only after a family has opened. nextStep still runs familyChecks, so a
        // family without an adult member stays on the family step with a message.
        if (m_familyPage->openNewestFamily() && m_planPage->openNewestPlan())
            nextStep();
        break;
    case 2:
        showPage(CompanyPage);
        break;
    case 3:
        showPage(AgentPage);
        break;
    default:
        break;
    }
}

MainWindow::Page MainWindow::currentPage() const
{
    return Page(m_pages->currentIndex());
}

bool MainWindow::tipsVisible() const
{
    // isVisible would also be false while the main window itself is not yet shown; isHidden
    // reports just the panel's own state.
    return !m_tips->isHidden();
}

// Does not touch m_step. Callers that change the step set it first, because the caption of the
// close button is taken from it: nextStep sets 1, and the button then offers to close the plan.
void MainWindow::showPage(Page page)
{
    m_pages->setCurrentIndex(page);
    const bool profile = page == CompanyPage || page == AgentPage;
    for (const char* name : {"close", "previous", "next"})
        command(QString::fromLatin1(name))->setVisible(!profile);
    command(QStringLiteral("ok"))->setVisible(profile);
    command(QStringLiteral("cancel"))->setVisible(profile);
    command(QStringLiteral("previous"))->setEnabled(page == PlanStep);
    command(QStringLiteral("close"))->setText(m_step == 0 ? QStringLiteral("关闭家庭") : QStringLiteral("关闭方案"));
    updateTips();
}

// Leads back from a profile page to the step the user left.
void MainWindow::showStepPage()
{
    showPage(m_step == 0 ? FamilyStep : PlanStep);
}

void MainWindow::updateTips()
{
    m_tips->setLines(tipsFor(currentPage()));
}

// The checks go from general to particular and stop at the first that fails, so the user sees one
// message at a time: an open family, at least one member, then a member aged 18 or more.
bool MainWindow::familyChecks()
{
    const LoadedPlan& plan = loadedPlan();
    if (plan.family.id == 0) {
        guiPrompter().showMessage(QStringLiteral("请新建或者打开一个家庭。"), 48, {});
        return false;
    }
    if (plan.personCount == 0) {
        guiPrompter().showMessage(QStringLiteral("请为这个家庭增加家庭成员。"), 48, {});
        return false;
    }
    // Persons are counted from 1, so index personCount is included. Ages 12, 17 and 40 pass at the
    // third person; 12 and 17 alone fall through to the message.
    for (int i = 1; i <= plan.personCount; ++i)
        if (plan.persons[i].age >= 18)
            return true;
    guiPrompter().showMessage(QStringLiteral("按照规定，只有年满18周岁以上才能成为投保人，") + kLineBreak
                                  + QStringLiteral("请在家庭成员列表中添加合适的成员作为投保人。"),
                              48, {});
    return false;
}

// Does two jobs: on the family step it moves to the plan step, and on the plan step it opens the
// preview. A failed check leaves the step unchanged.
void MainWindow::nextStep()
{
    if (m_step == 0) {
        if (!familyChecks())
            return;
        m_step = 1;
        showPage(PlanStep);
        return;
    }
    const LoadedPlan& plan = loadedPlan();
    if (plan.plan.id == 0) {
        guiPrompter().showMessage(QStringLiteral("请新建或者打开一个方案。"), 48, {});
        return;
    }
    // Fetched before the policy count is tested because both outcomes need it: with no policies it
    // is added to the refusal, otherwise it is shown alone and the preview still opens.
    const QString setAside = setAsideNotice(plan);
    if (plan.policyCount == 0) {
        guiPrompter().showMessage(QStringLiteral("请为这个方案增加保单。")
                                      + (setAside.isEmpty() ? QString() : kLineBreak + setAside),
                                  48, {});
        return;
    }
    // Stored rows the product book cannot use are left out of the preview and documents.
    if (!setAside.isEmpty())
        guiPrompter().showMessage(setAside, kStyleInfo, {});
    // memo() writes its own mode into the same field, so it is set afresh before each preview.
    appState().modeText = QStringLiteral("方案书");
    openPreview(this);
}

// Goes straight to the plan step without familyChecks, whichever step or page was on show.
void MainWindow::showGeneratedPlan()
{
    // The analysis wrote into the open plan (a new one or the one that was open): show it.
    m_planPage->refresh();
    m_step = 1;
    showPage(PlanStep);
}

// Closes nothing; on the family step it has no effect.
void MainWindow::previousStep()
{
    if (m_step != 1)
        return;
    m_step = 0;
    showPage(FamilyStep);
}

// showPage hides the button on the profile pages, so at a click m_step agrees with the page the
// user sees.
void MainWindow::closeCommand()
{
    if (m_step == 0)
        m_familyPage->closeFamily();
    else
        m_planPage->closeProject();
}

void MainWindow::toggleTips()
{
    const bool show = m_tips->isHidden();
    m_tips->setVisible(show);
    command(QStringLiteral("tips"))->setText(show ? QStringLiteral("关闭提示") : QStringLiteral("打开提示"));
    // The pages take the freed width at once; the grids follow.
    body()->layout()->activate();
    // Comes after the layout was activated: Qt otherwise leaves the new layout to a later event,
    // and the grids would still find the old width.
    m_familyPage->reproportion();
    m_planPage->reproportion();
}

// Saves just the profile page on show. Text typed into the other one stays there unsaved, and
// reloadProfiles does not overwrite it.
void MainWindow::confirmProfile()
{
    if (currentPage() == CompanyPage)
        m_companyPage->save();
    else if (currentPage() == AgentPage)
        m_agentPage->save();
    showStepPage();
}

// Reloads both pages without asking hasUnsavedEdits, unlike reloadProfiles: dropping the typed
// text is the purpose here.
void MainWindow::cancelProfile()
{
    m_companyPage->load();
    m_agentPage->load();
    showStepPage();
}

// The mode goes both into the shared state and to the editor, and it stays in the shared state
// until the next memo or preview sets another.
void MainWindow::memo(const QString& mode)
{
    appState().modeText = mode;
    OpenMemoEditor(this, mode);
}

void MainWindow::notAvailable(const QString& databasePath)
{
    const QString notice = unbuiltToolNotice(databasePath);
    guiPrompter().showMessage(notice, notice == kNotYetText ? 64 : 48, {});
}

// These are the names clickLink accepts. Grey entries are included, gaps are not.
QStringList MainWindow::linkCaptions() const
{
    QStringList captions;
    for (QLabel* link : m_links)
        captions << link->objectName();
    return captions;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program: every other window goes with it.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != this && widget->isVisible())
            widget->close();
    // Accepted here because QDialog's own close handling goes through reject(), which this class
    // leaves empty, and would keep the window open.
    event->accept();
}

// Compares the state before with the state now. Minimising sets the flag; the next state change
// finds it set and the window no longer minimised, and reloads. Maximising a normal window reloads
// nothing.
void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // Coming back from the task bar re-reads the insurer and the profile pages.
        if (m_wasMinimized && !isMinimized())
            reloadProfiles();
        m_wasMinimized = isMinimized();
    }
    // The base class gets every event, including those handled above.
    SkinnedWindow::changeEvent(event);
}

} // namespace ance
