// The rules of the policy editor, apart from its windows: the people who may be insured or
// policyholder, the main products and riders offered, the base-value box, the extra-choice
// kinds, the 确定 of the product and rider dialogs, and LoadData.
//
// Everything works on LoadedPlan.workPolicy / workRiders and the insured and holder copies.
// Warning: the product and rider dialogs change only the working records; the policy reaches
// the database through storeWorkPolicy (the policy dialog's 确定).
#pragma once

#include "clients/Records.h"
#include "product/ProductDb.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace ance {

class Prompter;

// Members offered as insured (everyone) and as holder (older than 17), by name.
QStringList insuredChoices(const LoadedPlan& plan);
QStringList holderChoices(const LoadedPlan& plan);
// Copies the member called `name` into plan.insured (or plan.holder). False when not found.
bool choosePerson(LoadedPlan& plan, const QString& name, bool asInsured);

// Main products offered to the insured (age, sex, not disabled; SJTX only for two different
// people both older than 21 whose ages differ by less than 53), ordered by name.
QVector<ProductInfo> offeredMainProductsFor(ProductDb& product, const LoadedPlan& plan);

// The base-value box of a product: editable or fixed, its caption and starting text.
struct BaseBox {
    bool editable = false;
    QString caption; // "保额：", "保费：" or "份数："
    QString text;    // "0元" or "1份"
};
BaseBox mainBaseBox(const ProductInfo& info);
BaseBox riderBaseBox(const ProductInfo& info);
// The box's text after leaving it: the absolute value of the number typed, "0元" style for
// amounts in yuan (singleBaoE 0, and -1 for a main product), else "0.0份".
QString normalizedBase(const QString& text, int singleBaoE, bool isMain);

// Option lists of a product at the insured's age, each sorted, with the entry selected first
// (the first one, or "20年缴" when offered; -1 for an empty list).
struct OptionLists {
    QStringList main;
    QStringList secondary;
    int mainDefault = -1;
    int secondaryDefault = -1;
};
OptionLists mainOptionLists(ProductDb& product, const QString& code, int age);
OptionLists riderOptionLists(ProductDb& product, const QString& code, int age);

// The extra-choice dialog of one kind.
struct ExtraChoice {
    QString prompt;
    QStringList choices;   // list entries (names for PeiOu/ZiNv)
    QStringList answers;   // what each entry stores in extraOption
    bool textBox = false;  // CFLQ: a typed premium
    QString defaultText;
};
ExtraChoice extraChoiceFor(const QString& kind, const LoadedPlan& plan);
// The stored answer of a typed CFLQ premium: the absolute integer part (floor first);
// empty with the refusal shown when below 1000.
QString cflqAnswer(Prompter& prompter, const QString& typed);
// The extra-choice kind a main product asks for (empty for none).
QString extraKindForMain(const QString& code);
// The kind a rider asks for: "PeiOu" for spouse riders, "ZiNv" for child riders, else empty.
QString extraKindForRider(const QString& code);

// Asks the extra-choice dialog of a kind; returns the stored answer, empty on 取消.
using ExtraAsker = std::function<QString(const QString& kind)>;

// 确定 of the main product dialog. True when the product was taken into the work policy
// (the dialog closes); false keeps the dialog open (a refusal was shown, an option is no
// longer in the catalogue, or the extra choice was cancelled).
bool acceptMainProduct(Prompter& prompter, ProductDb& product, LoadedPlan& plan, const ProductInfo& info,
                       const QString& optionTitle, const QString& optionalTitle, const QString& baseText,
                       const ExtraAsker& askExtra);

// 确定 of the rider dialog: adds the rider as slot riderCount + 1 (waiver riders kept last).
bool acceptRider(Prompter& prompter, ProductDb& product, LoadedPlan& plan, const ProductInfo& info,
                 const QString& optionTitle, const QString& optionalTitle, const QString& baseText,
                 const ExtraAsker& askExtra);

// Removes the chosen rider named `name` (closing the gap), or every rider.
void removeRider(LoadedPlan& plan, const QString& name);
void removeAllRiders(LoadedPlan& plan);

// What the policy dialog shows after LoadData.
struct PolicyView {
    bool hasMain = false;
    QString mainText;          // option text of the main product
    QString mainPremium;       // "0.0元"
    QString totalPremium;      // "0.0元"
    struct Rider {
        QString name;
        QString option;
        QString premium;
    };
    QVector<Rider> chosen;
    QVector<ProductInfo> available; // riders that may still be added, in MainAtt order
};

// Prices the work policy (CalcFee), drops riders that cannot be priced, and describes the
// dialog: labels, chosen riders and the riders that may still be added.
PolicyView LoadData(LoadedPlan& plan, ProductDb& product);

} // namespace ance
