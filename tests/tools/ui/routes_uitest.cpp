// Widget tests of the route lookup and the material folder, typed into and clicked as an agent
// does.
#include "../../clients/ui/UiDriver.h"

#include "tools/Routes.h"
#include "tools/FolderDb.h"
#include "tools/ui/FolderDialogs.h"
#include "tools/ui/FolderWindow.h"
#include "tools/ui/RouteWindow.h"
#include "app/Environment.h"
#include "ui/SkinWidgets.h"
#include "ui/Skin.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using namespace ance;
using namespace ance::test;

namespace {

void typeInto(QLineEdit* field, const QString& text)
{
    QVERIFY(field);
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    QTest::qWait(5);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    // Chinese is typed through the input method: it commits the chosen characters.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

void choose(QComboBox* box, const QString& text)
{
    QVERIFY(box);
    box->setFocus();
    const int target = box->findText(text);
    QVERIFY(target >= 0);
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < target; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), text);
}

QStringList texts(QListWidget* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

void clickItem(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

QTreeWidgetItem* node(QTreeWidget* tree, const QString& name)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == name)
            return *it;
    return nullptr;
}

QStringList nodeNames(QTreeWidget* tree)
{
    QStringList names;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        names << (*it)->text(0);
    return names;
}

void clickNode(QTreeWidget* tree, const QString& name)
{
    QTreeWidgetItem* item = node(tree, name);
    QVERIFY2(item, qPrintable(name));
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QCOMPARE(tree->currentItem(), item);
}

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

class RoutesUiTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<UiHome>();
        QVERIFY(m_home->ok());
        LoadSkin();
    }
    void cleanup() { m_home.reset(); }

    void routeLookup()
    {
        QString database;
        {
            RouteWindow window;
            window.setModal(false);  // shown by the test, so the driver sees only its message boxes
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            database = window.databasePath();
            QVERIFY(QFile::exists(database));
            QCOMPARE(window.cityBox()->itemText(0), QStringLiteral("上海"));
            QCOMPARE(window.cityBox()->currentText(), QStringLiteral("上海"));

            // Empty start, then empty destination: refused, focus to the empty field.
            ModalDriver refusals;
            refusals.press(kOk).press(kOk);
            QTest::mouseClick(window.queryButton(), Qt::LeftButton);
            typeInto(window.fromField(), QStringLiteral("上海火车站"));
            QTest::mouseClick(window.queryButton(), Qt::LeftButton);
            QTRY_VERIFY(refusals.done());
            QCOMPARE(refusals.texts(), (QStringList{QStringLiteral("出发地不能为空，请重新输入。"),
                                                    QStringLiteral("目的地不能为空，请重新输入。")}));

            // One change.
            typeInto(window.toField(), QStringLiteral("陆家嘴"));
            QTest::mouseClick(window.queryButton(), Qt::LeftButton);
            QVERIFY(texts(window.ways()).contains(QStringLiteral("人民广场")));
            QVERIFY(!texts(window.ways()).contains(kDirectEntry));
            clickItem(window.ways(), QStringLiteral("人民广场"));
            QVERIFY(texts(window.fromLines()).contains(QStringLiteral("1号线")));
            QVERIFY(texts(window.toLines()).contains(QStringLiteral("2号线")));
            clickItem(window.toLines(), QStringLiteral("2号线"));
            QVERIFY(window.detail()->toPlainText().contains(QStringLiteral("人民广场,南京东路,陆家嘴")));

            // Direct, in another city.
            choose(window.cityBox(), QStringLiteral("北京"));
            typeInto(window.fromField(), QStringLiteral("西单"));
            typeInto(window.toField(), QStringLiteral("国贸"));
            QTest::keyClick(window.toField(), Qt::Key_Tab);
            QTest::mouseClick(window.queryButton(), Qt::LeftButton);
            QCOMPARE(window.ways()->item(0)->text(), kDirectEntry);
            QCOMPARE(window.ways()->currentRow(), 0);
            QVERIFY(texts(window.fromLines()).contains(QStringLiteral("1号线")));
            QCOMPARE(texts(window.fromLines()), texts(window.toLines()));

            // A stop no line has.
            ModalDriver unknown;
            unknown.press(kOk);
            typeInto(window.toField(), QStringLiteral("火星"));
            QTest::mouseClick(window.queryButton(), Qt::LeftButton);
            QTRY_VERIFY(unknown.done());
            QCOMPARE(unknown.texts(), QStringList{QStringLiteral("没有线路经过“火星”，请检查站名。")});
            QCOMPARE(window.ways()->count(), 0);

            // With ANCE_SCREENSHOTS=DIR: the window after a one-change query.
            const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS");
            if (!folder.isEmpty()) {
                choose(window.cityBox(), QStringLiteral("上海"));
                typeInto(window.fromField(), QStringLiteral("上海火车站"));
                typeInto(window.toField(), QStringLiteral("陆家嘴"));
                QTest::mouseClick(window.queryButton(), Qt::LeftButton);
                clickItem(window.ways(), QStringLiteral("人民广场"));
                clickItem(window.toLines(), QStringLiteral("2号线"));
                QDir().mkpath(folder);
                QTest::qWait(80);
                QVERIFY(window.grab().save(folder + QStringLiteral("/route-lookup.png")));
            }
            QTest::mouseClick(window.closeButton(), Qt::LeftButton);
            QVERIFY(!window.isVisible());
        }
        // Closing removes the temporary route database.
        QVERIFY(!QFile::exists(database));
    }

    void materialFolder()
    {
        QTemporaryDir disk;
        touch(disk.filePath("a.docx"));
        touch(disk.filePath("b.pdf"));
        touch(disk.filePath("inner/c.txt"));
        QStringList opened;
        FolderWindow::setFolderChooser([&](QWidget*) { return disk.path(); });
        FolderWindow::setOpener([&](const QString& path) { opened << path; return true; });

        FolderWindow window(appState().databases.folder);
        window.setModal(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(nodeNames(window.tree()), (QStringList{"理赔服务", "产品资料", "展业技巧"}));
        QVERIFY(window.tipsPane()->isHidden());
        QVERIFY(window.listedNames().isEmpty());

        // A fixed folder lists its shipped document, which opens and counts.
        clickNode(window.tree(), "理赔服务");
        QCOMPARE(window.listedNames(), QStringList{"理赔指南"});
        QVERIFY(window.selectEntry("理赔指南"));
        QVERIFY(window.statusPath()->text().endsWith("claims-guide.docx"));
        window.details()->setFocus();
        QTest::keyClick(window.details(), Qt::Key_Return);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(window.files()->item(0, 1)->text(), QStringLiteral("1"));

        // Fixed items are refused.
        ModalDriver refusals;
        refusals.press(kOk).press(kOk);
        window.runCommand("删除选定的文件...");
        window.runCommand("删除选定文件夹...");
        QTRY_VERIFY(refusals.done());
        QCOMPARE(refusals.texts(), (QStringList{folder_text::kFixedFileDelete, folder_text::kFixedFolderDelete}));

        // A root folder with two levels below it, and a whole disk folder added.
        ModalDriver names;
        names.type("客户资料").type("二级").type("三级");
        window.runCommand("增加根文件夹");
        window.runCommand("增加子文件夹");
        window.runCommand("增加子文件夹");
        QTRY_VERIFY(names.done());
        QCOMPARE(names.seen().front().text, folder_text::kFolderPrompt);
        QCOMPARE(window.tree()->currentItem()->text(0), QStringLiteral("三级"));
        QCOMPARE(window.tree()->currentItem()->parent()->text(0), QStringLiteral("二级"));
        window.runCommand("增加文件夹中的全部文件");
        QCOMPARE(window.listedNames(), (QStringList{"a.docx", "b.pdf"}));

        // The move dialog for 二级 does not offer 二级 or 三级.
        clickNode(window.tree(), "二级");
        QStringList offered;
        ModalDriver move;
        move.then([&](QWidget* w) {
            auto* dialog = qobject_cast<MoveFolderDialog*>(w);
            QVERIFY(dialog);
            offered = nodeNames(dialog->tree());
            dialog->reject();
        });
        window.runCommand("移动选定文件夹");
        QTRY_VERIFY(move.done());
        QCOMPARE(offered, (QStringList{"理赔服务", "产品资料", "展业技巧", "客户资料"}));

        // Search ranks by matches.
        ModalDriver search;
        search.type("理赔 重疾");
        window.runCommand("搜索文件...");
        QTRY_VERIFY(search.done());
        QCOMPARE(window.listedNames(), (QStringList{"理赔指南", "产品类型对比表"}));

        // Deleting 客户资料 removes its rows; the disk keeps its files.
        clickNode(window.tree(), "客户资料");
        ModalDriver remove;
        remove.press(kYes);
        window.runCommand("删除选定文件夹...");
        QTRY_VERIFY(remove.done());
        QVERIFY(remove.texts().front().startsWith("确定要删除该文件夹吗？\t客户资料\n"));
        QCOMPARE(nodeNames(window.tree()), (QStringList{"理赔服务", "产品资料", "展业技巧"}));
        QCOMPARE(window.catalogue().db().scalar("SELECT COUNT(*) FROM File WHERE ID > 0").toInt(), 0);
        QVERIFY(QFile::exists(disk.filePath("a.docx")) && QFile::exists(disk.filePath("inner/c.txt")));

        window.runCommand("打开提示");
        QVERIFY(!window.tipsPane()->isHidden());
        QVERIFY(window.tipsPane()->text().contains("小技巧："));
        const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS");
        if (!folder.isEmpty()) {
            clickNode(window.tree(), "产品资料");
            QDir().mkpath(folder);
            QTest::qWait(80);
            QVERIFY(window.grab().save(folder + QStringLiteral("/material-folder.png")));
        }
    }

    void fileDialogChecksAndSaves()
    {
        QTemporaryDir disk;
        touch(disk.filePath("plan.pdf"));
        FolderDb folders(appState().databases.folder);
        const long fold = folders.addFolder("客户资料", 0);
        FileEntryDialog::setFileChooser([&](QWidget*) { return disk.filePath("plan.pdf"); });

        FileEntryDialog dialog(folders, 0, fold);
        dialog.setModal(false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ModalDriver refusals;
        refusals.press(kOk).press(kOk);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);   // nothing given: the path's message is the last
        typeInto(dialog.pathField(), disk.filePath("gone.pdf"));
        typeInto(dialog.nameField(), "方案");
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QTRY_VERIFY(refusals.done());
        QCOMPARE(refusals.texts(), (QStringList{QStringLiteral("文件没找到！\n"),
                                                QStringLiteral("文件没找到！\n") + disk.filePath("gone.pdf")}));
        QVERIFY(folders.filesIn(fold).isEmpty());

        QTest::mouseClick(dialog.chooseButton(), Qt::LeftButton);
        QCOMPARE(dialog.nameField()->text(), QStringLiteral("plan.pdf"));
        QCOMPARE(dialog.keyWordField()->text(), QStringLiteral("plan.pdf"));
        typeInto(dialog.keyWordField(), "方案 计划书");
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const auto saved = folders.file(dialog.savedId());
        QVERIFY(saved);
        QCOMPARE(saved->keyWord, QStringLiteral("方案 计划书"));
        QCOMPARE(saved->count, 0);
        QCOMPARE(saved->fold, fold);
    }

private:
    std::unique_ptr<UiHome> m_home;
};

QTEST_MAIN(RoutesUiTest)
#include "routes_uitest.moc"
