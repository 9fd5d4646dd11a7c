// Widget tests of the route lookup and the material folder, typed into and clicked as an agent
// does.
#include "../../clients/ui/UiDriver.h"

#include "tools/Routes.h"
#include "tools/ui/RouteWindow.h"
#include "ui/Skin.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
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

private:
    std::unique_ptr<UiHome> m_home;
};

QTEST_MAIN(RoutesUiTest)
#include "routes_uitest.moc"
