// Widget tests of the document windows: the page options, the memo editor and the
// generation window.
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
#include "ui/DocumentDelivered.h"
#include "ui/Skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

using namespace ance;
using namespace ance::test;

class OutputUiTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<UiHome>();
        QVERIFY(m_home->ok());
        loadedPlan().clear();
        LoadSkin();
        BuildWindow::setOpensDocuments(false);
    }
    void cleanup()
    {
        closeUiSession();
        m_home.reset();
    }

    void styleSwitchShowsEachStylesStoredValues()
    {
        PageOptionWindow window;
        QCOMPARE(window.styleList()->currentIndex(), 0);
        QVERIFY(window.pageBox(page::company)->isChecked());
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
        header->setChecked(false);
        QVERIFY(header->isChecked());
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
        QCOMPARE(window.shownPanel(), 0);
    }

    void confirmWritesTheChosenStyleAndSettings()
    {
        {
            PageOptionWindow window;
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
        QVERIFY(LoadPageOptionValues(client, kStyleComplete).page(page::letter));
    }

    void closingWithoutConfirmDiscards()
    {
        {
            PageOptionWindow window;
            window.pageBox(page::letter)->setChecked(false);
            window.colorList()->setCurrentIndex(1);
            window.reject();
        }
        Db client(appState().databases.client);
        QVERIFY(LoadPageOptionValues(client, kStyleComplete).page(page::letter));
        QVERIFY(ReadWordSettings().color);
    }

    void newCoverPictureIsListedNextTime()
    {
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
        client.exec(QStringLiteral("INSERT INTO Memo VALUES (40000001, 2, 'another', '另一封信', 0)"));
        MemoWindow window(QStringLiteral("致客户信"));
        QCOMPARE(window.kind(), kMemoLetter);
        QCOMPARE(window.currentTitle(), QStringLiteral("致客户的信"));
        QVERIFY(window.defaultMarker()->isVisibleTo(&window));
        window.selectTitle(QStringLiteral("another"));
        QCOMPARE(window.text()->toPlainText(), QStringLiteral("另一封信"));
        QVERIFY(!window.defaultMarker()->isVisibleTo(&window));
        window.text()->setPlainText(QStringLiteral("改过的信"));
        window.save();
        QCOMPARE(memoText(client, kMemoLetter, QStringLiteral("another")), QStringLiteral("改过的信"));
        window.makeDefault();
        QVERIFY(window.defaultMarker()->isVisibleTo(&window));
        QCOMPARE(defaultMemoTitle(client, kMemoLetter), QStringLiteral("another"));
    }

    void memoEditorRefusesToDeleteTheOnlyAgentIntroduction()
    {
        MemoWindow window(QStringLiteral("用户简介"));
        ScriptedPrompter prompter;
        window.setPrompter(&prompter);
        window.remove();
        QCOMPARE(prompter.messages(), QStringList{QStringLiteral("请先取消该用户简介的默认属性，再删除。")});
        QCOMPARE(window.titles()->count(), 1);
    }

    void memoEditorCreatesAndRenames()
    {
        MemoWindow window(QStringLiteral("公司简介"));
        ScriptedPrompter prompter;
        window.setPrompter(&prompter);
        prompter.answer(QStringLiteral("分公司简介"));
        window.newMemo();
        QCOMPARE(window.currentTitle(), QStringLiteral("分公司简介"));
        QCOMPARE(window.text()->toPlainText(), QString());
        prompter.answer(QStringLiteral("总公司简介"));
        window.rename();
        QCOMPARE(window.currentTitle(), QStringLiteral("总公司简介"));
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
        window.setMemo(QStringLiteral("致客户信"), QStringLiteral("信的内容"), input);
        window.setTargetPath(target);
        QVERIFY(window.okButton()->isHidden());
        window.show();
        QTRY_VERIFY(window.finished());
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
        const QString gone = chosen.filePath(QStringLiteral("已移除的磁盘"));
        {
            PageOptionWindow window;
            window.show();
            QCOMPARE(window.folderEdit()->text(), QDir::toNativeSeparators(defaultOutputFolder()));
            // A folder that is not there is refused with its name; the window stays open.
            typeInto(window.folderEdit(), gone);
            ModalDriver driver;
            driver.press(kOk);
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("confirm")), Qt::LeftButton);
            QTRY_VERIFY(driver.done());
            QCOMPARE(driver.seen().size(), 1);
            QVERIFY(driver.texts()[0].startsWith(QStringLiteral("输出文件夹不存在")));
            QVERIFY(driver.texts()[0].contains(gone));
            QVERIFY(window.isVisible());
            QCOMPARE(chosenOutputFolder(), QString());
            typeInto(window.folderEdit(), chosen.path());
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("confirm")), Qt::LeftButton);
            QVERIFY(!window.isVisible());
        }
        QCOMPARE(outputFolder(), QDir::cleanPath(chosen.path()));
        {
            PageOptionWindow window;
            QCOMPARE(window.folderEdit()->text(), QDir::cleanPath(chosen.path()));
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("defaultFolder")), Qt::LeftButton);
            window.confirm();
        }
        QCOMPARE(chosenOutputFolder(), QString());
    }

    void buildWindowRefusesAFolderThatIsGone()
    {
        QTemporaryDir chosen;
        const QString gone = chosen.filePath(QStringLiteral("U盘"));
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
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("ANCE_OFFICE", office.toUtf8());
        const QString target = work.filePath(QStringLiteral("方案.docx"));
        BuildWindow window;
        window.setProposal(minimalProposal(), DocumentFormat::Pdf);
        window.setTargetPath(target);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.finished(), 30000);
        qunsetenv("ANCE_OFFICE");
        const QString text = window.progressLabel()->text();
        QVERIFY2(text.startsWith(QStringLiteral("生成PDF文件没有成功：\nLibreOffice 没有能把文档转换为PDF文件。")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("conversion crashed")));
        QVERIFY(text.contains(QDir::toNativeSeparators(target)));
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("方案.pdf"))));
        QCOMPARE(window.deliveryButtons()->path(), target);
        QCOMPARE(window.wordPath(), target);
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
        QVERIFY2(window.progressLabel()->text().startsWith(QStringLiteral("成功生成幻灯片《默认》！")),
                 qPrintable(window.progressLabel()->text()));
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(window.deliveryButtons()->path(), target);
        QTest::mouseClick(window.okButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

private:
    // Selects the box's text and types over it, as the agent does.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        typeText(edit, text);
        QCOMPARE(edit->text(), text);
    }
    // A proposal input small enough to build quickly: one member, no plan rows.
    static ProposalInput minimalProposal()
    {
        ProposalInput input;
        input.today = QDate(2026, 12, 15);
        input.planName = QStringLiteral("方案");
        input.member1Name = QStringLiteral("张伟");
        input.member1Male = true;
        return input;
    }

    std::unique_ptr<UiHome> m_home;
};

QTEST_MAIN(OutputUiTest)
#include "output_uitest.moc"
