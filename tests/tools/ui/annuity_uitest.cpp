// Widget tests of the annuity and bank deposit window before the first calculation: the grid's
// columns already share its width, and an age outside the product's ages says which age is used.
#include "../../clients/ui/UiDriver.h"

#include "clients/Records.h"
#include "clients/ui/ClientUi.h"
#include "tools/ui/AnnuityWindow.h"
#include "tools/ui/TaxWindow.h"
#include "ui/Skin.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace ance;
using namespace ance::test;

namespace {

const QString kPacific = QStringLiteral("中国太平洋人寿保险股份有限公司");
const QString kPingAn = QStringLiteral("中国平安人寿保险股份有限公司");

// Replaces the field's text as an agent does (click, select all, type), then leaves the field.
void typeAndLeave(QLineEdit* field, const QString& text, QWidget* next)
{
    QVERIFY(field);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::mouseClick(next, Qt::LeftButton);
    QTRY_VERIFY(!field->hasFocus());
}

} // namespace

class AnnuityUiTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        closeUiSession();
        m_home.reset();
    }

    void gridColumnsShareTheWidthBeforeTheFirstCalculation_data()
    {
        QTest::addColumn<QString>("insurer");
        QTest::addColumn<QString>("marker");
        QTest::newRow("China Pacific annuity") << kPacific << "年金";
        QTest::newRow("Ping An annuity") << kPingAn << "年金";
        QTest::newRow("bank deposit") << kPacific << "银行";
    }
    void gridColumnsShareTheWidthBeforeTheFirstCalculation()
    {
        QFETCH(QString, insurer);
        QFETCH(QString, marker);
        start(insurer);
        AnnuityWindow window(marker);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableWidget* grid = window.grid();
        QCOMPARE(grid->rowCount(), 0);
        int total = 0;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString title = grid->horizontalHeaderItem(c)->text();
            // Every title has room, and no column keeps Qt's default width.
            QVERIFY2(grid->columnWidth(c) >= grid->fontMetrics().horizontalAdvance(title), qPrintable(title));
            total += grid->columnWidth(c);
        }
        // The columns leave only the room kept for the frame and a scroll bar.
        QVERIFY2(total <= grid->viewport()->width() && total >= grid->viewport()->width() - 30,
                 qPrintable(QStringLiteral("%1 of %2").arg(total).arg(grid->viewport()->width())));
        screenshot(&window, QStringLiteral("tool-%1-%2-before").arg(marker == QStringLiteral("银行") ? "bank" : "annuity",
                                                                    insurer == kPingAn ? "pingan" : "pacific"));
    }

    void aClampedAgeSaysWhichAgeIsUsed_data()
    {
        QTest::addColumn<QString>("insurer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("note");
        QTest::newRow("Pacific 30 becomes 17") << kPacific << "30" << "17" << "太平洋年金的投保年龄为0～17岁，已按17岁计算";
        QTest::newRow("Pacific 18 becomes 17") << kPacific << "18" << "17" << "太平洋年金的投保年龄为0～17岁，已按17岁计算";
        QTest::newRow("Pacific 75 becomes 70") << kPacific << "75" << "70" << "太平洋年金的投保年龄为50～70岁，已按70岁计算";
        QTest::newRow("Pacific 50 is taken") << kPacific << "50" << "50" << "";
        QTest::newRow("Pacific 17 is taken") << kPacific << "17" << "17" << "";
        QTest::newRow("Ping An 85 becomes 80") << kPingAn << "85" << "80" << "平安年金的投保年龄为0～80岁，已按80岁计算";
        QTest::newRow("Ping An 80 is taken") << kPingAn << "80" << "80" << "";
    }
    void aClampedAgeSaysWhichAgeIsUsed()
    {
        QFETCH(QString, insurer);
        QFETCH(QString, typed);
        QFETCH(QString, used);
        QFETCH(QString, note);
        start(insurer);
        AnnuityWindow window(QStringLiteral("年金"));
        window.show();
        window.activateWindow();
        // Focus moves between fields only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QLineEdit* age = window.edit(QStringLiteral("age"));
        QLineEdit* premium = window.edit(QStringLiteral("premium"));
        typeAndLeave(age, typed, premium);
        QCOMPARE(age->text(), used);
        QCOMPARE(window.ageNote()->isVisible(), !note.isEmpty());
        if (!note.isEmpty()) {
            QCOMPARE(window.ageNote()->text(), note);
            screenshot(&window, QStringLiteral("tool-annuity-clamped-age"));
            // Leaving the field again keeps the note; an age in range clears it.
            typeAndLeave(premium, QStringLiteral("200000"), age);
            typeAndLeave(age, used, premium);
            QVERIFY(window.ageNote()->isVisible());
            typeAndLeave(age, QStringLiteral("5"), premium);
            QVERIFY(!window.ageNote()->isVisible());
        }
    }

    // With ANCE_SCREENSHOTS=DIR: the income tax window as it opens.
    void taxWindowScreenshot()
    {
        if (qEnvironmentVariableIsEmpty("ANCE_SCREENSHOTS"))
            QSKIP("ANCE_SCREENSHOTS not set");
        start(kPacific);
        TaxWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        screenshot(&window, QStringLiteral("tool-tax-before"));
    }

private:
    void start(const QString& insurer)
    {
        m_home = std::make_unique<UiHome>(QDate(2026, 12, 15), insurer);
        QVERIFY(m_home->ok());
        loadedPlan().clear();
        LoadSkin();
    }
    static void screenshot(QWidget* window, const QString& name)
    {
        const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QTest::qWait(80);
        window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }

    std::unique_ptr<UiHome> m_home;
};

QTEST_MAIN(AnnuityUiTest)
#include "annuity_uitest.moc"
