// Widget tests of the application windows: the skinned message and input boxes, the skin
// folder, the main window's start page, steps, tips panel, status bar and profile pages.
#include "../../clients/ui/UiDriver.h"

#include "app/BookUpdate.h"
#include "app/Environment.h"
#include "app/Notices.h"
#include "app/ui/IdentityDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProfilePage.h"
#include "app/ui/SplashWindow.h"
#include "clients/Records.h"
#include "clients/ui/ClientUi.h"
#include "clients/ui/FamilyPage.h"
#include "core/Ini.h"
#include "core/Dates.h"
#include "core/Sqlite.h"
#include "output/Delivery.h"
#include "output/ProposalSource.h"
#include "output/ui/FormMenu.h"
#include "ui/Skin.h"
#include "ui/SkinWidgets.h"

#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>

using namespace ance;
using namespace ance::test;

// Drives the application's windows through simulated clicks, keys and setting changes, and checks
// what they show and store. Qt Test runs init before each test and cleanup after it, so every test
// works on its own UiHome, while the loaded plan and the current skin are process-wide and are
// reset by hand. A function ending in _data fills the rows that its namesake reads back with
// QFETCH, once per row. Modal boxes block their caller, so a test queues its answers in a
// ModalDriver first, then makes the call that opens the box, and inspects what the driver saw
// afterwards.
class AppUiTest : public QObject {
    Q_OBJECT

private slots:
    // The home has to exist before LoadSkin, which reads the skin setting and looks under the
    // program folder. A failed QVERIFY here makes Qt Test skip the test itself.
    void init()
    {
        m_home = std::make_unique<UiHome>();
        QVERIFY(m_home->ok());
        loadedPlan().clear();
        LoadSkin();
    }
    // The session is closed while the home still exists; only then is the home destroyed.
    void cleanup()
    {
        closeUiSession();
        m_home.reset();
    }

    // Styles and button codes follow the Win32 message box numbering. For example 292 is 4
    // (yes/no) + 32 (question icon) + 256 (second button is the default), which is why 否 is
    // expected as default there, while style 3 leaves the first button, 是, as default. The escape
    // code is 2 where a 取消 button exists, 7 for yes/no and 1 for a lone 确定.
    void messageStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("defaultCaption");
        QTest::addColumn<int>("escapeCode");
        QTest::newRow("48 notice") << 48 << QStringList{"确定"} << "确定" << 1;
        QTest::newRow("16 error") << 16 << QStringList{"确定"} << "确定" << 1;
        QTest::newRow("64 information") << 64 << QStringList{"确定"} << "确定" << 1;
        QTest::newRow("292 yes/no, no default") << 292 << QStringList{"是", "否"} << "否" << 7;
        QTest::newRow("1 ok/cancel") << 1 << QStringList{"确定", "取消"} << "确定" << 2;
        QTest::newRow("3 yes/no/cancel") << 3 << QStringList{"是", "否", "取消"} << "是" << 2;
        QTest::newRow("5 retry/cancel") << 5 << QStringList{"重试", "取消"} << "重试" << 2;
    }
    // Uses the box directly with show() instead of ShowMessage, so no modal loop runs and the
    // buttons can be examined while the box stays open.
    void messageStyles()
    {
        QFETCH(int, style);
        QFETCH(QStringList, captions);
        QFETCH(QString, defaultCaption);
        QFETCH(int, escapeCode);

        // The text goes in with a Windows line break, and the label is expected to hold a plain
        // \n.
        MessageBox box(MessageBox::Mode::Message, QStringLiteral("第一行\r\n第二行"), style, QStringLiteral("标题"), {});
        QStringList shown;
        for (auto* button : box.buttons())
            shown << button->text();
        QCOMPARE(shown, captions);
        QCOMPARE(box.label()->text(), QStringLiteral("第一行\n第二行"));
        box.show();
        // Button positions are only meaningful once the layout has run, so the geometry checks
        // wait until the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The buttons sit at the right edge, in order, the default one focused.
        SkinButton* last = box.buttons().back();
        // A button's x is relative to its parent, so the right edge of the last button is mapped
        // into box coordinates before it is measured against the box width.
        const int rightEdge = last->mapTo(&box, QPoint(last->width(), 0)).x();
        QVERIFY(box.width() - rightEdge < 40);
        for (int i = 1; i < box.buttons().size(); ++i)
            QVERIFY(box.buttons()[i - 1]->x() < box.buttons()[i]->x());
        for (auto* button : box.buttons())
            QCOMPARE(button->isDefault(), button->text() == defaultCaption);
        // Escape goes to the box, not to a button; the code it leaves behind is read from the box
        // object, which outlives the closing.
        QTest::keyClick(&box, Qt::Key_Escape);
        QCOMPARE(box.buttonCode(), escapeCode);
    }

    void showMessageReturnsTheButtonPressed_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("press");
        QTest::newRow("48 确定") << 48 << 1;
        QTest::newRow("292 否") << 292 << 7;
        QTest::newRow("292 是") << 292 << 6;
        QTest::newRow("16 确定") << 16 << 1;
        QTest::newRow("64 确定") << 64 << 1;
    }
    // Checks the whole round trip: the driver presses the button with the given code, and
    // ShowMessage must return that same code.
    void showMessageReturnsTheButtonPressed()
    {
        QFETCH(int, style);
        QFETCH(int, press);
        ModalDriver driver;
        // Queued before ShowMessage, because that call does not return until the box is closed.
        driver.press(press);
        QCOMPARE(ShowMessage(QStringLiteral("确定要删除吗？"), style, QStringLiteral("提示")), press);
        QVERIFY(driver.done());
    }

    // ShowMessage remembers the last style across calls. The first call sets 292; the second
    // passes 0 and must again show 是 and 否 and return 7. Tests that care about the buttons should
    // therefore pass a style of their own.
    void styleZeroKeepsThePreviousStyle()
    {
        ModalDriver driver;
        driver.press(kNo).press(kNo);
        QCOMPARE(ShowMessage(QStringLiteral("一"), 292, QStringLiteral("问")), 7);
        QCOMPARE(ShowMessage(QStringLiteral("二"), 0, {}), 7);
        // Index 1 is the second box, the one opened with style 0.
        QCOMPARE(driver.seen()[1].buttons, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    }

    void splashBarRunsAndLinkAppears()
    {
        SplashWindow splash;
        splash.show();
        const int start = splash.barPosition();
        // The position moves only while events are processed; QTRY_VERIFY keeps the event loop
        // running until it has advanced.
        QTRY_VERIFY(splash.barPosition() > start);
        auto* link = splash.findChild<QLabel*>();
        QVERIFY(link && !link->isVisible());
        splash.showCloseLink();
        QCOMPARE(link->text(), QStringLiteral("点击关闭"));
        QVERIFY(link->isVisible());
        // The click is sent to the splash itself, not to the link, so once the link has appeared a
        // click on the window is enough to close it.
        QTest::mouseClick(&splash, Qt::LeftButton);
        QVERIFY(!splash.isVisible());
    }

    // No button is clicked: Return reaches the box and has to trigger the default, which for 292
    // is 否, hence 7 and not 6.
    void enterPressesTheDefaultButton()
    {
        ModalDriver driver;
        driver.then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
        QCOMPARE(ShowMessage(QStringLiteral("删除？"), 292, {}), 7);
    }

    // Covers three endings: typed text is returned, Escape gives an empty string even though a
    // default was proposed, and confirming an emptied field also gives an empty string. A caller
    // therefore cannot tell cancelling from an empty answer.
    void askTextReturnsTypedOrEmpty()
    {
        ModalDriver driver;
        driver.then([](QWidget* w) {
            auto* box = qobject_cast<MessageBox*>(w);
            QVERIFY(box && box->input());
            // The proposal is shown fully selected, so typing replaces it.
            QCOMPARE(box->input()->selectedText(), QStringLiteral("新家庭 2026-12-15"));
            // insert replaces the current selection, so the result is 王家 alone and not the
            // proposal with 王家 added.
            box->input()->insert(QStringLiteral("王家"));
            QTest::keyClick(box->input(), Qt::Key_Return);
        });
        QCOMPARE(AskText(QStringLiteral("请输入新家庭的名称："), {}, QStringLiteral("新家庭 2026-12-15")), QStringLiteral("王家"));
        driver.then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(AskText(QStringLiteral("请输入："), {}, QStringLiteral("默认")), QString());
        driver.type(QString());
        QCOMPARE(AskText(QStringLiteral("请输入："), {}, QStringLiteral("默认")), QString());
    }

    // An empty skin name stands for the pictures directly in Skin/, Jade for its subfolder. Each
    // name in skinPictureNames must load from both, so a picture added to that list needs a file
    // in each folder.
    void installedSkinsLoadEveryPicture()
    {
        const Skin calm = readSkin(skinFolderFor(appState().paths.programFolder, {}));
        const Skin jade = readSkin(skinFolderFor(appState().paths.programFolder, QStringLiteral("Jade")));
        for (const QString& name : skinPictureNames()) {
            QVERIFY2(!calm.picture(name).isNull(), qPrintable(name));
            QVERIFY2(!jade.picture(name).isNull(), qPrintable(name));
        }
        QVERIFY(calm.background != jade.background);
        // 150, 150, 255 is the colour readSkin falls back to when Skin.ini gives none it can use;
        // a different value shows that the installed ini was read.
        QVERIFY(calm.background != QColor(150, 150, 255));
    }

    // The setting is a folder name, not a path: values that would climb out of Skin/ are answered
    // with the base folder. The returned folder ends in a slash, so file names can be appended
    // directly.
    void skinFolderRules()
    {
        const QString program = appState().paths.programFolder;
        QCOMPARE(skinFolderFor(program, {}), program + QStringLiteral("Skin/"));
        QCOMPARE(skinFolderFor(program, QStringLiteral("Jade")), program + QStringLiteral("Skin/Jade/"));
        QCOMPARE(skinFolderFor(program, QStringLiteral("../../etc")), program + QStringLiteral("Skin/"));
        QCOMPARE(skinFolderFor(program, QStringLiteral("..")), program + QStringLiteral("Skin/"));
    }

    // Both halves of a skin can be damaged independently. The unreadable bitmap must be left out
    // of the pictures instead of being stored as a null one, and the non-numeric R must leave the
    // default background in place.
    void brokenSkinIsSkippedSilently()
    {
        QTemporaryDir dir;
        QFile broken(dir.filePath(QStringLiteral("TitleLeft.bmp")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture at all");
        broken.close();
        QFile ini(dir.filePath(QStringLiteral("Skin.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Main]\r\nR=abc\r\n");
        ini.close();
        const Skin skin = readSkin(dir.path());
        QVERIFY(skin.pictures.isEmpty());
        QCOMPARE(skin.background, QColor(150, 150, 255));

        // A window dressed by it still shows.
        setCurrentSkin(skin);
        MessageBox box(MessageBox::Mode::Message, QStringLiteral("文字"), 48, {}, {});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(!box.grab().isNull());
    }

    // LoadSkin reads the setting afresh at each call, so a change in the ini takes effect without
    // a restart. Writing an empty value leads back to the base skin, seen here by its different
    // background.
    void skinSettingSwitchesTheLook()
    {
        QVERIFY(WriteIniValue(QStringLiteral("Main"), QStringLiteral("皮肤"), QStringLiteral("Jade"), avenoIniPath()));
        LoadSkin();
        QCOMPARE(currentSkin()->folder, appState().paths.programFolder + QStringLiteral("Skin/Jade/"));
        const QColor jade = currentSkin()->background;
        QVERIFY(WriteIniValue(QStringLiteral("Main"), QStringLiteral("皮肤"), QString(), avenoIniPath()));
        LoadSkin();
        QVERIFY(currentSkin()->background != jade);
    }

    void startPageOneOnEmptyDatabaseStaysOnFamilyStep()
    {
        // Saved before startUp, because that is where the start page is chosen.
        SaveSetting(QStringLiteral("Option"), QStringLiteral("启动"), QStringLiteral("1"));
        MainWindow window;
        window.startUp();
        QCOMPARE(window.currentPage(), MainWindow::FamilyStep);
        QCOMPARE(window.step(), 0);
        QCOMPARE(window.familyPage()->heading()->text(), QStringLiteral("请新建或者打开一个家庭。"));
        // Members belong to a family, so adding one stays disabled until a family is open.
        QVERIFY(!window.familyPage()->button(QStringLiteral("addMember"))->isEnabled());
    }

    // Only 2 and 3 lead to profile pages in these rows. An unknown number such as 9 and text that
    // is no number both end on the family step.
    void startPagesTwoAndThree_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("page");
        QTest::newRow("company") << "2" << int(MainWindow::CompanyPage);
        QTest::newRow("agent") << "3" << int(MainWindow::AgentPage);
        QTest::newRow("other") << "9" << int(MainWindow::FamilyStep);
        QTest::newRow("text") << "abc" << int(MainWindow::FamilyStep);
    }
    void startPagesTwoAndThree()
    {
        QFETCH(QString, setting);
        QFETCH(int, page);
        SaveSetting(QStringLiteral("Option"), QStringLiteral("启动"), setting);
        MainWindow window;
        window.startUp();
        QCOMPARE(int(window.currentPage()), page);
        const bool profile = page == MainWindow::CompanyPage || page == MainWindow::AgentPage;
        // The window is never shown here, so isVisible would be false for every button;
        // isVisibleTo asks whether it would appear if the window were shown. Profile pages offer
        // ok, the steps offer next, and the two exclude each other.
        QCOMPARE(window.command(QStringLiteral("ok"))->isVisibleTo(&window), profile);
        QCOMPARE(window.command(QStringLiteral("next"))->isVisibleTo(&window), !profile);
    }

    // The 0/0 count relies on the fresh home, in which no proposal has been made. The last check
    // shows that startUp also records the program folder under 工作目录.
    void statusBarAndTitle()
    {
        MainWindow window;
        window.startUp();
        QCOMPARE(window.statusPanel(1)->text(), QStringLiteral("统计：当天0/所有0"));
        QCOMPARE(window.statusPanel(1)->toolTip(), QStringLiteral("这里显示的是您制作的方案书的次数统计"));
        QVERIFY(window.statusPanel(3)->text().startsWith(QStringLiteral("版本：")));
        QVERIFY(window.statusPanel(2)->text().contains(QStringLiteral("2026")));
        QCOMPARE(window.caption(), QStringLiteral("安策 保险方案书系统 "));
        QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("工作目录")), appState().paths.programFolder);
    }

    // The refusal has two parts: one message box with the reason, and a step that stays at 0.
    void nextStepRefusesWithoutFamily()
    {
        MainWindow window;
        window.startUp();
        ModalDriver driver;
        driver.press(kOk);
        window.nextStep();
        QCOMPARE(driver.texts(), QStringList{QStringLiteral("请新建或者打开一个家庭。")});
        QCOMPARE(window.step(), 0);
    }

    void tipsToggleResizesThePages()
    {
        MainWindow window;
        window.startUp();
        // Widths are compared in pixels, so the window must really be laid out; startUp alone does
        // not show it.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.tipsVisible());
        QCOMPARE(window.command(QStringLiteral("tips"))->text(), QStringLiteral("打开提示"));
        auto* pages = window.findChild<QStackedWidget*>();
        const int wide = pages->width();
        const int gridWide = window.familyPage()->grid()->columnWidth(3);
        window.toggleTips();
        QVERIFY(window.tipsVisible());
        QCOMPARE(window.command(QStringLiteral("tips"))->text(), QStringLiteral("关闭提示"));
        // The pages give up exactly the width of the tips panel, and the grid must refit its
        // columns to the narrower space.
        QCOMPARE(pages->width(), wide - window.tips()->width());
        QVERIFY(window.familyPage()->grid()->columnWidth(3) < gridWide);
        QVERIFY(window.tips()->text().startsWith(QStringLiteral("这个是客户家庭的操作界面。")));
        // Column 3 (出生日期) is four units of eleven.
        QTableWidget* grid = window.familyPage()->grid();
        // Whole-pixel rounding is multiplied by four, hence the tolerance. At a width of 500, for
        // instance, one unit is 45 and four units are 181, against 4 * 45 = 180.
        QVERIFY(qAbs(grid->columnWidth(3) - 4 * grid->columnWidth(0)) <= 4);
        window.toggleTips();
        QCOMPARE(pages->width(), wide);
    }

    // The panel is never opened here: its text has to follow the current page even while hidden,
    // so that it is right when the user opens it.
    void tipsFollowThePage()
    {
        MainWindow window;
        window.startUp();
        window.clickLink(QStringLiteral("◇公司资料"));
        QCOMPARE(window.currentPage(), MainWindow::CompanyPage);
        QVERIFY(window.tips()->text().startsWith(QStringLiteral("您可以在这里输入您所属公司")));
        window.clickLink(QStringLiteral("★个人寿险"));
        QCOMPARE(window.currentPage(), MainWindow::FamilyStep);
        QVERIFY(window.tips()->text().contains(QStringLiteral("3、当然，如果不知道该成员的确切生日")));
    }

    void moreToolsNeedsAnalysisRunsTheMainWindowsCommand()
    {
        // The preview's "寿险需求分析" answers exactly as the main window's link does.
        MainWindow window;
        window.startUp();
        // Runs a command and describes the first modal window it opens: the class name, plus the
        // text when it is a message box. The window is closed on the spot, by its first button or
        // by reject, so that run can return. An empty result means nothing opened.
        auto firstModal = [](const std::function<void()>& run) {
            ModalDriver driver;
            QString seen;
            driver.then([&](QWidget* w) {
                seen = QString::fromLatin1(w->metaObject()->className());
                if (auto* box = qobject_cast<MessageBox*>(w)) {
                    seen += QStringLiteral(":") + box->label()->text();
                    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
                } else {
                    qobject_cast<QDialog*>(w)->reject();
                }
            });
            run();
            QTest::qWait(20);
            return seen;
        };
        const QString fromMainWindow = firstModal([&] { window.clickLink(QStringLiteral("¤保险需求分析")); });
        // Without this check two commands that both open nothing would compare equal and pass.
        QVERIFY(!fromMainWindow.isEmpty());
        QCOMPARE(firstModal([&] { FormMenu::runMoreTool(&window, QStringLiteral("寿险需求分析")); }), fromMainWindow);
        QVERIFY(firstModal([&] { FormMenu::runMoreTool(&window, QStringLiteral("个人所得税")); }).contains(QStringLiteral("TaxWindow")));
    }

    // Clicks each link of the main window and compares the result with a table. The size check
    // together with the lookup by caption means that a link added or renamed without a matching
    // row fails the test.
    void everyLinkOpensAWindowOrSaysNotYet()
    {
        enum Outcome { Page, Window, NotYet, Refused, Greyed, Browser, About };
        // The string beside the outcome depends on it: part of a class name for Window, the
        // complete message for Refused, and empty for the others.
        const QMap<QString, std::pair<Outcome, QString>> expected = {
            {QStringLiteral("★个人寿险"), {Page, {}}},
            {QStringLiteral("☆团体寿险"), {Greyed, {}}},
            {QStringLiteral("☆财产险"), {Greyed, {}}},
            {QStringLiteral("◇公司资料"), {Page, {}}},
            {QStringLiteral("◇公司简介…"), {Window, QStringLiteral("MemoWindow")}},
            {QStringLiteral("◆用户资料"), {Page, {}}},
            {QStringLiteral("◆用户简介…"), {Window, QStringLiteral("MemoWindow")}},
            {QStringLiteral("△致客户的信…"), {Window, QStringLiteral("MemoWindow")}},
            {QStringLiteral("¤我的展业夹"), {Window, QStringLiteral("FolderWindow")}},
            {QStringLiteral("¤年金换算"), {Window, QStringLiteral("AnnuityWindow")}},
            {QStringLiteral("¤银行存款演示"), {Window, QStringLiteral("AnnuityWindow")}},
            {QStringLiteral("¤个人所得税"), {Window, QStringLiteral("TaxWindow")}},
            {QStringLiteral("¤线路查询"), {Window, QStringLiteral("RouteWindow")}},
            // No family is open: the needs analysis names what is missing.
            {QStringLiteral("¤保险需求分析"), {Refused, QStringLiteral("请新建或者打开一个家庭。")}},
            {QStringLiteral("◎选项设置"), {Window, QStringLiteral("OptionWindow")}},
            {QStringLiteral("●访问官方网站"), {Browser, {}}},
            // No update address is configured: the agent is told how to set one up.
            {QStringLiteral("▼在线升级"), {Refused, updateSetupText()}},
            {QStringLiteral("○关于本程序…"), {About, {}}},
        };
        MainWindow window;
        window.startUp();
        QList<QUrl> browsed;
        // Stands in for the real browser and records the addresses. It holds browsed by reference,
        // so it must not outlive that list.
        setUrlOpener([&browsed](const QUrl& url) {
            browsed << url;
            return true;
        });
        QCOMPARE(window.linkCaptions().size(), expected.size());
        for (const QString& caption : window.linkCaptions()) {
            QVERIFY2(expected.contains(caption), qPrintable(QStringLiteral("no expectation for the link ") + caption));
            const auto [outcome, windowClass] = expected.value(caption);
            // A new driver for each link: a link that opens nothing leaves its queued step unused,
            // and that step must not answer the next link's window.
            ModalDriver driver;
            QString opened;
            SeenBox message;
            driver.then([&](QWidget* w) {
                // The class name carries its namespace, so it is compared with contains further
                // down.
                opened = QString::fromLatin1(w->metaObject()->className());
                if (auto* box = qobject_cast<MessageBox*>(w)) {
                    message.text = box->label()->text();
                    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
                } else {
                    qobject_cast<QDialog*>(w)->reject();
                }
            });
            window.clickLink(caption);
            // Gives a window that opens through the event loop a moment to appear before its
            // absence is taken as the result.
            QTest::qWait(20);
            switch (outcome) {
            case Page:
            case Greyed:
            case Browser:
                QVERIFY2(opened.isEmpty(), qPrintable(caption + QStringLiteral(" opened ") + opened));
                break;
            case Window:
                QVERIFY2(opened.contains(windowClass), qPrintable(caption + QStringLiteral(" opened ") + opened));
                break;
            case NotYet:
                QVERIFY2(message.text == kNotYetText, qPrintable(caption + QStringLiteral(": ") + message.text));
                break;
            case Refused:
                QVERIFY2(message.text == windowClass, qPrintable(caption + QStringLiteral(": ") + message.text));
                break;
            case About:
                QVERIFY(message.text.startsWith(QStringLiteral("安策 保险方案书系统")));
                break;
            }
            // The label is found by its object name, which is the caption itself.
            if (outcome == Greyed)
                QVERIFY(!window.findChild<QLabel*>(caption)->isEnabled());
            // Asked only if something opened; otherwise the step is still waiting and done would
            // not hold.
            if (!opened.isEmpty())
                QVERIFY(driver.done());
        }
        // Exactly one link may reach the opener, and with no website configured it gets the
        // default address.
        QCOMPARE(browsed, QList<QUrl>{QUrl(kDefaultWebAddress)});
        setUrlOpener({});
    }

    // The file is removed after startUp, so the loss is first noticed when the link is clicked.
    // One message must appear in place of the folder window.
    void lostMaterialCatalogueIsReported()
    {
        MainWindow window;
        window.startUp();
        QFile::remove(appState().databases.folder); // the material folder's catalogue is lost
        ModalDriver driver;
        driver.press(kOk);
        window.clickLink(QStringLiteral("¤我的展业夹"));
        QVERIFY(driver.done());
        QCOMPARE(driver.texts(), QStringList{QStringLiteral("相关数据库丢失，请联系开发商。")});
    }

    void websiteLinkUsesTheSettingAndSaysWhenNoBrowserOpens()
    {
        QVERIFY(WriteIniValue(QStringLiteral("Main"), QStringLiteral("官方网站"), QStringLiteral("https://agency.example.cn/ance"),
                              avenoIniPath()));
        MainWindow window;
        window.startUp();
        // Returning false plays a system without a browser; the message must then name the
        // configured address so the user can open it by hand.
        setUrlOpener([](const QUrl&) { return false; });
        ModalDriver driver;
        driver.press(kOk);
        window.clickLink(QStringLiteral("●访问官方网站"));
        setUrlOpener({});
        QCOMPARE(driver.texts(), QStringList{QStringLiteral("系统无法打开网页浏览器，请在浏览器中手动访问：\nhttps://agency.example.cn/ance")});
        // Not a web address: the default is used instead.
        QVERIFY(WriteIniValue(QStringLiteral("Main"), QStringLiteral("官方网站"), QStringLiteral("/bin/sh"), avenoIniPath()));
        // The address is read from the ini at each call, so the value just written counts without
        // a new window.
        QCOMPARE(makerWebAddress(), kDefaultWebAddress);
    }

    // Follows the identity from the keyboard through the dialog to each place that shows or uses
    // it: the page, appState, the database row and the proposal input. A second visit then checks
    // that leaving by the skip button writes nothing.
    void identityDialogStoresWhatIsTyped()
    {
        MainWindow window;
        window.startUp();
        window.show();
        window.clickLink(QStringLiteral("◆用户资料"));
        ProfilePage* page = window.agentPage();
        QVERIFY(page->identityField(QStringLiteral("Name"))->text().isEmpty());
        const QString longName = QString(60, QChar(u'王'));
        // Holds both kinds of quote, which would break any SQL or ini text built by plain joining.
        const QString quoted = QStringLiteral("李\"明\"'s");
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            auto* dialog = qobject_cast<IdentityDialog*>(w);
            QVERIFY(dialog);
            // A 60-character name stops at the field's 20; quotes go in as typed.
            typeText(dialog->field(QStringLiteral("Name")), longName);
            QCOMPARE(dialog->field(QStringLiteral("Name"))->text(), QString(20, QChar(u'王')));
            dialog->field(QStringLiteral("Name"))->clear();
            typeText(dialog->field(QStringLiteral("Name")), quoted);
            // The click moves the focus as a user would before typing into the next field.
            QTest::mouseClick(dialog->field(QStringLiteral("ACode")), Qt::LeftButton);
            typeText(dialog->field(QStringLiteral("ACode")), QStringLiteral("A-1024"));
            QTest::mouseClick(dialog->field(QStringLiteral("LCode")), Qt::LeftButton);
            typeText(dialog->field(QStringLiteral("LCode")), QStringLiteral("02000-33-0099"));
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        });
        QTest::mouseClick(page->editIdentityButton(), Qt::LeftButton);
        // The dialog's work may finish after the click returns, so the result is awaited instead
        // of checked at once.
        QTRY_VERIFY(driver.done());
        QTRY_COMPARE(page->identityField(QStringLiteral("Name"))->text(), quoted);
        QCOMPARE(page->identityField(QStringLiteral("ACode"))->text(), QStringLiteral("A-1024"));
        QCOMPARE(appState().agentName, quoted);
        // Read through a connection opened by the test, so the values come from the database and
        // not from the page's widgets.
        Db db(appState().databases.client);
        const ProfileFields stored = LoadUserProfile(db);
        QCOMPARE(stored.value(QStringLiteral("Name")), quoted);
        QCOMPARE(stored.value(QStringLiteral("LCode")), QStringLiteral("02000-33-0099"));
        // The proposal reads the identity from the same row.
        const ProposalInput input = memoInputFrom(loadedPlan(), db, appState().paths.programFolder, programToday());
        QCOMPARE(input.agentName, quoted);

        // 取消 changes nothing.
        driver.then([&](QWidget* w) {
            auto* dialog = qobject_cast<IdentityDialog*>(w);
            // The dialog opens with the stored code already filled in; the 99 typed next must be
            // discarded.
            QCOMPARE(dialog->field(QStringLiteral("ACode"))->text(), QStringLiteral("A-1024"));
            typeText(dialog->field(QStringLiteral("ACode")), QStringLiteral("99"));
            QTest::mouseClick(dialog->skipButton(), Qt::LeftButton);
        });
        QTest::mouseClick(page->editIdentityButton(), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        QCOMPARE(LoadUserProfile(db).value(QStringLiteral("ACode")), QStringLiteral("A-1024"));
    }

    // The callback runs only when the question is really put, so splashClosed doubles as the sign
    // that the agent was asked. Two things silence the question, an earlier answer and a stored
    // identity, and each is tested without the other.
    void firstStartAsksOnceAndCanBeSkipped()
    {
        MainWindow window;
        window.startUp();
        int asked = 0;
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            auto* dialog = qobject_cast<IdentityDialog*>(w);
            QVERIFY(dialog);
            ++asked;
            QCOMPARE(dialog->skipButton()->text(), QStringLiteral("以后再说"));
            QTest::mouseClick(dialog->skipButton(), Qt::LeftButton);
        });
        bool splashClosed = false;
        AskAgentIdentityAtFirstStart(&window, [&] { splashClosed = true; });
        QTRY_COMPARE(asked, 1);
        QVERIFY(splashClosed);
        // Skipped is answered: the next start does not ask again.
        splashClosed = false;
        AskAgentIdentityAtFirstStart(&window, [&] { splashClosed = true; });
        QVERIFY(!splashClosed);
        // Nor does a start with an identity stored (a data folder set up by script).
        SaveSetting(QStringLiteral("Option"), QStringLiteral("代理人资料"), QString());
        {
            Db db(appState().databases.client);
            SetAgentIdentity(db, QStringLiteral("李明"), QString(), QString());
        }
        // The identity was written behind the window's back, so the page is loaded again before
        // the check.
        window.agentPage()->load();
        AskAgentIdentityAtFirstStart(&window, [&] { splashClosed = true; });
        QVERIFY(!splashClosed);
    }

    // Confirming saves the fields, but an empty company name is replaced by the default one, while
    // the hotline is kept as typed. Cancelling afterwards must bring back the last saved hotline,
    // not the edited text.
    void companyPageSavesAndCancels()
    {
        MainWindow window;
        window.startUp();
        window.clickLink(QStringLiteral("◇公司资料"));
        ProfilePage* page = window.companyPage();
        page->field(QStringLiteral("Name"))->setText(QString());
        page->field(QStringLiteral("HotLine"))->setText(QStringLiteral("95519（客户热线）"));
        window.confirmProfile();
        QCOMPARE(window.currentPage(), MainWindow::FamilyStep);
        QCOMPARE(page->field(QStringLiteral("Name"))->text(), QStringLiteral("中国人寿保险股份有限公司"));
        QCOMPARE(page->field(QStringLiteral("HotLine"))->text(), QStringLiteral("95519（客户热线）"));
        QCOMPARE(page->field(QStringLiteral("Zip"))->maxLength(), 6);

        window.clickLink(QStringLiteral("◇公司资料"));
        page->field(QStringLiteral("HotLine"))->setText(QStringLiteral("改了又取消"));
        window.cancelProfile();
        QCOMPARE(page->field(QStringLiteral("HotLine"))->text(), QStringLiteral("95519（客户热线）"));
    }

    void agentPageKeepsIdentityAndRefusesNonPictures()
    {
        {
            Db db(appState().databases.client);
            // Stored before the window exists, since startUp is what brings the name into
            // appState.
            SetAgentIdentity(db, QStringLiteral("李明"), QStringLiteral("A001"), QStringLiteral("C002"));
        }
        MainWindow window;
        window.startUp();
        QCOMPARE(appState().agentName, QStringLiteral("李明"));
        window.clickLink(QStringLiteral("◆用户资料"));
        ProfilePage* page = window.agentPage();
        // field returns null for an identity entry. Confirming the page must therefore leave the
        // name in the row untouched while it writes the phone number.
        QVERIFY(!page->field(QStringLiteral("Name"))); // shown read-only, never saved
        page->field(QStringLiteral("Cell"))->setText(QStringLiteral("13900000000"));
        window.confirmProfile();
        Db db(appState().databases.client);
        const ProfileFields fields = LoadUserProfile(db);
        QCOMPARE(fields.value(QStringLiteral("Name")), QStringLiteral("李明"));
        QCOMPARE(fields.value(QStringLiteral("Cell")), QStringLiteral("13900000000"));

        // A file that is not a picture is refused; the photo stays as it was.
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("me.png"));
        QImage image(30, 40, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(good, "PNG"));
        QVERIFY(page->setPhotoFrom(good));
        // The stored photo is kept byte for byte, so even a rewrite of the same picture in another
        // encoding would be noticed.
        const QByteArray before = [&] { QFile f(photoPath()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        // The name ends in .jpg but the content is text: the refusal has to come from trying to
        // read the picture, not from its extension.
        const QString bad = dir.filePath(QStringLiteral("notes.jpg"));
        QFile text(bad);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("hello");
        text.close();
        ModalDriver driver;
        driver.press(kOk);
        QVERIFY(!page->setPhotoFrom(bad));
        QCOMPARE(driver.seen().size(), 1);
        QFile after(photoPath());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
        // The page must go on showing the earlier photo as well, not only keep its file.
        QVERIFY(!page->photo()->pixmap().isNull());
    }

private:
    // Created anew in init and released in cleanup; null between tests.
    std::unique_ptr<UiHome> m_home;
};

// Supplies main with a QApplication, which widgets need, and runs the private slots as tests. The
// moc file is included below because the Q_OBJECT class is declared in a source file, not a
// header.
QTEST_MAIN(AppUiTest)
#include "app_uitest.moc"
