// Widget tests of what a new agent meets: the insurer chosen at the first start and on the
// agent page, typed fields on the agent page kept until the agent decides, Qt's own dialogs in
// Chinese, and messages that show their whole text.
#include "../../clients/ui/UiDriver.h"

#include "app/BookInUse.h"
#include "app/Environment.h"
#include "app/InsurerInUse.h"
#include "app/Profile.h"
#include "app/ui/IdentityDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProfilePage.h"
#include "clients/ui/ClientUi.h"
#include "core/Settings.h"
#include "core/Sqlite.h"
#include "output/OutputFolder.h"
#include "output/ui/PageOptionWindow.h"
#include "product/ProductDb.h"
#include "ui/DocumentDelivered.h"
#include "ui/QtChinese.h"
#include "ui/Skin.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

using namespace ance;
using namespace ance::test;

namespace {

// These must match the drop-down's entries character for character, since pick() searches for the
// whole text.
const QString kChinaLife = QStringLiteral("中国人寿保险股份有限公司");
const QString kPacific = QStringLiteral("中国太平洋人寿保险股份有限公司");
const QString kPingAn = QStringLiteral("中国平安人寿保险股份有限公司");

// Chooses `text` in a drop-down with the arrow keys.
void pick(QComboBox* box, const QString& text)
{
    // A failed check returns from this helper only; the calling test is marked as failed but runs
    // on.
    QVERIFY2(box, "no such drop-down");
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    box->setFocus();
    // Going from entry 0 to entry 2 takes two Down presses. The limit of 20 ends the loop if the
    // box stops reacting to keys, and the comparison below then reports it.
    for (int guard = 0; box->currentIndex() != target && guard < 20; ++guard)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(box->currentText(), text);
}

// Whether every line of the label's text fits in the label as it wraps words.
bool showsWholeText(const QLabel* label)
{
    // The height of 100000 stands for unlimited room, so only the width limits the layout. A word
    // too long to wrap makes the needed rectangle wider than the room; too many lines make
    // heightForWidth() exceed the label's height. Either one means that text is cut off.
    const QRect room = label->contentsRect();
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000),
                                                            Qt::TextWordWrap, label->text());
    return needed.width() <= room.width() && label->heightForWidth(label->width()) <= label->height();
}

// With ANCE_SCREENSHOTS=DIR (scripts/screenshots_agent.sh): a picture of `window`.
void screenshot(QWidget* window, const QString& name)
{
    // Without the variable the name is empty and nothing is written, so ordinary runs skip the
    // wait as well. The 80 ms let pending paint events run before the window is grabbed.
    const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QTest::qWait(80);
    window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

QStringList buttonTexts(QWidget* dialog)
{
    QStringList texts;
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            texts << button->text();
    return texts;
}

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around every data row as well as
// every plain test. Each row therefore gets a new home and cannot see the settings or database
// rows of the one before.
class AgentUiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The button and label checks compare Chinese texts, so a missing translation stops the
        // whole run here with a clear reason instead of failing test by test.
        QVERIFY2(InstallQtChinese(*qApp), "qtbase_zh_CN is missing (Debian package qt6-translations-l10n)");
    }
    void init()
    {
        // Started as a China Life agent on the built-in books, as the program starts.
        m_home = std::make_unique<UiHome>(QDate(2026, 12, 15), kChinaLife);
        QVERIFY(m_home->ok());
        // The loaded plan lives outside m_home, so a new home alone would not empty it between
        // tests.
        loadedPlan().clear();
        LoadSkin();
    }
    void cleanup()
    {
        // The session is closed while its home still exists; only then is the home destroyed.
        closeUiSession();
        m_home.reset();
    }

    void firstStartOpensOnTheChosenInsurer_data()
    {
        QTest::addColumn<QString>("insurer");
        QTest::addColumn<QString>("code");
        QTest::newRow("Ping An") << kPingAn << "PA";
        QTest::newRow("China Pacific") << kPacific << "CPIC";
        QTest::newRow("China Life kept") << kChinaLife << "CLIC";
    }
    // Goes through a first start in two halves: the dialog records the choice, then the program
    // starts again in the same home and the main window must show that insurer.
    void firstStartOpensOnTheChosenInsurer()
    {
        QFETCH(QString, insurer);
        QFETCH(QString, code);
        // Read before the dialog runs, because the restart below is given the insurer that the
        // session began with, not the one chosen.
        const QString startedWith = configuredCompanyName();
        QCOMPARE(startedWith, kChinaLife);
        ModalDriver driver;
        QStringList offered;
        // The handler is registered before the call that opens the dialog, since that call returns
        // its result only after the dialog has been answered.
        driver.on<IdentityDialog>([&](QWidget* w) {
            auto* dialog = qobject_cast<IdentityDialog*>(w);
            for (int i = 0; i < dialog->insurerBox()->count(); ++i)
                offered << dialog->insurerBox()->itemText(i);
            typeText(dialog->field(QStringLiteral("Name")), QStringLiteral("王芳"));
            pick(dialog->insurerBox(), insurer);
            if (code == QStringLiteral("PA"))
                screenshot(dialog, QStringLiteral("first-start-insurer"));
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        });
        bool splashClosed = false;
        QVERIFY(AskAgentIdentityAtFirstStart(nullptr, [&] { splashClosed = true; }));
        QVERIFY(driver.done());
        QVERIFY(splashClosed);
        QCOMPARE(offered, (QStringList{kChinaLife, kPacific, kPingAn}));
        // No message at the first start: the program begins again on the chosen book.
        QVERIFY(driver.seen().isEmpty());
        QCOMPARE(companyForNextStart(), insurer);

        ScriptedPrompter prompter;
        StartupOptions options;
        options.home = m_home->folder();
        options.today = QDate(2026, 12, 15);
        // Must succeed for the China Life row too, where the chosen insurer equals the one started
        // with.
        QVERIFY(StartAgainOnChosenInsurer(prompter, options, embeddedBooks(), startedWith));
        keepCompanyForSession();
        QCOMPARE(configuredCompanyName(), insurer);
        QCOMPARE(ProductDb(appState().databases.product).insurer(), code);

        MainWindow window;
        window.startUp();
        // Only the beginning and the end are compared, which leaves the product library's details
        // in between free to change.
        const QString status = window.statusPanel(4)->text();
        QVERIFY2(status.startsWith(insurer + QStringLiteral(" · 产品库 ")), qPrintable(status));
        QVERIFY2(status.endsWith(QStringLiteral("（内置）")), qPrintable(status));
        QCOMPARE(window.agentPage()->identityField(QStringLiteral("Name"))->text(), QStringLiteral("王芳"));
        QCOMPARE(window.agentPage()->insurerLabel()->text(), insurer);
        // isHidden() tells whether the note itself is hidden. The window is never shown here, so
        // isVisible() would be false in either case.
        QVERIFY(window.agentPage()->insurerNote()->isHidden());
        // Asked once: the mark is kept in the chosen insurer's settings, so skipping is
        // remembered after the change of insurer too.
        QCOMPARE(ReadSetting(QStringLiteral("Option"), QStringLiteral("代理人资料")), QStringLiteral("已询问"));
    }

    void agentPageChangesTheInsurerFromTheNextStart()
    {
        // Fixes the insurer of this session before the choice is changed; the checks below rely on
        // configuredCompanyName() and companyForNextStart() giving different answers afterwards.
        keepCompanyForSession();
        MainWindow window;
        window.startUp();
        window.show();
        window.clickLink(QStringLiteral("◆用户资料"));
        ProfilePage* page = window.agentPage();
        QCOMPARE(page->insurerLabel()->text(), kChinaLife);
        const QString settingsBefore = currentApplicationName();

        ModalDriver driver;
        driver.on<IdentityDialog>([&](QWidget* w) {
            auto* dialog = qobject_cast<IdentityDialog*>(w);
            QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("insurerNote")));
            pick(dialog->insurerBox(), kPacific);
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        });
        // Expectations are queued in the order the windows appear: first the identity dialog, then
        // the message that follows its confirmation.
        driver.press(kOk);
        QTest::mouseClick(page->editIdentityButton(), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        QCOMPARE(driver.texts(),
                 QStringList{QStringLiteral("保险公司已改为“中国太平洋人寿保险股份有限公司”，将在下次启动本程序时生效。")});
        // Aveno.ini names China Pacific; this session stays China Life throughout.
        QCOMPARE(companyForNextStart(), kPacific);
        QCOMPARE(configuredCompanyName(), kChinaLife);
        QCOMPARE(currentApplicationName(), settingsBefore);
        QCOMPARE(page->insurerLabel()->text(), kChinaLife);
        QVERIFY(!page->insurerNote()->isHidden());
        QCOMPARE(page->insurerNote()->text(), QStringLiteral("下次启动本程序时改为“中国太平洋人寿保险股份有限公司”"));
        QVERIFY(window.statusPanel(4)->text().startsWith(kChinaLife));
        screenshot(&window, QStringLiteral("agent-page-insurer"));
    }

    void agentPageAsksBeforeDroppingTypedFields_data()
    {
        // Each row gives the answer to the question, whether the identity dialog follows, the Tel
        // value in the database and the text left in the field. 取消 leaves the two apart: nothing
        // stored, “010-6688” still shown.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("dialogOpens");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("取消 keeps the typed text, no dialog") << int(kCancel) << false << "" << "010-6688";
        QTest::newRow("是 saves first") << int(kYes) << true << "010-6688" << "010-6688";
        QTest::newRow("否 drops the typed text") << int(kNo) << true << "" << "";
    }
    void agentPageAsksBeforeDroppingTypedFields()
    {
        QFETCH(int, answer);
        QFETCH(bool, dialogOpens);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        MainWindow window;
        window.startUp();
        window.show();
        window.clickLink(QStringLiteral("◆用户资料"));
        ProfilePage* page = window.agentPage();
        QLineEdit* tel = page->field(QStringLiteral("Tel"));
        QTest::mouseClick(tel, Qt::LeftButton);
        typeText(tel, QStringLiteral("010-6688"));
        // Precondition of the whole test: without unsaved edits the page would ask nothing.
        QVERIFY(page->hasUnsavedEdits());

        ModalDriver driver;
        driver.press(answer);
        bool opened = false;
        // After 取消 no dialog may come, so none is expected and `opened` stays false.
        if (dialogOpens)
            driver.on<IdentityDialog>([&](QWidget* w) {
                opened = true;
                QTest::mouseClick(qobject_cast<IdentityDialog*>(w)->skipButton(), Qt::LeftButton);
            });
        QTest::mouseClick(page->editIdentityButton(), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        // Waits until the last modal window is gone, so the field and the database are read in
        // their final state.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(driver.texts(), QStringList{QStringLiteral("“用户资料”页上输入的内容尚未保存，是否先保存？")});
        QCOMPARE(driver.seen()[0].buttons, (QStringList{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")}));
        QCOMPARE(opened, dialogOpens);
        QCOMPARE(tel->text(), shown);
        // The field alone cannot tell 是 from 取消, as both show “010-6688”; only the stored value
        // separates them.
        Db db(appState().databases.client);
        QCOMPARE(LoadUserProfile(db).value(QStringLiteral("Tel")), stored);
    }

    // Minimizing and restoring changes the window's state, which must not make the page load its
    // stored values over the typed ones.
    void restoringTheWindowKeepsTypedFields()
    {
        MainWindow window;
        window.startUp();
        window.show();
        window.clickLink(QStringLiteral("◆用户资料"));
        QLineEdit* cell = window.agentPage()->field(QStringLiteral("Cell"));
        typeText(cell, QStringLiteral("13900001111"));
        window.showMinimized();
        window.showNormal();
        QCOMPARE(cell->text(), QStringLiteral("13900001111"));
        // Nothing typed: 修改 asks nothing.
        window.cancelProfile();
        // The typed number was given up by cancelProfile(), so the page opens again without
        // unsaved edits.
        window.clickLink(QStringLiteral("◆用户资料"));
        ModalDriver driver;
        driver.on<IdentityDialog>([](QWidget* w) { qobject_cast<IdentityDialog*>(w)->reject(); });
        QTest::mouseClick(window.agentPage()->editIdentityButton(), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        // seen() records messages, not dialogs taken by a handler, so it stays empty although the
        // identity dialog did open.
        QVERIFY(driver.seen().isEmpty());
    }

    void folderDialogSpeaksChineseAndStartsAtTheOutputFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opensAt");
        QTest::newRow("an existing folder") << "out" << "out";
        // Neither “新方案” nor “2026” exists, so the dialog must climb two levels to “out”, the
        // nearest folder that does.
        QTest::newRow("a folder not made yet") << "out/新方案/2026" << "out";
    }
    void folderDialogSpeaksChineseAndStartsAtTheOutputFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opensAt);
        QTemporaryDir dir;
        // Only “out” is created; the second row depends on its subfolders being absent.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
        PageOptionWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* folder = window.findChild<QLineEdit*>(QStringLiteral("outputFolder"));
        QVERIFY(folder);
        folder->clear();
        typeText(folder, QDir::toNativeSeparators(dir.filePath(typed)));

        ModalDriver driver;
        QString startedAt;
        QStringList buttons;
        QString title;
        // Values are copied out here and compared after the dialog has closed. A failing QCOMPARE
        // inside the handler would return before reject() and leave the modal dialog open.
        driver.on<QFileDialog>([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            startedAt = dialog->directory().absolutePath();
            screenshot(dialog, QStringLiteral("folder-dialog-chinese"));
            buttons = buttonTexts(dialog);
            title = dialog->windowTitle();
            dialog->reject();
        });
        QTest::mouseClick(window.findChild<SkinButton*>(QStringLiteral("browseFolder")), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        QCOMPARE(startedAt, QDir(dir.filePath(opensAt)).absolutePath());
        QCOMPARE(title, QStringLiteral("选择输出文件夹"));
        QCOMPARE(buttons.size(), 2);
        // Only the start is compared, so a shortcut letter added after the word does no harm.
        QVERIFY2(buttons[0].startsWith(QStringLiteral("选择")), qPrintable(buttons.join(u'|')));
        QCOMPARE(buttons[1], QStringLiteral("取消"));
        // Cancelled: the typed folder stays.
        QCOMPARE(folder->text(), QDir::toNativeSeparators(dir.filePath(typed)));
    }

    void fileDialogSpeaksChinese()
    {
        QFileDialog dialog(nullptr, QStringLiteral("选择照片"), QDir::homePath(), QStringLiteral("图片文件(*.jpg *.bmp *.gif)"));
        // A native dialog belongs to the platform and has no Qt child widgets, so its buttons and
        // labels could not be read below.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        screenshot(&dialog, QStringLiteral("file-dialog-chinese"));
        const QStringList buttons = buttonTexts(&dialog);
        QCOMPARE(buttons.size(), 2);
        QVERIFY2(buttons[0].startsWith(QStringLiteral("打开")), qPrintable(buttons.join(u'|')));
        QCOMPARE(buttons[1], QStringLiteral("取消"));
        // The labels of the dialog itself too.
        QStringList labels;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        QVERIFY2(labels.join(u'|').contains(QStringLiteral("文件类型")), qPrintable(labels.join(u'|')));
    }

    void messagesShowTheirWholeText_data()
    {
        // `asIs` says whether the label must hold the path unchanged or may contain added break
        // points.
        QTest::addColumn<int>("runPixels");
        QTest::addColumn<bool>("asIs");
        // A folder name without spaces cannot wrap at words: the box (460 wide before) is made
        // wide enough for it.
        QTest::newRow("a run wider than the usual box") << 560 << true;
        // Wider than the screen: it breaks inside, and every character is still shown.
        const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
        QTest::newRow("a run wider than the screen") << screenWidth + 200 << false;
    }
    void messagesShowTheirWholeText()
    {
        QFETCH(int, runPixels);
        QFETCH(bool, asIs);
        // Turns the wanted pixel width into a number of letters for the current font: if an x is 7
        // pixels wide, 560 pixels give 80 of them. The run has no spaces, so word wrapping cannot
        // split it.
        const int run = runPixels / QFontMetrics(QApplication::font()).horizontalAdvance(u'x');
        const QString path = QStringLiteral("/home/agent/Documents/安策方案书/") + QString(run, u'x')
                             + QStringLiteral("/张家-家庭保障方案-20261215-093015.docx");
        // U+200B is a zero-width space, an invisible place where a line may break. It is removed
        // only for the run wider than the screen; in the other row an inserted one makes the
        // comparison fail, as it would end up in copied text.
        const auto shownText = [&](const QLabel* label) {
            return asIs ? label->text() : QString(label->text()).remove(QChar(0x200B));
        };
        DocumentDeliveredBox delivered(QStringLiteral("成功生成《张家家庭保障方案》！"), path);
        delivered.show();
        QVERIFY(QTest::qWaitForWindowExposed(&delivered));
        QVERIFY(showsWholeText(delivered.label()));
        QVERIFY(shownText(delivered.label()).contains(QDir::toNativeSeparators(path)));

        MessageBox box(MessageBox::Mode::Message, QStringLiteral("系统无法打开这个文件夹，请在文件管理器中前往：\r\n") + path,
                       48, QStringLiteral("标题"), {});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(showsWholeText(box.label()));
        QVERIFY(shownText(box.label()).endsWith(path));
    }

private:
    // Holds the home of the current test or data row; made in init() and released in cleanup().
    std::unique_ptr<UiHome> m_home;
};

QTEST_MAIN(AgentUiTest)
#include "agent_uitest.moc"
