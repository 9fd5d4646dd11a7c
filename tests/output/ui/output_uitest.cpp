// Widget tests of the document windows: the page options, the memo editor and the
// generation window.
#include "app/Profile.h"
#include "../../clients/ui/UiDriver.h"

#include "app/Environment.h"
#include "clients/Records.h"
#include "clients/ui/ClientUi.h"
#include "core/Sqlite.h"
#include "output/Memos.h"
#include "output/OutputFolder.h"
#include "output/WordOptions.h"
#include "output/ui/BuildWindow.h"
#include "output/ui/MemoWindow.h"
#include "output/ui/PageOptionWindow.h"
#include "output/ui/SlideOptionWindow.h"
#include "output/ui/SlidePageEditor.h"
#include "output/SlideShow.h"
#include "ui/DocumentDelivered.h"
#include "ui/Skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest>

using namespace ance;
using namespace ance::test;

// Drives the real windows with clicks and keys, then checks both what they show and what they
// stored, often over a second database connection. Qt Test runs the private slots as tests, with
// init() before and cleanup() after each one. A click that opens a modal window does not return
// until that window closes, so answers are queued in a ModalDriver or a timer beforehand. Building
// a document goes on in the event loop after show(), so those tests wait for finished() before
// they look at the outcome.
class OutputUiTest : public QObject {
    Q_OBJECT

private slots:
    // The home comes first, because the steps after it work on the paths and databases in
    // appState(). loadedPlan() is shared state, so a plan left by an earlier test is dropped here.
    void init()
    {
        m_home = std::make_unique<UiHome>();
        QVERIFY(m_home->ok());
        loadedPlan().clear();
        LoadSkin();
        // A static switch: it holds for the generation windows made later, including those that
        // other windows open.
        BuildWindow::setOpensDocuments(false);
        {
            // A named agent: documents are made without asking for the name.
            Db client(appState().databases.client);
            SetAgentIdentity(client, QStringLiteral("王代理"), QString(), QString());
        }
    }
    void cleanup()
    {
        // The session is closed while the home still exists; resetting the pointer then destroys
        // the home, and the next init() starts with a new one.
        closeUiSession();
        m_home.reset();
    }

    void styleSwitchShowsEachStylesStoredValues()
    {
        PageOptionWindow window;
        QCOMPARE(window.styleList()->currentIndex(), 0);
        QVERIFY(window.pageBox(page::company)->isChecked());
        // This title is never confirmed. Switching to the brief style and back reloads the stored
        // values, so the last check finds the stored title and not this one.
        window.elementEdit(QStringLiteral("标题"))->setText(QStringLiteral("未保存的标题"));
        window.styleList()->setCurrentIndex(1);
        QVERIFY(!window.pageBox(page::company)->isChecked());
        QVERIFY(!window.elementBox(QStringLiteral("照片"))->isChecked());
        window.styleList()->setCurrentIndex(0);
        QVERIFY(window.pageBox(page::company)->isChecked());
        QVERIFY(window.elementBox(QStringLiteral("照片"))->isChecked());
        QCOMPARE(window.elementEdit(QStringLiteral("标题"))->text(), QStringLiteral("家庭保障计划书"));
    }

    void headerAndFooterBoxCannotBeCleared()
    {
        PageOptionWindow window;
        QCheckBox* header = window.pageBox(page::headerFooter);
        // No event loop runs between this call and the check, so the box must tick itself again
        // before setChecked() returns.
        header->setChecked(false);
        QVERIFY(header->isChecked());
        // A different page box does stay cleared, which shows that the rule above is not applied
        // to the whole list.
        window.pageBox(page::letter)->setChecked(false);
        QVERIFY(!window.pageBox(page::letter)->isChecked());
    }

    void selectingAPageShowsItsPanelAndTips()
    {
        PageOptionWindow window;
        window.selectPage(page::cover);
        QCOMPARE(window.shownPanel(), page::cover);
        QVERIFY(window.tips()->toPlainText().startsWith(QStringLiteral("方案书的封面")));
        window.selectPage(page::clientData);
        // Panel 0 is what is shown for a page without options of its own.
        QCOMPARE(window.shownPanel(), 0);
    }

    void confirmWritesTheChosenStyleAndSettings()
    {
        {
            // The window is gone before the checks below, so they can only see what confirm()
            // stored.
            PageOptionWindow window;
            // Index 2 is the user style, and colour index 1 below means no colour. Both are read
            // back from the settings.
            window.styleList()->setCurrentIndex(2);
            window.colorList()->setCurrentIndex(1);
            window.pageBox(page::letter)->setChecked(false);
            window.elementEdit(QStringLiteral("头衔"))->setText(QStringLiteral("理财经理"));
            window.elementList(QStringLiteral("联系方式"))->setCurrentText(QStringLiteral("联系电话"));
            window.confirm();
        }
        const WordSettings settings = ReadWordSettings();
        QCOMPARE(settings.style, 2);
        QVERIFY(!settings.color);
        Db client(appState().databases.client);
        const PageOptionValues user = LoadPageOptionValues(client, kStyleUser);
        QVERIFY(!user.page(page::letter));
        QCOMPARE(user.text(QStringLiteral("头衔")), QStringLiteral("理财经理"));
        QCOMPARE(user.text(QStringLiteral("联系方式")), QStringLiteral("联系电话"));
        // The letter page was cleared for the user style only, so the complete style still has it.
        QVERIFY(LoadPageOptionValues(client, kStyleComplete).page(page::letter));
    }

    void closingWithoutConfirmDiscards()
    {
        {
            PageOptionWindow window;
            window.pageBox(page::letter)->setChecked(false);
            // Index 1 would be stored as no colour, so the setting read below would change if
            // reject() saved anything.
            window.colorList()->setCurrentIndex(1);
            window.reject();
        }
        Db client(appState().databases.client);
        QVERIFY(LoadPageOptionValues(client, kStyleComplete).page(page::letter));
        QVERIFY(ReadWordSettings().color);
    }

    void newCoverPictureIsListedNextTime()
    {
        // A real picture rather than an empty file: the name alone would be enough for the list,
        // but the preview has to decode it.
        QImage picture(30, 40, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(QDir(appState().paths.programFolder).filePath(QStringLiteral("BackGround/新封面.jpg")), "JPG"));
        PageOptionWindow window;
        QComboBox* covers = window.elementList(QStringLiteral("封面图案"));
        QVERIFY(covers->findText(QStringLiteral("新封面.jpg")) >= 0);
        covers->setCurrentText(QStringLiteral("新封面.jpg"));
        QVERIFY(!window.coverPreview()->pixmap().isNull());
    }

    void memoEditorSelectsTheDefaultAndShowsTheMarker()
    {
        Db client(appState().databases.client);
        // Added before the window is made, so that the list holds a second letter, one that is not
        // the default.
        client.exec(QStringLiteral("INSERT INTO Memo VALUES (40000001, 2, 'another', '另一封信', 0)"));
        MemoWindow window(QStringLiteral("致客户信"));
        QCOMPARE(window.kind(), kMemoLetter);
        QCOMPARE(window.currentTitle(), QStringLiteral("致客户的信"));
        // The window is never shown, so isVisible() would be false whatever the marker's state.
        // isVisibleTo() tells whether it would show along with the window.
        QVERIFY(window.defaultMarker()->isVisibleTo(&window));
        window.selectTitle(QStringLiteral("another"));
        QCOMPARE(window.text()->toPlainText(), QStringLiteral("另一封信"));
        QVERIFY(!window.defaultMarker()->isVisibleTo(&window));
        window.text()->setPlainText(QStringLiteral("改过的信"));
        window.save();
        // Read over the test's own connection, so the text must have reached the database and not
        // just the window.
        QCOMPARE(memoText(client, kMemoLetter, QStringLiteral("another")), QStringLiteral("改过的信"));
        window.makeDefault();
        QVERIFY(window.defaultMarker()->isVisibleTo(&window));
        // makeDefault() has to change two things together: the marker in the window and the stored
        // default title.
        QCOMPARE(defaultMemoTitle(client, kMemoLetter), QStringLiteral("another"));
    }

    void memoEditorRefusesToDeleteTheOnlyAgentIntroduction()
    {
        MemoWindow window(QStringLiteral("用户简介"));
        ScriptedPrompter prompter;
        // The scripted prompter takes the place of the message box, so remove() returns without
        // waiting for a click.
        window.setPrompter(&prompter);
        window.remove();
        // The introduction is both the default and the only one. A single message is shown, the
        // one about the default, and the list keeps its entry.
        QCOMPARE(prompter.messages(), QStringList{QStringLiteral("请先取消该用户简介的默认属性，再删除。")});
        QCOMPARE(window.titles()->count(), 1);
    }

    void memoEditorCreatesAndRenames()
    {
        MemoWindow window(QStringLiteral("公司简介"));
        ScriptedPrompter prompter;
        window.setPrompter(&prompter);
        // Queued first, because newMemo() asks for the title during the call.
        prompter.answer(QStringLiteral("分公司简介"));
        window.newMemo();
        QCOMPARE(window.currentTitle(), QStringLiteral("分公司简介"));
        QCOMPARE(window.text()->toPlainText(), QString());
        prompter.answer(QStringLiteral("总公司简介"));
        window.rename();
        QCOMPARE(window.currentTitle(), QStringLiteral("总公司简介"));
        // The memo that was there and the renamed one: renaming changed the entry and did not add
        // a third.
        QCOMPARE(window.titles()->count(), 2);
    }

    void buildWindowWritesAMemoDocumentAndShowsTheOutcome()
    {
        const QString target = QDir(appState().paths.programFolder).filePath(QStringLiteral("out/信.docx"));
        BuildWindow window;
        ProposalInput input;
        input.today = QDate(2026, 12, 15);
        input.member1Name = QStringLiteral("张伟");
        input.agentName = QStringLiteral("王五");
        // The content and the target are set before show(), because the window starts writing once
        // it is shown.
        window.setMemo(QStringLiteral("致客户信"), QStringLiteral("信的内容"), input);
        window.setTargetPath(target);
        // Before show() no child is visible, so isVisible() would prove nothing. isHidden() tells
        // that the button itself was hidden.
        QVERIFY(window.okButton()->isHidden());
        window.show();
        // Keeps the event loop running while it waits, which the window needs to get its work
        // done. The check fails if the window has not finished within Qt's default five seconds.
        QTRY_VERIFY(window.finished());
        // The message gives the path with the platform's separators, while the delivery buttons
        // below keep it with forward slashes as it was passed in.
        QCOMPARE(window.progressLabel()->text(),
                 QStringLiteral("成功生成《致客户信》！\n文件已保存为：\n") + QDir::toNativeSeparators(target));
        QVERIFY(!window.okButton()->isHidden());
        QVERIFY(!window.deliveryButtons()->isHidden());
        QCOMPARE(window.deliveryButtons()->path(), target);
        QVERIFY(QFileInfo::exists(target));
        QTest::mouseClick(window.okButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    void outputFolderIsTypedCheckedAndStored()
    {
        QTemporaryDir chosen;
        // Only a path inside the temporary folder; nothing is created there.
        const QString gone = chosen.filePath(QStringLiteral("已移除的磁盘"));
        {
            PageOptionWindow window;
            window.show();
            QCOMPARE(window.folderEdit()->text(), QDir::toNativeSeparators(defaultOutputFolder()));
            // A folder that is not there is refused with its name; the window stays open.
            typeInto(window.folderEdit(), gone);
            // Must be ready before the click: the message box holds up the click until the driver
            // presses OK.
            ModalDriver driver;
            driver.press(kOk);
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("confirm")), Qt::LeftButton);
            QTRY_VERIFY(driver.done());
            QCOMPARE(driver.seen().size(), 1);
            QVERIFY(driver.texts()[0].startsWith(QStringLiteral("输出文件夹不存在")));
            QVERIFY(driver.texts()[0].contains(gone));
            QVERIFY(window.isVisible());
            // The refused folder was not stored. An empty choice means that the default folder is
            // in use.
            QCOMPARE(chosenOutputFolder(), QString());
            typeInto(window.folderEdit(), chosen.path());
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("confirm")), Qt::LeftButton);
            QVERIFY(!window.isVisible());
        }
        // The folder is stored as a cleaned path, so the comparison cleans the chosen one as well.
        QCOMPARE(outputFolder(), QDir::cleanPath(chosen.path()));
        {
            PageOptionWindow window;
            QCOMPARE(window.folderEdit()->text(), QDir::cleanPath(chosen.path()));
            // Going back to the default stores an empty choice and not the default folder's path,
            // as the last check shows.
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("defaultFolder")), Qt::LeftButton);
            window.confirm();
        }
        QCOMPARE(chosenOutputFolder(), QString());
    }

    void buildWindowRefusesAFolderThatIsGone()
    {
        QTemporaryDir chosen;
        const QString gone = chosen.filePath(QStringLiteral("U盘"));
        // The folder exists when it is stored and is gone when the window builds, so the window
        // has to check it again by itself. No target path is set here, which makes it use the
        // stored folder.
        QVERIFY(QDir().mkpath(gone));
        saveOutputFolder(gone);
        QVERIFY(QDir(gone).removeRecursively());  // the drive was taken out since
        BuildWindow window;
        ProposalInput input;
        input.today = QDate(2026, 12, 15);
        window.setMemo(QStringLiteral("致客户信"), QStringLiteral("信的内容"), input);
        window.show();
        QTRY_VERIFY(window.finished());
        QVERIFY(window.progressLabel()->text().startsWith(QStringLiteral("生成《致客户信》没有成功，请重新生成。\n输出文件夹不存在")));
        QVERIFY(window.progressLabel()->text().contains(gone));
        QVERIFY(window.deliveryButtons()->isHidden());
        // The folder must not be created again on the way to the error message.
        QVERIFY(!QFileInfo::exists(gone));
    }

    void pdfFailureKeepsTheWordFile()
    {
        // A LibreOffice that fails: the message says so and the .docx is delivered instead.
        QTemporaryDir work;
        const QString office = work.filePath(QStringLiteral("soffice"));
        QFile script(office);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho 'conversion crashed' >&2\nexit 1\n");
        // Closing writes out the buffered script, so the program that is started later finds the
        // whole of it.
        script.close();
        // The execute permission is needed to start the script as a program.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Points the conversion at the script. The variable belongs to the whole process, so later
        // tests would see it too.
        qputenv("ANCE_OFFICE", office.toUtf8());
        const QString target = work.filePath(QStringLiteral("方案.docx"));
        BuildWindow window;
        window.setProposal(minimalProposal(), DocumentFormat::Pdf);
        window.setTargetPath(target);
        window.show();
        // Allows 30 seconds, because the Word file is written and another process is started
        // before the window is finished.
        QTRY_VERIFY_WITH_TIMEOUT(window.finished(), 30000);
        // Removed ahead of the checks below: a failing check returns from the test at once and
        // would skip a removal placed after it.
        qunsetenv("ANCE_OFFICE");
        const QString text = window.progressLabel()->text();
        QVERIFY2(text.startsWith(QStringLiteral("生成PDF文件没有成功：\nLibreOffice 没有能把文档转换为PDF文件。")), qPrintable(text));
        // The script's error output is passed on in the message, next to the path of the Word file
        // that was kept.
        QVERIFY(text.contains(QStringLiteral("conversion crashed")));
        QVERIFY(text.contains(QDir::toNativeSeparators(target)));
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("方案.pdf"))));
        // With no PDF to offer, the delivery buttons fall back to the Word file.
        QCOMPARE(window.deliveryButtons()->path(), target);
        QCOMPARE(window.wordPath(), target);
    }

    void webPageIsWrittenAndDelivered()
    {
        // The web page goes to the output folder with its own suffix and is offered like the others.
        QTemporaryDir work;
        // No target path is set in this test, so the window makes up the file name itself in this
        // folder.
        saveOutputFolder(work.path());
        BuildWindow window;
        window.setProposal(minimalProposal(), DocumentFormat::Html);
        window.show();
        QTRY_VERIFY(window.finished());
        const QString text = window.progressLabel()->text();
        QVERIFY2(text.startsWith(QStringLiteral("成功生成《方案》！")), qPrintable(text));
        // The name starts with the plan name from minimalProposal(). The part after the underscore
        // is the window's own, so the file is found by pattern.
        const QStringList pages = QDir(work.path()).entryList({QStringLiteral("方案_*.html")});
        QCOMPARE(pages.size(), 1);
        // No Word file may be left beside the web page.
        QVERIFY(QDir(work.path()).entryList({QStringLiteral("*.docx")}).isEmpty());
        QCOMPARE(window.deliveryButtons()->path(), QDir(work.path()).filePath(pages.front()));
        QVERIFY(!window.deliveryButtons()->isHidden());
        // Drops the stored choice, since the temporary folder is deleted when the test returns.
        saveOutputFolder(QString());
    }

    void buildWindowWritesTheSlideShowInTestMode()
    {
        QVERIFY(!appState().databases.slide.isEmpty());
        const QString target = QDir(appState().paths.programFolder).filePath(QStringLiteral("out/幻灯片.pptx"));
        BuildWindow window;
        SlideShowInput input;
        input.values.hasFamily = true;
        input.values.familyName = QStringLiteral("张家");
        input.values.agentName = QStringLiteral("王五");
        window.setSlides(QStringLiteral("幻灯片 测试"), input);
        window.setTargetPath(target);
        window.show();
        QTRY_VERIFY(window.finished());
        // The message names the slide format, which is "默认" when none was chosen, and not the mode
        // text passed to setSlides().
        QVERIFY2(window.progressLabel()->text().startsWith(QStringLiteral("成功生成幻灯片《默认》！")),
                 qPrintable(window.progressLabel()->text()));
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(window.deliveryButtons()->path(), target);
        QTest::mouseClick(window.okButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    void slideOptionsMoveSaveAndShowTheDesign()
    {
        SlideOptionWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // An empty setting means the format "默认".
        QCOMPARE(window.formatList()->currentText(), QStringLiteral("默认"));
        QCOMPARE(window.colorList()->itemText(0), QStringLiteral("(空)"));
        // Greater than 0 rules out two cases at once: -1 for a name that is not listed and 0 for
        // the empty entry.
        QVERIFY(window.colorList()->findText(QStringLiteral("商务蓝")) > 0);
        QCOMPARE(window.selectedList()->item(0)->text(), QStringLiteral("封面<自设>"));
        // Kept as the starting size of "默认", to compare with the format "完整" further down.
        const int selectedCount = window.selectedList()->count();

        // "<<" empties the selection; ">" twice and "∧" put two pages back in swapped order.
        QTest::mouseClick(window.button(QStringLiteral("<<")), Qt::LeftButton);
        QCOMPARE(window.selectedList()->count(), 0);
        const QString first = window.availableList()->item(0)->text();
        const QString second = window.availableList()->item(1)->text();
        // The first click moves the first page and leaves the next one current, so the same button
        // then moves the second page. That page is selected on arrival, and "∧" lifts it above the
        // first.
        QTest::mouseClick(window.button(QStringLiteral(">")), Qt::LeftButton);
        QTest::mouseClick(window.button(QStringLiteral(">")), Qt::LeftButton);
        QTest::mouseClick(window.button(QStringLiteral("∧")), Qt::LeftButton);
        QTest::mouseClick(window.button(QStringLiteral("∧")), Qt::LeftButton);  // at the top: nothing
        QCOMPARE(window.selectedList()->item(0)->text(), second);
        QCOMPARE(window.selectedList()->item(1)->text(), first);
        // A selected page leaves the available list, so it cannot be picked twice.
        QVERIFY(window.availableList()->findItems(first, Qt::MatchExactly).isEmpty());

        // Choosing a design shows its preview; "(空)" shows none.
        window.colorList()->setFocus();
        // One key press goes from the empty entry to the first design. A key also emits
        // activated(), as a choice by the agent does, while setCurrentIndex() would not.
        QTest::keyClick(window.colorList(), Qt::Key_Down);
        QVERIFY(!window.designPreview()->pixmap().isNull());
        const QString design = window.colorList()->currentText();
        QTest::mouseClick(window.button(QStringLiteral("保存")), Qt::LeftButton);

        Db slideDb(appState().databases.slide);
        const auto stored = ReadSlideFormat(slideDb, QStringLiteral("默认"));
        QVERIFY(stored);
        QCOMPARE(stored->entries, (QStringList{second, first}));
        QCOMPARE(stored->color, design);
        // Saving also makes the edited format the current one.
        QCOMPARE(CurrentSlideFormatName(), QStringLiteral("默认"));

        // Another format shows its own pages; back to "默认" shows the saved ones.
        window.formatList()->setFocus();
        // "完整" stands directly above "默认" in the list, so one key goes there and one comes back.
        QTest::keyClick(window.formatList(), Qt::Key_Up);
        QCOMPARE(window.formatList()->currentText(), QStringLiteral("完整"));
        QVERIFY(window.selectedList()->count() > selectedCount);
        QTest::keyClick(window.formatList(), Qt::Key_Down);
        // Two pages, not the number the window started with: the format was read again from what
        // was saved.
        QCOMPARE(window.selectedList()->count(), 2);
        QCOMPARE(window.colorList()->currentText(), design);
    }

    void slideFormatsAreMadeRenamedAndDeletedThroughTheBoxes()
    {
        SlideOptionWindow window;
        // Not modal here, so the driver meets only the windows the buttons open.
        window.setWindowModality(Qt::NonModal);
        window.show();
        ModalDriver driver;
        // "默认" is already taken, so the name is asked for a second time and the second answer is
        // used.
        driver.type(QStringLiteral("默认")).type(QStringLiteral("客户版"));
        QTest::mouseClick(window.button(QStringLiteral("新建格式")), Qt::LeftButton);
        QVERIFY(driver.done());
        QCOMPARE(driver.texts(), (QStringList{QStringLiteral("请输入新格式的名称："), QStringLiteral("该格式名称已经被使用，请重新输入：")}));
        QCOMPARE(window.formatList()->currentText(), QStringLiteral("客户版"));
        QCOMPARE(window.selectedList()->count(), 0);

        driver.type(QStringLiteral("家庭版"));
        QTest::mouseClick(window.button(QStringLiteral("重命名")), Qt::LeftButton);
        QVERIFY(driver.done());
        QCOMPARE(window.formatList()->currentText(), QStringLiteral("家庭版"));

        driver.press(kYes);
        QTest::mouseClick(window.button(QStringLiteral("删除")), Qt::LeftButton);
        QVERIFY(driver.done());
        QCOMPARE(driver.texts().last(), QStringLiteral("确定要删除该方案吗？"));
        // The deleted format is gone from the list, and the window falls back to "默认".
        QCOMPARE(window.formatList()->findText(QStringLiteral("家庭版")), -1);
        QCOMPARE(window.formatList()->currentText(), QStringLiteral("默认"));

        // "默认" is neither renamed nor deleted: no question is asked.
        const int seen = int(driver.seen().size());
        QTest::mouseClick(window.button(QStringLiteral("重命名")), Qt::LeftButton);
        QTest::mouseClick(window.button(QStringLiteral("删除")), Qt::LeftButton);
        QCOMPARE(int(driver.seen().size()), seen);
    }

    void exportToSlidesSavesThenWritesTheTestShow()
    {
        QTemporaryDir work;
        saveOutputFolder(work.path());
        SlideOptionWindow window;  // opened from the display options: no preview, no plan
        // Not modal here, so the driver meets only the windows the buttons open.
        window.setWindowModality(Qt::NonModal);
        window.show();
        // Leaves a single page in the selection, so the format stored by the export can be told
        // from the one that was there before.
        QTest::mouseClick(window.button(QStringLiteral("<<")), Qt::LeftButton);
        QTest::mouseClick(window.button(QStringLiteral(">")), Qt::LeftButton);
        const QString page = window.selectedList()->item(0)->text();
        ModalDriver driver;
        QString outcome;
        // A callback instead of a key press: the generation window cannot be closed until it has
        // finished. It runs while the export click is still waiting.
        driver.then([&](QWidget* w) {
            auto* build = qobject_cast<BuildWindow*>(w);
            QVERIFY2(build, "expected the generation window");
            // The show is written inside the window's own event loop: read the outcome once done.
            auto* poll = new QTimer(build);
            // The timer is a child of the window and the window is the connection's context, so
            // polling ends with it. Holding outcome by reference works because the export click
            // does not return before the window has closed.
            connect(poll, &QTimer::timeout, build, [build, poll, &outcome] {
                if (!build->finished())
                    return;
                // Stopped before OK is clicked, so that no later tick works on a window that is
                // closing.
                poll->stop();
                // The text is copied here because the window is closed by the next line.
                outcome = build->progressLabel()->text();
                QTest::mouseClick(build->okButton(), Qt::LeftButton);
            });
            poll->start(50);
        });
        QTest::mouseClick(window.button(QStringLiteral("导出到幻灯片")), Qt::LeftButton);
        QVERIFY(driver.done());
        QVERIFY2(outcome.startsWith(QStringLiteral("成功生成幻灯片《默认》！")), qPrintable(outcome));
        QCOMPARE(appState().modeText, QStringLiteral("幻灯片 测试"));
        QCOMPARE(QDir(work.path()).entryList({QStringLiteral("*.pptx")}).size(), 1);
        Db slideDb(appState().databases.slide);
        // The export saved the changed selection before it wrote the show.
        QCOMPARE(ReadSlideFormat(slideDb, QStringLiteral("默认"))->entries, QStringList{page});
    }

    void pageEditorSavesATypedPageThatTheOptionsOffer()
    {
        SlideOptionWindow window;
        // Not modal here, so the driver meets only the windows the buttons open.
        window.setWindowModality(Qt::NonModal);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ModalDriver driver;
        QString panelShown;
        // The whole edit happens in this callback, while the click on "…" is still waiting. The
        // callback must therefore close the editor at the end, or that click would not return.
        driver.then([&](QWidget* w) {
            auto* editor = qobject_cast<SlidePageEditor*>(w);
            QVERIFY2(editor, "expected the page editor");
            QCOMPARE(editor->objectName(), QStringLiteral("formPPT"));
            // "新建" pops up "PPT样式"; the agent picks "文本" with the keyboard.
            QTimer::singleShot(50, editor, [] { chooseFromPopup(QStringLiteral("文本")); });
            QTest::mouseClick(editor->button(QStringLiteral("新建")), Qt::LeftButton);
            QCOMPARE(editor->currentEntry(), QStringLiteral("客户须知<自设>"));
            QCOMPARE(editor->shownLayout(), 2);
            // Taken before anything is typed and compared after the editor has closed.
            panelShown = editor->titleEdit(2)->toPlainText();
            // Entering a field selects its text, so typing replaces the prompt text.
            QApplication::setActiveWindow(editor);
            // The text field is a scroll area, so its viewport is what receives mouse events.
            QTest::mouseClick(editor->titleEdit(2)->viewport(), Qt::LeftButton);
            // Runs the event loop briefly, so that whatever the click set off is done before the
            // keys arrive.
            QTest::qWait(10);
            typeText(editor->titleEdit(2), QStringLiteral("致{[家庭名称]}的须知"));
            QTest::mouseClick(editor->textEdit(2, 0)->viewport(), Qt::LeftButton);
            QTest::qWait(10);
            typeText(editor->textEdit(2, 0), QStringLiteral("第一条：如实告知"));
            // "预定义信息" offers the text placeholders for the field last entered.
            QTimer::singleShot(50, editor, [] { chooseFromPopup(QStringLiteral("代理人相关"), QStringLiteral("{[代理人姓名]}")); });
            QTest::mouseClick(editor->button(QStringLiteral("预定义信息")), Qt::LeftButton);
            // Saving comes before closing; the checks after the callback read the stored page.
            QTest::mouseClick(editor->button(QStringLiteral("保存")), Qt::LeftButton);
            QTest::mouseClick(editor->button(QStringLiteral("关闭")), Qt::LeftButton);
        });
        // Answers the name question that "新建" asks inside the callback above, so the driver meets
        // the editor first and this box second.
        driver.type(QStringLiteral("客户须知"));
        QTest::mouseClick(window.button(QStringLiteral("…")), Qt::LeftButton);
        QVERIFY(driver.done());
        QCOMPARE(driver.texts(), QStringList{QStringLiteral("请输入新页面名称：")});
        QCOMPARE(panelShown, QStringLiteral("<请在这里输入标题>"));

        Db slideDb(appState().databases.slide);
        // The database holds the bare name; the ending "<自设>" belongs to the lists.
        const auto page = ReadSlidePage(slideDb, QStringLiteral("客户须知"));
        QVERIFY(page);
        QCOMPARE(page->layout, 2);
        QCOMPARE(page->title, QStringLiteral("致{[家庭名称]}的须知"));
        // The placeholder was added at the cursor, behind the typed text, and is stored
        // unresolved.
        QCOMPARE(page->contextA, QStringLiteral("第一条：如实告知{[代理人姓名]}"));
        // The options window is still the same one, so its list must have been refreshed after the
        // editor closed.
        QVERIFY(!window.availableList()->findItems(QStringLiteral("客户须知<自设>"), Qt::MatchExactly).isEmpty());
    }

    void pageEditorPicturesComeFromThePictureMenuAndAreSavedAtOnce()
    {
        SlidePageEditor editor;
        QString chosenFile;
        // Stands in for the file dialog. chosenFile is captured by reference, so the test can
        // change the answer between two menu picks; while it is empty, the dialog counts as
        // cancelled.
        editor.setFileChooser([&](const QString&, const QString& filter) {
            // QVERIFY contains a plain return, which does not compile in a function that returns a
            // QString. The inner lambda returns nothing, so the check can stand there.
            [&] { QVERIFY(filter.contains(QStringLiteral("*.jpg"))); }();
            return chosenFile;
        });
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.selectEntry(QStringLiteral("公司简介<自设>"));
        QCOMPARE(editor.shownLayout(), 5);
        QLabel* holder = editor.pictureHolder(5, 1);
        QVERIFY(holder);
        QCOMPARE(editor.pictureReference(5, 1), QStringLiteral("{[保险公司徽标]}"));

        // A right click on the picture opens "图片预设"; the agent picks the basic chart.
        QTimer::singleShot(50, &editor, [] { chooseFromPopup(QStringLiteral("{[方案基本利益图]}")); });
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10), holder->mapToGlobal(QPoint(10, 10)));
        // sendEvent() returns after the menu has closed, so the result can be checked on the next
        // line. The same event is sent again for the later picks.
        QApplication::sendEvent(holder, &menuEvent);
        QCOMPARE(editor.pictureReference(5, 1), QStringLiteral("{[方案基本利益图]}"));
        QVERIFY(!holder->pixmap().isNull());  // the sample chart
        Db slideDb(appState().databases.slide);
        // Read from the database although "保存" was never clicked: a picture is stored as soon as
        // it is picked.
        QCOMPARE(ReadSlidePage(slideDb, QStringLiteral("公司简介"))->contextB, QStringLiteral("{[方案基本利益图]}"));

        // "来自文件...": a cancelled dialog changes nothing; a chosen file is stored by its path.
        QTimer::singleShot(50, &editor, [] { chooseFromPopup(QStringLiteral("来自文件...")); });
        QApplication::sendEvent(holder, &menuEvent);
        // chosenFile is still empty here, so the earlier reference stays.
        QCOMPARE(editor.pictureReference(5, 1), QStringLiteral("{[方案基本利益图]}"));
        QImage blue(8, 6, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        chosenFile = QDir(appState().paths.programFolder).filePath(QStringLiteral("蓝.jpg"));
        QVERIFY(blue.save(chosenFile));
        QTimer::singleShot(50, &editor, [] { chooseFromPopup(QStringLiteral("来自文件...")); });
        QApplication::sendEvent(holder, &menuEvent);
        QCOMPARE(ReadSlidePage(slideDb, QStringLiteral("公司简介"))->contextB, chosenFile);

        // "无图片" clears the picture and its reference.
        QTimer::singleShot(50, &editor, [] { chooseFromPopup(QStringLiteral("无图片")); });
        QApplication::sendEvent(holder, &menuEvent);
        QVERIFY(holder->pixmap().isNull());
        // Clearing the picture is stored at once too, as an empty reference.
        QCOMPARE(ReadSlidePage(slideDb, QStringLiteral("公司简介"))->contextB, QString());
    }

    void screenshots()
    {
        const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS");
        // The pictures are taken on request only; an ordinary run reports this test as skipped.
        if (folder.isEmpty())
            QSKIP("ANCE_SCREENSHOTS not set");
        QDir().mkpath(folder);
        // A QVERIFY that fails in here leaves only the lambda, so the test is marked as failed but
        // the remaining pictures are still taken.
        auto save = [&](QWidget* w, const QString& name) {
            // Gives the window time to lay out and paint before it is grabbed.
            QTest::qWait(80);
            QVERIFY(w->grab().save(folder + QStringLiteral("/") + name + QStringLiteral(".png")));
        };
        {
            SlideOptionWindow options;
            options.show();
            QVERIFY(QTest::qWaitForWindowExposed(&options));
            options.colorList()->setCurrentIndex(options.colorList()->findText(QStringLiteral("商务蓝")));
            save(&options, QStringLiteral("slide-options"));
        }
        SlidePageEditor editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const QStringList pages = {QStringLiteral("封面<自设>"), QStringLiteral("公司简介<自设>"), QStringLiteral("代理人简介<自设>"),
                                   QStringLiteral("方案概要<自设>"), QStringLiteral("分红与简约利益图<自设>"), QStringLiteral("保单明细表<自设>")};
        for (const QString& entry : pages) {
            editor.selectEntry(entry);
            // Cuts off the four characters of "<自设>", whose angle brackets are not allowed in
            // Windows file names: "封面<自设>" has six and leaves "封面".
            save(&editor, QStringLiteral("slide-editor-") + entry.left(entry.size() - 4));
        }
        // A page that comes from a file is captured only when the list starts with one; the count
        // guards item(0) on an empty list.
        if (editor.pageList()->count() > 0 && editor.pageList()->item(0)->text().endsWith(QStringLiteral("<文件>"))) {
            editor.pageList()->setCurrentRow(0);
            save(&editor, QStringLiteral("slide-editor-file"));
        }
    }

private:
    // Picks an entry of the open pop-up menu with the keyboard, opening the sub-menu
    // `path` names first when there is one.
    static void chooseFromPopup(const QString& first, const QString& second = {})
    {
        // Called from a timer while the menu is open. Without an open menu the check fails and
        // returns before the pointer is used.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY2(menu, "expected a pop-up menu");
        for (QAction* action : menu->actions()) {
            if (action->text() != first)
                continue;
            menu->setActiveAction(action);
            if (second.isEmpty()) {
                // Return triggers the highlighted action and closes the menu, which lets the click
                // that opened it go on.
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
            QMenu* sub = action->menu();
            QVERIFY(sub);
            sub->popup(menu->pos());
            for (QAction* inner : sub->actions())
                if (inner->text() == second) {
                    inner->trigger();
                    // trigger() runs the action but does not close the menu. Left open, the menu
                    // would keep the click that opened it waiting.
                    menu->close();
                    return;
                }
        }
        // Reached when `first` is not in the menu, and also when `second` is not in its sub-menu;
        // the message names `first` in both cases.
        QFAIL(qPrintable(QStringLiteral("no menu entry ") + first));
    }

    // Selects the box's text and types over it, as the agent does.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        // Without selecting everything first, the keys would be added to the text already in the
        // box.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        typeText(edit, text);
        // Fails here if a key was lost, rather than later in the window under test.
        QCOMPARE(edit->text(), text);
    }
    // A proposal input small enough to build quickly: one member, no plan rows.
    static ProposalInput minimalProposal()
    {
        ProposalInput input;
        input.today = QDate(2026, 12, 15);
        // The plan name is also the start of the generated file names, which the web page test
        // searches for.
        input.planName = QStringLiteral("方案");
        input.member1Name = QStringLiteral("张伟");
        input.member1Male = true;
        return input;
    }

    std::unique_ptr<UiHome> m_home;
};

// Supplies main() with the application object and runs the test class. The include below it is
// needed because a Q_OBJECT class declared in a source file has its generated code compiled in
// there.
QTEST_MAIN(OutputUiTest)
#include "output_uitest.moc"
