// The policy dialog (formContract): insured and holder, the main product, the riders and
// the premiums of one policy of the open plan (LoadedPlan.editPolicy). Only its 确定 writes
// to the database; closing it any other way discards the changes.
#pragma once

#include "ui/SkinnedWindow.h"

class QComboBox;
class QLabel;
class QListWidget;
class QTableWidget;

namespace ance {

class SkinButton;
class TipsPanel;

class ContractDialog : public SkinnedWindow {
    Q_OBJECT
public:
    explicit ContractDialog(QWidget* parent = nullptr);

    QComboBox* insuredList() const { return m_insured; }
    QComboBox* holderList() const { return m_holder; }
    QLabel* mainLabel() const { return m_mainText; }
    QLabel* premiumLabel() const { return m_mainPremium; }
    QLabel* totalLabel() const { return m_total; }
    QListWidget* availableList() const { return m_available; }
    QTableWidget* chosenGrid() const { return m_chosen; }
    TipsPanel* tips() const { return m_tips; }
    SkinButton* button(const QString& name) const;

    // Commands.
    void chooseMain();
    void addRider();
    void removeRider();
    void removeAllRiders();
    void toggleTips();
    void accept() override;

    // Prices the work policy and refreshes the labels and both rider lists.
    void loadData();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void personChosen(bool asInsured);

    bool m_ready = false;
    QComboBox* m_insured;
    QComboBox* m_holder;
    QLabel* m_mainText;
    QLabel* m_mainPremium;
    QLabel* m_total;
    QListWidget* m_available;
    QTableWidget* m_chosen;
    TipsPanel* m_tips;
    QList<SkinButton*> m_buttons;
};

// Tips of the policy dialog, one per line.
QStringList contractTips();

} // namespace ance
