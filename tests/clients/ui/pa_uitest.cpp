// Widget tests of the policy editor for a Ping An agent, on the Ping An built-in book: the
// two-life product and its age shift, the spouse and child riders answered in the
// extra-choice dialog, the waiver riders and the riders they exclude, the children's
// product with terms by sex, and the unit-linked product with its rider.
#include "FamilyFixture.h"

#include "app/Environment.h"
#include "app/ui/MainWindow.h"
#include "clients/Plans.h"
#include "clients/Records.h"
#include "clients/ui/ClientUi.h"
#include "clients/ui/ContractDialog.h"
#include "clients/ui/FamilyPage.h"
#include "clients/ui/InsTempDialog.h"
#include "clients/ui/PersonDialog.h"
#include "clients/ui/PlanPage.h"
#include "clients/ui/ProductDialog.h"
#include "core/Rounding.h"
#include "core/Sqlite.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace ance;
using namespace ance::test;

namespace {

const QString kPingAn = QStringLiteral("中国平安人寿保险股份有限公司");
const QString kTwoLives = QStringLiteral("夫妻联生分红终身寿险");
const QString kWholeLife = QStringLiteral("分红终身寿险");
const QString kWaiverSelf = QStringLiteral("投保人豁免保险费(投保人为被保险人本人)");
const QString kWaiverOther = QStringLiteral("投保人豁免保险费(投保人与被保险人不同)");
const QString kSaving = QStringLiteral("附加储蓄保险(身故返还所交保费)");
const QString kTermRider = QStringLiteral("附加定期保障(给付保额)");

// In the policy dialog: choose insured and holder, then 选择主险.
ModalDriver::Step parties(const QString& insured, const QString& holder)
{
    return [=](QWidget* w) {
        auto* d = qobject_cast<ContractDialog*>(w);
        QVERIFY2(d, "expected the policy dialog");
        d->insuredList()->setCurrentIndex(d->insuredList()->findText(insured));
        d->holderList()->setCurrentIndex(d->holderList()->findText(holder));
        QTest::mouseClick(d->button(QStringLiteral("chooseMain")), Qt::LeftButton);
    };
}

// In the product or rider dialog: pick `product`, the main option (empty: the default), type
// the base value (empty: a fixed box) and press Enter.
ModalDriver::Step pickProduct(const QString& product, const QString& option, const QString& base)
{
    return [=](QWidget* w) {
        auto* d = qobject_cast<ProductDialog*>(w);
        QVERIFY2(d, "expected a product dialog");
        const auto items = d->productList()->findItems(product, Qt::MatchExactly);
        QVERIFY2(!items.isEmpty(), qPrintable(product));
        d->productList()->setCurrentItem(items.front());
        if (!option.isEmpty()) {
            QVERIFY2(d->mainOptions()->findText(option) >= 0, qPrintable(option));
            d->mainOptions()->setCurrentIndex(d->mainOptions()->findText(option));
        }
        if (base.isEmpty()) {
            QVERIFY(d->baseBox()->isReadOnly());
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
            return;
        }
        d->baseBox()->setFocus();
        QTest::keyClick(d->baseBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->baseBox(), base);
        QTest::keyClick(d->baseBox(), Qt::Key_Return);
    };
}

// In the policy dialog: select the available rider `name` and press ">".
ModalDriver::Step addRider(const QString& name)
{
    return [=](QWidget* w) {
        auto* d = qobject_cast<ContractDialog*>(w);
        QVERIFY2(d, "expected the policy dialog");
        const auto items = d->availableList()->findItems(name, Qt::MatchExactly);
        QVERIFY2(!items.isEmpty(), qPrintable(name));
        d->availableList()->setCurrentItem(items.front());
        QTest::mouseClick(d->button(QStringLiteral("add")), Qt::LeftButton);
    };
}

// In the policy dialog: 确定.
ModalDriver::Step store()
{
    return [](QWidget* w) {
        auto* d = qobject_cast<ContractDialog*>(w);
        QVERIFY2(d, "expected the policy dialog");
        QTest::mouseClick(d->button(QStringLiteral("ok")), Qt::LeftButton);
    };
}

QStringList available(const ContractDialog* d)
{
    QStringList names;
    for (int i = 0; i < d->availableList()->count(); ++i)
        names << d->availableList()->item(i)->text();
    return names;
}

QStringList chosenRiders(const ContractDialog* d)
{
    QStringList names;
    for (int r = 0; r < d->chosenGrid()->rowCount(); ++r)
        names << d->chosenGrid()->item(r, 0)->text();
    return names;
}

QStringList comboEntries(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

int personId(const QString& name)
{
    for (int i = 1; i <= loadedPlan().personCount; ++i)
        if (loadedPlan().persons[i].name == name)
            return loadedPlan().persons[i].id;
    return 0;
}

} // namespace

class PaPolicyUiTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_program.start(kPingAn));
        makeFamilyAndPlan(*m_program.window, QStringLiteral("王家"),
                          {{QStringLiteral("王强"), true, QStringLiteral("40")},
                           {QStringLiteral("刘芳"), false, QStringLiteral("38")},
                           {QStringLiteral("王小明"), true, QStringLiteral("8")},
                           {QStringLiteral("王小红"), false, QStringLiteral("5")}},
                          QStringLiteral("平安方案"));
    }
    void cleanup() { m_program.stop(); }

    // The two-life product is listed only for two different people, both older than 21,
    // whose ages differ by less than 53.
    void twoLivesListedForTwoAdults_data()
    {
        QTest::addColumn<int>("insuredAge");
        QTest::addColumn<int>("holderAge");
        QTest::addColumn<bool>("samePerson");
        QTest::addColumn<bool>("listed");
        QTest::newRow("one person") << 40 << 40 << true << false;
        QTest::newRow("both 22") << 22 << 22 << false << true;
        QTest::newRow("insured 21") << 21 << 40 << false << false;
        QTest::newRow("holder 21") << 40 << 21 << false << false;
        QTest::newRow("52 years apart") << 22 << 74 << false << true;
        QTest::newRow("53 years apart") << 22 << 75 << false << false;
    }
    void twoLivesListedForTwoAdults()
    {
        QFETCH(int, insuredAge);
        QFETCH(int, holderAge);
        QFETCH(bool, samePerson);
        QFETCH(bool, listed);
        ModalDriver driver;
        driver.on<PersonDialog>(fillMember({QStringLiteral("甲"), true, QString::number(insuredAge)}));
        m_program.window->familyPage()->addMember();
        driver.on<PersonDialog>(fillMember({QStringLiteral("乙"), false, QString::number(holderAge)}));
        m_program.window->familyPage()->addMember();
        QVERIFY(driver.done());

        QStringList offered;
        driver.then(parties(QStringLiteral("甲"), samePerson ? QStringLiteral("甲") : QStringLiteral("乙")));
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ProductDialog*>(w);
            QVERIFY(d);
            for (int i = 0; i < d->productList()->count(); ++i)
                offered << d->productList()->item(i)->text();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        driver.then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        QVERIFY(!offered.isEmpty());
        QCOMPARE(offered.contains(kTwoLives), listed);
    }

    // A husband of 40 insured, his wife of 38 the holder: the rate of the younger age shifted
    // by the book's MaleB shift for a difference of 2; the shift is kept as the extra choice.
    void twoLivesPricedWithTheAgeShift()
    {
        ModalDriver driver;
        QString shownPremium;
        driver.then(parties(QStringLiteral("王强"), QStringLiteral("刘芳")));
        driver.then(pickProduct(kTwoLives, QStringLiteral("20年缴"), QStringLiteral("10")));
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            QVERIFY(d->mainLabel()->text().contains(kTwoLives));
            shownPremium = d->premiumLabel()->text();
            // The holder is covered by the policy itself: no spouse or child riders here.
            QVERIFY(!available(d).contains(QStringLiteral("配偶意外伤害")));
            QTest::mouseClick(d->button(QStringLiteral("ok")), Qt::LeftButton);
        });
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());

        const int shift = bookValue(QStringLiteral("SELECT MaleB FROM Px_SJTX WHERE AgeDif = 2")).toInt();
        const double rate = bookValue(QStringLiteral("SELECT R20 FROM FL_SJTX WHERE Age = ?1"), {38 + shift}).toDouble();
        QVERIFY(rate > 0);
        QCOMPARE(clientValue(QStringLiteral("SELECT eName FROM Main")).toString(), QStringLiteral("SJTX"));
        QCOMPARE(clientValue(QStringLiteral("SELECT Temp FROM Main")).toString(), QString::number(shift));
        QCOMPARE(clientValue(QStringLiteral("SELECT Fee FROM Main")).toFloat(), float(rate * 10));
        QCOMPARE(shownPremium, QString::number(float(rate * 10), 'f', 1) + QStringLiteral("元"));
        QCOMPARE(loadedPlan().policies[1].extraOption, QString::number(shift));
    }

    // Spouse riders ask for a member of the other sex, child riders for a younger member; an
    // empty answer is refused with the prompt; the answer is the member's id.
    void spouseAndChildRiders_data()
    {
        QTest::addColumn<QString>("rider");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("byMouse");
        const QString spouse = QStringLiteral("请选择被保险人的配偶：");
        const QString child = QStringLiteral("请选择被保险人的子女：");
        const QStringList women = {QStringLiteral("刘芳"), QStringLiteral("王小红")};
        const QStringList younger = {QStringLiteral("刘芳"), QStringLiteral("王小明"), QStringLiteral("王小红")};
        QTest::newRow("YWSP") << QStringLiteral("配偶意外伤害") << spouse << women << QStringLiteral("刘芳") << false;
        QTest::newRow("FPYW") << QStringLiteral("附加配偶意外伤害") << spouse << women << QStringLiteral("刘芳") << true;
        QTest::newRow("YWPZ") << QStringLiteral("配偶意外住院") << spouse << women << QStringLiteral("刘芳") << false;
        QTest::newRow("FPYL") << QStringLiteral("附加配偶医疗") << spouse << women << QStringLiteral("刘芳") << true;
        QTest::newRow("YWSZ") << QStringLiteral("子女意外伤害") << child << younger << QStringLiteral("王小明") << true;
        QTest::newRow("FZYW") << QStringLiteral("附加子女意外伤害") << child << younger << QStringLiteral("王小红") << false;
        QTest::newRow("YWZZ") << QStringLiteral("子女意外住院") << child << younger << QStringLiteral("王小明") << false;
        QTest::newRow("FZYL") << QStringLiteral("附加子女医疗") << child << younger << QStringLiteral("王小红") << true;
    }
    void spouseAndChildRiders()
    {
        QFETCH(QString, rider);
        QFETCH(QString, prompt);
        QFETCH(QStringList, choices);
        QFETCH(QString, answer);
        QFETCH(bool, byMouse);
        ModalDriver driver;
        driver.then(parties(QStringLiteral("王强"), QStringLiteral("王强")));
        driver.then(pickProduct(kWholeLife, QStringLiteral("20年缴"), QStringLiteral("10")));
        driver.then(addRider(rider));
        driver.then(pickProduct(rider, QString(), QStringLiteral("5")));
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<InsTempDialog*>(w);
            QVERIFY2(d, "expected the extra-choice dialog");
            QCOMPARE(d->prompt()->text(), prompt);
            QCOMPARE(comboEntries(d->choiceList()), choices);
            QCOMPARE(d->choiceList()->currentIndex(), -1);
            QTest::mouseClick(d->okButton(), Qt::LeftButton); // nothing chosen yet
        });
        driver.press(kOk);
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<InsTempDialog*>(w);
            QVERIFY2(d, "expected the extra-choice dialog again");
            QComboBox* list = d->choiceList();
            const int index = int(choices.indexOf(answer));
            if (byMouse) {
                QTest::mouseClick(list, Qt::LeftButton);
                QAbstractItemView* view = list->view();
                QTRY_VERIFY(view->isVisible());
                // The open list ignores a release that comes as quickly as a double click.
                QTest::qWait(QApplication::doubleClickInterval() + 50);
                const QRect rect = view->visualRect(view->model()->index(index, 0));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
                QTRY_VERIFY(!view->isVisible());
                QCOMPARE(list->currentText(), answer);
                QTest::mouseClick(d->okButton(), Qt::LeftButton);
            } else {
                list->setFocus();
                for (int i = 0; i <= index; ++i)
                    QTest::keyClick(list, Qt::Key_Down);
                QCOMPARE(list->currentText(), answer);
                QTest::keyClick(list, Qt::Key_Return);
            }
        });
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY2(d, "expected the policy dialog after the rider");
            QCOMPARE(chosenRiders(d), QStringList{rider});
            QVERIFY(d->chosenGrid()->item(0, 2)->text().toDouble() > 0);
            QTest::mouseClick(d->button(QStringLiteral("ok")), Qt::LeftButton);
        });
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        QCOMPARE(driver.texts(), QStringList{prompt});
        QCOMPARE(clientValue(QStringLiteral("SELECT Temp FROM Attachment")).toString(), QString::number(personId(answer)));
        QCOMPARE(loadedPlan().policies[1].riderCount, 1);
        QCOMPARE(loadedPlan().riders[1][1].extraOption, QString::number(personId(answer)));
    }

    // Cancelling the extra choice keeps the rider dialog open and adds nothing.
    void cancelledSpouseChoiceAddsNothing()
    {
        ModalDriver driver;
        driver.then(parties(QStringLiteral("王强"), QStringLiteral("王强")));
        driver.then(pickProduct(kWholeLife, QStringLiteral("20年缴"), QStringLiteral("10")));
        driver.then(addRider(QStringLiteral("配偶意外伤害")));
        driver.then(pickProduct(QStringLiteral("配偶意外伤害"), QString(), QStringLiteral("5")));
        driver.then([](QWidget* w) {
            QVERIFY(qobject_cast<InsTempDialog*>(w));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        driver.then([](QWidget* w) {
            QVERIFY2(qobject_cast<ProductDialog*>(w), "the rider dialog stays open");
            QTest::keyClick(w, Qt::Key_Escape);
        });
        driver.then([](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            QVERIFY(chosenRiders(d).isEmpty());
            QTest::keyClick(w, Qt::Key_Escape);
        });
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        QCOMPARE(clientValue(QStringLiteral("SELECT COUNT(*) FROM Main")).toInt(), 0);
    }

    // The waiver for the holder insuring himself: offered on a regular premium, it hides the
    // saving and term riders once chosen and stays the last rider; its premium is the book's
    // rate per thousand of the rounded running total.
    void waiverForTheHolderHimself()
    {
        ModalDriver driver;
        QStringList before, after;
        driver.then(parties(QStringLiteral("王强"), QStringLiteral("王强")));
        driver.then(pickProduct(kWholeLife, QStringLiteral("20年缴"), QStringLiteral("10")));
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            before = available(d);
            addRider(kWaiverSelf)(w);
        });
        driver.then(pickProduct(kWaiverSelf, QStringLiteral("20年缴"), QString()));
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            after = available(d);
            addRider(QStringLiteral("住院津贴"))(w);
        });
        driver.then(pickProduct(QStringLiteral("住院津贴"), QString(), QStringLiteral("2")));
        QStringList chosen;
        QString waiverPremium, mainPremium, hospitalPremium;
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            chosen = chosenRiders(d);
            mainPremium = d->premiumLabel()->text();
            hospitalPremium = d->chosenGrid()->item(0, 2)->text();
            waiverPremium = d->chosenGrid()->item(1, 2)->text();
            store()(w);
        });
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());

        QVERIFY(before.contains(kWaiverSelf));
        QVERIFY(!before.contains(kWaiverOther));
        QVERIFY(before.contains(kSaving));
        QVERIFY(before.contains(kTermRider));
        QVERIFY(!after.contains(kSaving));
        QVERIFY(!after.contains(kTermRider));
        QVERIFY(after.contains(QStringLiteral("住院津贴")));
        QCOMPARE(chosen, (QStringList{QStringLiteral("住院津贴"), kWaiverSelf}));

        const LoadedPlan& plan = loadedPlan();
        QCOMPARE(plan.policies[1].riderCount, 2);
        const RiderSlot& waiver = plan.riders[1][2];
        QCOMPARE(waiver.productCode, QStringLiteral("HMNA"));
        QCOMPARE(waiver.payYears, 20);
        QCOMPARE(waiver.insureYears, 20);
        const double rate = bookValue(QStringLiteral("SELECT Rate FROM Px_HMNA_M WHERE PayTime = 20 AND Age = 40")).toDouble();
        QVERIFY(rate > 0);
        const double total = roundHalfEven(roundHalfEven(plan.policies[1].premium) + plan.riders[1][1].premium);
        QCOMPARE(waiver.premium, float(rate * total / 1000));
        QCOMPARE(waiverPremium, QString::number(waiver.premium, 'f', 1));
        QCOMPARE(mainPremium, QString::number(plan.policies[1].premium, 'f', 1) + QStringLiteral("元"));
        QCOMPARE(hospitalPremium, QString::number(plan.riders[1][1].premium, 'f', 1));
    }

    // No waiver on a single premium, nor once a rider paid over another term is chosen.
    void waiverNeedsTheMainPaymentTerm_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("rider");
        QTest::newRow("single premium") << QStringLiteral("趸缴") << QString();
        QTest::newRow("one-year rider chosen") << QStringLiteral("20年缴") << QStringLiteral("住院津贴");
    }
    void waiverNeedsTheMainPaymentTerm()
    {
        QFETCH(QString, option);
        QFETCH(QString, rider);
        ModalDriver driver;
        QStringList riders;
        driver.then(parties(QStringLiteral("王强"), QStringLiteral("王强")));
        driver.then(pickProduct(kWholeLife, option, QStringLiteral("10")));
        if (!rider.isEmpty()) {
            driver.then(addRider(rider));
            driver.then(pickProduct(rider, QString(), QStringLiteral("2")));
        }
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            riders = available(d);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        QVERIFY(!riders.isEmpty());
        QVERIFY(!riders.contains(kWaiverSelf));
        QVERIFY(!riders.contains(kWaiverOther));
    }

    // The waiver for another holder is offered to a holder of 20 to 50 insuring someone else;
    // the one for the holder himself is not.
    void waiverForAnotherHolder_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("holderAge");
        QTest::addColumn<bool>("offered");
        QTest::newRow("holder 40") << QStringLiteral("王强") << QString() << true;
        QTest::newRow("holder 51") << QStringLiteral("王爷爷") << QStringLiteral("51") << false;
    }
    void waiverForAnotherHolder()
    {
        QFETCH(QString, holder);
        QFETCH(QString, holderAge);
        QFETCH(bool, offered);
        ModalDriver driver;
        if (!holderAge.isEmpty()) {
            driver.on<PersonDialog>(fillMember({holder, true, holderAge}));
            m_program.window->familyPage()->addMember();
        }
        QStringList riders;
        driver.then(parties(QStringLiteral("王小明"), holder));
        driver.then(pickProduct(QStringLiteral("子女教育金(A款：高中及大学)"), QStringLiteral("5年缴"), QStringLiteral("10")));
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            riders = available(d);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        QVERIFY(!riders.isEmpty());
        QVERIFY(!riders.contains(kWaiverSelf));
        QCOMPARE(riders.contains(kWaiverOther), offered);
        // Children's products carry no spouse or child riders.
        QVERIFY(!riders.contains(QStringLiteral("子女意外伤害")));
    }

    // The children's product covers a boy to 60 and a girl to 55, whatever its options say.
    void childrenProductTermsBySex_data()
    {
        QTest::addColumn<QString>("child");
        QTest::addColumn<int>("insureYears");
        QTest::newRow("boy of 8") << QStringLiteral("王小明") << 60 - 8;
        QTest::newRow("girl of 5") << QStringLiteral("王小红") << 55 - 5;
    }
    void childrenProductTermsBySex()
    {
        QFETCH(QString, child);
        QFETCH(int, insureYears);
        ModalDriver driver;
        driver.then(parties(child, QStringLiteral("王强")));
        driver.then(pickProduct(QStringLiteral("少儿成长分红两全(教育金、创业金、养老金)"), QStringLiteral("10年缴"), QStringLiteral("3")));
        driver.then(store());
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        QCOMPARE(loadedPlan().policyCount, 1);
        QCOMPARE(loadedPlan().policies[1].productCode, QStringLiteral("SJCH"));
        QCOMPARE(loadedPlan().policies[1].payYears, 10);
        QCOMPARE(loadedPlan().policies[1].insureYears, insureYears);
    }

    // The unit-linked product: 1,200 a unit plus 60 a policy, its sum per unit from the book;
    // its unit-linked rider sold by the unit of 1,000.
    void unitLinkedWithItsRider()
    {
        ModalDriver driver;
        QString mainPremium, total;
        driver.then(parties(QStringLiteral("王强"), QStringLiteral("王强")));
        driver.then(pickProduct(QStringLiteral("投资连结保险(每份年缴1200元)"), QStringLiteral("20年期"), QStringLiteral("2")));
        driver.then(addRider(QStringLiteral("附加投资连结保险")));
        driver.then(pickProduct(QStringLiteral("附加投资连结保险"), QStringLiteral("年缴"), QStringLiteral("1")));
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            mainPremium = d->premiumLabel()->text();
            total = d->totalLabel()->text();
            store()(w);
        });
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        const double rider = bookValue(QStringLiteral("SELECT M02 FROM FL_FSJLC WHERE Age = 40")).toDouble();
        const int perUnit = bookValue(QStringLiteral("SELECT M20 FROM Px_SJLC WHERE Age = 40")).toInt();
        QCOMPARE(mainPremium, QStringLiteral("2460.0元"));
        QCOMPARE(total, QString::number(2460 + rider, 'f', 1) + QStringLiteral("元"));
        QCOMPARE(loadedPlan().policies[1].singleBaoE, perUnit);
        QCOMPARE(loadedPlan().policies[1].payYears, 20);
        QCOMPARE(loadedPlan().riders[1][1].productCode, QStringLiteral("FSJLC"));
        QCOMPARE(clientValue(QStringLiteral("SELECT Fee FROM Main")).toDouble(), 2460.0);
    }

    // Pictures of the policy dialog on the two-life product and of the spouse's extra choice,
    // for a person to look at (only with ANCE_SCREENSHOTS set).
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("ANCE_SCREENSHOTS not set");
        QDir().mkpath(folder);
        const auto save = [&](QWidget* w, const QString& name) {
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QTest::qWait(50);
            QVERIFY(w->grab().save(folder + QStringLiteral("/") + name + QStringLiteral(".png")));
        };
        ModalDriver driver;
        driver.then(parties(QStringLiteral("王强"), QStringLiteral("刘芳")));
        driver.then(pickProduct(kTwoLives, QStringLiteral("20年缴"), QStringLiteral("20")));
        driver.then(addRider(kWaiverOther));
        driver.then(pickProduct(kWaiverOther, QStringLiteral("20年缴"), QString()));
        driver.then(addRider(QStringLiteral("住院津贴")));
        driver.then(pickProduct(QStringLiteral("住院津贴"), QString(), QStringLiteral("2")));
        driver.then([&](QWidget* w) {
            save(w, QStringLiteral("pa-policy-two-lives"));
            store()(w);
        });
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());

        driver.then(parties(QStringLiteral("王强"), QStringLiteral("王强")));
        driver.then(pickProduct(kWholeLife, QStringLiteral("20年缴"), QStringLiteral("10")));
        driver.then(addRider(QStringLiteral("配偶意外伤害")));
        driver.then(pickProduct(QStringLiteral("配偶意外伤害"), QString(), QStringLiteral("5")));
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<InsTempDialog*>(w);
            QVERIFY(d);
            save(w, QStringLiteral("pa-extra-choice-spouse"));
            d->choiceList()->setCurrentIndex(0);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        driver.then([&](QWidget* w) {
            save(w, QStringLiteral("pa-policy-spouse-rider"));
            store()(w);
        });
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        m_program.window->show();
        save(m_program.window.get(), QStringLiteral("pa-plan-grid"));
    }

private:
    StartedProgram m_program;
};

QTEST_MAIN(PaPolicyUiTest)
#include "pa_uitest.moc"
