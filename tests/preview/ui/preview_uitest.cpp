// Widget tests of the preview window and the display options window.
#include "../../clients/ui/UiDriver.h"
#include "../PreviewFixture.h"

#include "app/Environment.h"
#include "app/Profile.h"
#include "core/Sqlite.h"
#include "clients/Records.h"
#include "clients/ui/ClientUi.h"
#include "core/Ini.h"
#include "preview/ChartPainter.h"
#include "preview/PreviewTexts.h"
#include "preview/ui/ChartView.h"
#include "preview/ui/OptionWindow.h"
#include "preview/ui/PreviewWindow.h"
#include "app/Notices.h"
#include "output/OutputFolder.h"
#include "output/ui/BuildWindow.h"
#include "output/ui/PageOptionWindow.h"
#include "ui/MessageBox.h"
#include "ui/Skin.h"

#include <QComboBox>
#include <QHeaderView>
#include <QDir>
#include <QMenu>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

using namespace ance;
using namespace ance::test;

// Drives the preview window, the options window and the windows opened from them with clicks,
// against a UiHome that holds one demo plan. Qt Test runs init before and cleanup after each slot,
// so a test starts from a newly made plan opened in the shared session. Links are found by their
// full caption, leading spaces and marks included, and pages by their index. A window that runs
// modally holds up the click that opens it, so the step that answers it is queued in a ModalDriver
// before the click. The tests also share appState() and settings files, which is why a test that
// changes a path or an environment variable puts it back.
class PreviewUiTest : public QObject {
    Q_OBJECT

private slots:
    // The home comes first, because the later steps take the database paths from appState(). The
    // plan is then written to the client database and opened through the session as a user would,
    // family before plan. A failed check here keeps the test slot from running at all.
    void init()
    {
        m_home = std::make_unique<UiHome>();
        QVERIFY(m_home->ok());
        // loadedPlan() is reached through a free function and outlives a test, so a plan left by
        // the previous one is dropped before another is opened.
        loadedPlan().clear();
        LoadSkin();
        const int planId = makeDemoPlan(appState().databases.client, appState().databases.product);
        QVERIFY(planId != 0);
        ClientSession& session = uiSession();
        // makeDemoPlan returns only the plan's id. The owning family is read back from the plan's
        // row, since OpenFamily has to be given it before OpenPlan.
        const int familyId = session.db.scalar(QStringLiteral("SELECT FID FROM Project WHERE ID=?1"), {planId}).toInt();
        QVERIFY(OpenFamily(session, familyId));
        QVERIFY(OpenPlan(session, planId));
    }
    // The session closes while the home still exists. In the reverse order uiSession() would still
    // be using the databases of a home that is already gone.
    void cleanup()
    {
        closeUiSession();
        m_home.reset();
    }

    // A new window must start on page 0 without any click, titled with the plan's name and with
    // that page's link highlighted.
    void opensOnThePlanDetail()
    {
        PreviewWindow window;
        window.show();
        QCOMPARE(window.currentPage(), 0);
        QCOMPARE(window.pageTitleLabel(0)->text(), kDemoPlan);
        QVERIFY(window.link(pageLinkCaption(0))->isHighlighted());
        QTableWidget* detail = window.grid(0);
        // The total row is addressed from the end of the table, so the check holds however many
        // products the demo plan lists above it.
        QCOMPARE(detail->item(detail->rowCount() - 1, 3)->text(), QStringLiteral("合计："));
        // The tips start hidden; the link offers to open them.
        QVERIFY(!window.tipsShown());
        QVERIFY(window.link(QStringLiteral(" ◆打开提示")));
        // No universal or unit-linked product: their links are inactive.
        QVERIFY(window.link(pageLinkCaption(2))->isActive());
        QVERIFY(window.link(pageLinkCaption(3))->isActive());
        QVERIFY(!window.link(pageLinkCaption(4))->isActive());
        QVERIFY(!window.link(pageLinkCaption(5))->isActive());
        QVERIFY(window.link(pageLinkCaption(6))->isActive());
    }

    // Clicks the inactive links as well as the active ones: an active link must switch the page
    // and bring its title link, tips, warning and table along, an inactive one must change
    // nothing.
    void switchesEveryPage()
    {
        PreviewWindow window;
        window.show();
        window.link(QStringLiteral(" ◆打开提示"))->click();
        QVERIFY(window.tipsShown());
        for (int page = 0; page < kPreviewPageCount; ++page) {
            PreviewLink* link = window.link(pageLinkCaption(page));
            QTest::mouseClick(link, Qt::LeftButton);
            if (!link->isActive()) {
                // In the demo plan pages 4 and 5 are inactive. The click on 3 has just made page 3
                // current, so after the clicks on 4 and 5 the window still shows 3.
                QVERIFY(window.currentPage() != page);
                continue;
            }
            QCOMPARE(window.currentPage(), page);
            QVERIFY(link->isHighlighted());
            QCOMPARE(window.tipsText(), pageTips(page).join(u'\n'));
            QCOMPARE(window.warningLabel(page)->text(), pageWarning(page));
            QVERIFY(window.grid(page)->isVisible());
        }
        // Responsibility rows are as tall as their text needs.
        QVERIFY(window.grid(1)->rowCount() > 0);
        QVERIFY(window.grid(1)->rowHeight(0) >= 16);
    }

    // Follows one page from table to chart, to the read-out under the mouse and back to the table,
    // checking at each step that the link caption and the visible widgets agree.
    void chartsAndReadout()
    {
        PreviewWindow window;
        window.show();
        window.showPage(2);
        // The caption names what the next click will do, so after this click the same link has to
        // be looked up as " ◇显示数据"; the old caption belongs to the table state.
        window.link(QStringLiteral(" ◆显示图表"))->click();
        QVERIFY(window.chartsShown());
        QVERIFY(window.link(QStringLiteral(" ◇显示数据")));
        ChartView* chart = window.chart(2);
        QVERIFY(chart->isVisible());
        QVERIFY(chart->chartShape().drawable);
        QVERIFY(!chart->picture().isNull());
        QCOMPARE(chart->picture().size(), chart->size());
        // The mouse over the middle of the plot shows the year under it.
        const QPointF middle = chartToPixels(chart->size(), 2500, -1500);
        // The read-out is also requested directly, so the checks below do not depend on whether
        // the platform delivers the simulated mouse move.
        QTest::mouseMove(chart, middle.toPoint());
        chart->readoutAt(middle.toPoint());
        QVERIFY(chart->readoutVisible());
        QVERIFY(chart->readout().text.contains(QStringLiteral("保单周年：%1").arg(chart->readout().year)));
        // The lower banner holds every line of the read-out.
        const QRect needed = QFontMetrics(ChartView::readoutFont())
                                 .boundingRect(QRect(0, 0, 4000, 4000), Qt::AlignLeft | Qt::AlignTop, chart->readout().text.trimmed());
        // The text was measured in a 4000 × 4000 rectangle, so no line wraps for lack of room. The
        // banner must exceed that size by 4 pixels in height and 10 in width, or the last line or
        // the line ends would be cut.
        QVERIFY(chart->lowerBannerSize().height() >= needed.height() + 4);
        QVERIFY(chart->lowerBannerSize().width() >= needed.width() + 10);
        // Toggling back hides the read-out and shows the tables.
        window.link(QStringLiteral(" ◇显示数据"))->click();
        QVERIFY(!chart->readoutVisible());
        QVERIFY(window.grid(2)->isVisible());
        // An empty table keeps a white picture.
        QVERIFY(!window.chart(4)->chartShape().drawable);
    }

    // The title bar's maximise/restore button, clicked as the agent does.
    void titleBarMaximizesAndRestores()
    {
        PreviewWindow window;
        window.show();
        // The button is addressed by its distance from the right edge: in a window 1000 pixels
        // wide the click lands at x = 1000 - 53 + 8 = 955.
        const QPoint button(window.width() - 53 + 8, 15);
        QTest::mouseClick(&window, Qt::LeftButton, {}, button);
        QVERIFY(window.maximizedLayout());
        // The position is worked out again from the current width, because maximising may have
        // moved the right edge and the button with it.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(window.width() - 53 + 8, 15));
        QVERIFY(!window.maximizedLayout());
    }

    // "保单周年" fits its column in every benefit table, however many columns it has.
    void yearTitleNeverClipped()
    {
        PreviewWindow window;
        window.show();
        // Pages 0 and 1 hold the plan detail and the responsibilities, which have no policy year
        // column, so the benefit tables start at 2.
        for (int page = 2; page < kPreviewPageCount; ++page) {
            QTableWidget* grid = window.grid(page);
            // A page the plan has no benefits for may have no columns or header item; it has no
            // title to measure and is passed over.
            if (!grid || grid->columnCount() < 1 || !grid->horizontalHeaderItem(0))
                continue;
            window.showPage(page);
            const QString title = grid->horizontalHeaderItem(0)->text();
            QCOMPARE(title, QStringLiteral("保单周年"));
            const int needed = QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(title);
            // The column needs the title's width in the header's own font plus 6 pixels. The page
            // number goes into the message because the loop would otherwise not show which table
            // failed.
            QVERIFY2(grid->columnWidth(0) >= needed + 6, qPrintable(QStringLiteral("page %1").arg(page)));
        }
    }

    // The two layouts swap the "more tools" link for the tools themselves. Going back must restore
    // the exact former width, so repeated switching cannot make the window drift.
    void maximizeListsTheTools()
    {
        PreviewWindow window;
        window.show();
        const int normalWidth = window.width();
        window.setMaximizedLayout(true);
        QVERIFY(window.width() >= normalWidth);
        QVERIFY(!window.link(QStringLiteral("        更多工具…"))->isVisible());
        QVERIFY(window.link(QStringLiteral(" ¤寿险需求分析"))->isVisible());
        window.setMaximizedLayout(false);
        QCOMPARE(window.width(), normalWidth);
        QVERIFY(window.link(QStringLiteral("        更多工具…"))->isVisible());
    }

    // Each entry joins the window's object name with the mode text found while it is open. This
    // tells apart the two links that open the same formAnnuity window in different modes.
    void toolLinksOpenTheirWindows()
    {
        PreviewWindow window;
        window.show();
        window.setMaximizedLayout(true);
        QStringList opened;
        ModalDriver driver;
        // One step is queued for each of the three clicks below. A step closes its window, which
        // lets the click return and the next one run.
        for (int i = 0; i < 3; ++i)
            driver.then([&](QWidget* w) {
                opened << w->objectName() + QStringLiteral(":") + appState().modeText;
                w->close();
            });
        // Cleared so that the first entry, "formTax:", shows that the tax window leaves the mode
        // empty, and so that a value from an earlier test cannot pass for a new one.
        appState().modeText.clear();
        window.link(QStringLiteral(" ¤个人所得税"))->click();
        window.link(QStringLiteral(" ¤年金换算"))->click();
        window.link(QStringLiteral(" ¤银行存款演示"))->click();
        QVERIFY(driver.done());
        QCOMPARE(opened, (QStringList{"formTax:", "formAnnuity:年金", "formAnnuity:银行"}));
    }

    // Compares every link of the window with a table of expected outcomes, by clicking each active
    // one. A new link has to be entered in the table, with its outcome, or this test fails.
    void everyLinkOpensAWindowOrSaysNotYet()
    {
        // A named agent: the documents are made without asking for the name.
        {
            Db client(appState().databases.client);
            SetAgentIdentity(client, QStringLiteral("王代理"), QString(), QString());
        }
        // Documents go to a private folder; the PDF link meets a LibreOffice that fails at once.
        QTemporaryDir work;
        // The checks at the end count files by extension, so the folder must hold nothing but what
        // these clicks produce.
        saveOutputFolder(work.path());
        BuildWindow::setOpensDocuments(false);
        const QString office = work.filePath(QStringLiteral("soffice"));
        QFile script(office);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 1\n");
        script.close();
        // Without the owner's execute permission the script could not start, which is a different
        // failure from a converter that runs and returns 1. It is closed beforehand so that its
        // text is on disk.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("ANCE_OFFICE", office.toUtf8());

        // Page, Toggle and Close act on the preview itself and must open no modal window; Window
        // must open the one named in the pair's second part, which the other outcomes leave empty.
        enum Outcome { Page, Toggle, Window, NotYet, Menu, Close };
        QMap<QString, std::pair<Outcome, QString>> expected = {
            {QStringLiteral(" ◆显示图表"), {Toggle, {}}},
            {QStringLiteral(" ▼Word页面选项"), {Window, QStringLiteral("formPageOption")}},
            {QStringLiteral(" ▼幻灯片页面选项"), {Window, QStringLiteral("formPPTOption")}},
            {QStringLiteral(" ¤我的展业夹"), {Window, QStringLiteral("formMyFold")}},
            {QStringLiteral(" ¤年金换算"), {Window, QStringLiteral("formAnnuity")}},
            {QStringLiteral(" ¤银行存款演示"), {Window, QStringLiteral("formAnnuity")}},
            {QStringLiteral("        更多工具…"), {Menu, {}}},
            {QStringLiteral(" ¤寿险需求分析"), {Window, QStringLiteral("formCLICAnalyst")}},
            {QStringLiteral(" ¤个人所得税"), {Window, QStringLiteral("formTax")}},
            {QStringLiteral(" ◎生成Word文件"), {Window, QStringLiteral("formBuild")}},
            {QStringLiteral(" ◎生成PDF文件"), {Window, QStringLiteral("formBuild")}},
            {QStringLiteral(" ◎生成网页文件"), {Window, QStringLiteral("formBuild")}},
            {QStringLiteral(" ◎生成幻灯片文件"), {Window, QStringLiteral("formBuild")}},
            {QStringLiteral(" ◆打开提示"), {Toggle, {}}},
            {QStringLiteral(" ○关闭预览"), {Close, {}}},
        };
        for (int page = 0; page < kPreviewPageCount; ++page)
            expected.insert(pageLinkCaption(page), {Page, {}});
        PreviewWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QVector<PreviewLink*> links = window.links();
        // Equal counts catch a link that has disappeared, which the lookup by caption inside the
        // loop could not notice.
        QCOMPARE(links.size(), expected.size());
        for (PreviewLink* link : links) {
            // Copied before the click, because a toggle changes its own text: " ◆显示图表" would no
            // longer be found in the table afterwards.
            const QString caption = link->text();
            QVERIFY2(expected.contains(caption), qPrintable(QStringLiteral("no expectation for the link ") + caption));
            if (!link->isActive())
                continue;  // a benefit page the plan does not have
            const auto [outcome, name] = expected.value(caption);
            ModalDriver driver;
            QString opened;
            QString message;
            // One step serves every kind of link. It notes the object name of whatever opens and
            // then dismisses it in the way its type needs; if nothing opens, the step stays unused
            // and the name stays empty, which is what Page, Toggle and Close expect.
            driver.then([&](QWidget* w) {
                opened = w->objectName();
                if (auto* box = qobject_cast<MessageBox*>(w)) {
                    message = box->label()->text();
                    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
                    return;
                }
                // The generation window works inside its own event loop: close it once done,
                // without blocking that loop here.
                if (auto* build = qobject_cast<BuildWindow*>(w)) {
                    // The timer is a child of the window and ends with it. Returning at once hands
                    // control back to the window's loop, and every 50 ms the timer looks whether
                    // the work is finished; closing straight away would cut off the file the
                    // checks below look for.
                    auto* poll = new QTimer(build);
                    connect(poll, &QTimer::timeout, build, [build] {
                        if (build->finished())
                            build->close();
                    });
                    poll->start(50);
                    return;
                }
                w->close();
            });
            QStringList menuEntries;
            if (outcome == Menu) {
                // Queued before the click, because an open menu keeps the click from returning.
                // After 50 ms the entries are read and the menu is closed, in that order, as the
                // actions are reached through the open menu.
                QTimer::singleShot(50, this, [&menuEntries] {
                    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                        for (QAction* action : menu->actions())
                            menuEntries << action->text();
                        menu->close();
                    }
                });
            }
            link->click();
            // Gives events posted by the click a moment to run before its effects are judged.
            QTest::qWait(20);
            switch (outcome) {
            case Page:
            case Toggle:
            case Close:
                QVERIFY2(opened.isEmpty(), qPrintable(caption + QStringLiteral(" opened ") + opened));
                break;
            case Menu:
                // The list is compared as a whole, so the order of the entries counts too, and an
                // empty list, meaning that no menu came up, fails.
                QCOMPARE(menuEntries, (QStringList{QStringLiteral("寿险需求分析"), QStringLiteral("个人所得税")}));
                break;
            case Window:
                QVERIFY2(opened == name, qPrintable(caption + QStringLiteral(" opened ") + opened));
                break;
            case NotYet:
                QVERIFY2(message == kNotYetText, qPrintable(caption + QStringLiteral(": ") + message));
                break;
            }
            if (outcome == Close)
                QVERIFY(!window.isVisible());
        }
        // The variable belongs to the whole process, so it is removed before later tests could
        // start the failing script.
        qunsetenv("ANCE_OFFICE");
        // The Word link wrote the proposal; the PDF link kept its .docx when the conversion failed.
        QVERIFY(!QDir(work.path()).entryList({QStringLiteral("*.docx")}).isEmpty());
        // The script returns 1 without writing anything, so a PDF in the folder would mean that a
        // failed conversion was still delivered as a document.
        QVERIFY(QDir(work.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
        // The web page link wrote its page beside them.
        QCOMPARE(QDir(work.path()).entryList({QStringLiteral("*.html")}).size(), 1);
    }

    // The Word page options can be reached from the preview's link and from a button of the
    // options window; both must lead to the same window. The driver is used again after done()
    // confirms that its previous step has run.
    void wordLinksOpenTheirWindows()
    {
        PreviewWindow window;
        window.show();
        QStringList opened;
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            opened << w->objectName();
            w->close();
        });
        window.link(QStringLiteral(" ▼Word页面选项"))->click();
        QVERIFY(driver.done());
        QCOMPARE(opened, QStringList{"formPageOption"});
        OptionWindow options;
        driver.then([&](QWidget* w) {
            opened << w->objectName();
            w->close();
        });
        QTest::mouseClick(options.button(QStringLiteral("Word页面")), Qt::LeftButton);
        QVERIFY(driver.done());
        // The whole list is compared: the first entry comes from the preview's link, the second
        // from the button, so a button that opened nothing would leave one entry.
        QCOMPARE(opened, (QStringList{"formPageOption", "formPageOption"}));
        driver.then([&](QWidget* w) {
            opened << w->objectName();
            w->close();
        });
        QTest::mouseClick(options.button(QStringLiteral("幻灯片页面")), Qt::LeftButton);
        QVERIFY(driver.done());
        QCOMPARE(opened.last(), QStringLiteral("formPPTOption"));
    }

    // Covers the three ways to the slides: two links of the preview and one button of the options
    // window. With no slide database path each must show the same message in place of its window.
    void slideLinksWithoutTheDatabaseSayTheModuleIsComing()
    {
        PreviewWindow window;
        window.show();
        OptionWindow options;
        const QString slideDb = appState().databases.slide;
        // Emptied only after both windows exist, so the clicks themselves have to look at the
        // path. The saved value is put back at the end for the tests that share appState().
        appState().databases.slide.clear();
        const QList<std::function<void()>> clicks = {
            [&] { window.link(QStringLiteral(" ▼幻灯片页面选项"))->click(); },
            [&] { window.link(QStringLiteral(" ◎生成幻灯片文件"))->click(); },
            [&] { QTest::mouseClick(options.button(QStringLiteral("幻灯片页面")), Qt::LeftButton); },
        };
        for (const auto& click : clicks) {
            // A new driver for each click keeps texts() to that click's message, so the comparison
            // with a one-item list also rules out a second message.
            ModalDriver driver;
            driver.press(kOk);
            click();
            QVERIFY(driver.done());
            QCOMPARE(driver.texts(), QStringList{displayText(slidesComingText())});
        }
        appState().databases.slide = slideDb;
    }

    // Follows one option through three stages: stored by confirming, left alone by closing without
    // confirming, and read by the next preview.
    void optionsStoreAndRestore()
    {
        {
            OptionWindow window;
            QCOMPARE(window.currentPanel(), 2);
            // These are the positions selected when nothing has been stored yet. They differ from
            // the 0 chosen below, so a value that was never saved would show up.
            QCOMPARE(window.list(QStringLiteral("显示年数"))->currentIndex(), 3);
            QCOMPARE(window.list(QStringLiteral("生存给付"))->currentIndex(), 1);
            window.list(QStringLiteral("分红收益率"))->setCurrentIndex(0);
            window.list(QStringLiteral("显示年数"))->setCurrentIndex(0);
            window.confirm();
        }
        // The setting holds the position in the list as text, not the entry's wording, so
        // reordering a list would change the meaning of values already stored.
        QCOMPARE(ReadSetting(QStringLiteral("Option"), QStringLiteral("分红收益率")), QStringLiteral("0"));
        // Confirming writes the skin as well, although the test did not touch that list.
        QCOMPARE(ReadIniValue(QStringLiteral("Main"), QStringLiteral("皮肤"), {}, avenoIniPath()), kDefaultSkinEntry);
        {
            // 恢复默认值 then 取消: nothing stored changes.
            OptionWindow window;
            QCOMPARE(window.list(QStringLiteral("分红收益率"))->currentIndex(), 0);
            // Restoring changes only the lists in the window: the dividend rate goes from the
            // stored 0 to its default 1, and as the window is then closed without confirm() the
            // file still holds 0.
            window.restoreDefaultValues();
            QCOMPARE(window.list(QStringLiteral("分红收益率"))->currentIndex(), 1);
            window.close();
        }
        QCOMPARE(ReadSetting(QStringLiteral("Option"), QStringLiteral("分红收益率")), QStringLiteral("0"));
        // The next preview follows the stored options.
        PreviewWindow preview;
        QCOMPARE(preview.data().tables.basic.yearCount(), 40);
        // Position 0 of the dividend rate selects the high scenario, so the simple table must
        // carry the column marked [高].
        QVERIFY(preview.data().tables.simple.titles().contains(QStringLiteral("累积红利[高]")));
    }

    // The skin is set while its folder exists and the folder is then removed. A window opened
    // afterwards must select the first entry, and confirming must replace the stale name in the
    // ini file.
    void deletedSkinFolderFallsBackToTheDefault()
    {
        QDir(appState().paths.programFolder).mkpath(QStringLiteral("Skin/蓝色"));
        WriteIniValue(QStringLiteral("Main"), QStringLiteral("皮肤"), QStringLiteral("蓝色"), avenoIniPath());
        {
            OptionWindow window;
            QCOMPARE(window.list(QStringLiteral("皮肤"))->currentText(), QStringLiteral("蓝色"));
        }
        // The folder name is appended without a separator, so programFolder has to end in a slash.
        QDir(appState().paths.programFolder + QStringLiteral("Skin/蓝色")).removeRecursively();
        OptionWindow window;
        QCOMPARE(window.list(QStringLiteral("皮肤"))->currentIndex(), 0);
        window.confirm();
        QCOMPARE(ReadIniValue(QStringLiteral("Main"), QStringLiteral("皮肤"), {}, avenoIniPath()), kDefaultSkinEntry);
    }

    // With ANCE_SCREENSHOTS=DIR: pictures of every page in table and chart mode, a chart with
    // its read-out, the maximized layout and the options window (scripts/screenshots_preview.sh).
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("ANCE_SCREENSHOTS not set");
        QDir().mkpath(folder);
        PreviewWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto save = [&](QWidget* w, const QString& name) {
            // Leaves 50 ms for pending layout and paint events, so the picture shows the new state
            // and not the one before it.
            QTest::qWait(50);
            QVERIFY(w->grab().save(folder + QStringLiteral("/") + name + QStringLiteral(".png")));
        };
        for (int page = 0; page < kPreviewPageCount; ++page) {
            window.showPage(page);
            save(&window, QStringLiteral("preview-page%1-table").arg(page));
        }
        window.link(QStringLiteral(" ◆打开提示"))->click();
        window.showPage(1);
        save(&window, QStringLiteral("preview-page1-tips"));
        // With the tips open the same link carries the closing caption, so it has to be looked up
        // under that text.
        window.link(QStringLiteral(" ◇关闭提示"))->click();
        window.link(QStringLiteral(" ◆显示图表"))->click();
        // Charts are taken from page 2 on, as in the other chart tests; the detail and
        // responsibility pages come before the benefit tables.
        for (int page = 2; page < kPreviewPageCount; ++page) {
            window.showPage(page);
            save(&window, QStringLiteral("preview-page%1-chart").arg(page));
        }
        window.showPage(2);
        ChartView* chart = window.chart(2);
        const QPoint at = chartToPixels(chart->size(), 1800, -1800).toPoint();
        QTest::mouseMove(chart, at);
        chart->readoutAt(at);
        save(&window, QStringLiteral("preview-page2-readout"));
        window.setMaximizedLayout(true);
        window.showPage(6);
        save(&window, QStringLiteral("preview-maximized-simple-chart"));
        window.setMaximizedLayout(false);
        window.close();

        OptionWindow options;
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        for (int panel = 0; panel < 3; ++panel) {
            options.showPanel(panel);
            save(&options, QStringLiteral("options-panel%1").arg(panel));
        }
        options.close();

        PageOptionWindow pageOptions;
        pageOptions.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pageOptions));
        save(&pageOptions, QStringLiteral("word-page-options"));
        pageOptions.close();

        // The generation window once the document is written.
        QTemporaryDir out;
        BuildWindow::setOpensDocuments(false);
        BuildWindow build;
        ProposalInput input;
        // The date, the names and the time in the file name are fixed, so the picture does not
        // change from one run to the next.
        input.today = QDate(2026, 12, 15);
        input.member1Name = QStringLiteral("张三");
        build.setMemo(QStringLiteral("致客户信"), QStringLiteral("信的内容"), input);
        build.setTargetPath(out.filePath(QStringLiteral("致客户信_20261215-093000.docx")));
        build.show();
        // Keeps processing events until the window reports that it is finished, within Qt Test's
        // time limit; a plain check would run before the document is written.
        QTRY_VERIFY(build.finished());
        save(&build, QStringLiteral("build-delivered"));
    }

private:
    // Owned for the length of one test: made in init and released in cleanup, after the session
    // that works on it.
    std::unique_ptr<UiHome> m_home;
};

// Supplies main() with an application object and runs the private slots. The generated moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PreviewUiTest)
#include "preview_uitest.moc"
