// The main product dialog (formInsMain) and the rider dialog (formInsAtt): a product list,
// the main and secondary option lists, the base-value box, 确定 and 取消. They change only
// the work policy and its riders.
#pragma once

#include "product/ProductDb.h"
#include "ui/SkinnedWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace ance {

class SkinButton;

class ProductDialog : public SkinnedWindow {
    Q_OBJECT
public:
    QListWidget* productList() const { return m_products; }
    QComboBox* mainOptions() const { return m_main; }
    QComboBox* secondaryOptions() const { return m_secondary; }
    QLineEdit* baseBox() const { return m_base; }
    QLabel* baseCaption() const { return m_baseCaption; }
    // The selected product's kinds of cover, unit and first responsibility line.
    QLabel* help() const { return m_help; }
    SkinButton* okButton() const { return m_ok; }

    void accept() override;

protected:
    // `riderCode` empty: the main product dialog; else the rider dialog for that rider.
    ProductDialog(const QString& riderCode, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseProduct(int row);
    void normalizeBase();
    const ProductInfo* current() const;

    bool m_isMain;
    QVector<ProductInfo> m_infos;
    QListWidget* m_products;
    QComboBox* m_main;
    QComboBox* m_secondary;
    QLabel* m_help;
    QLabel* m_baseCaption;
    QLineEdit* m_base;
    SkinButton* m_ok;
};

class InsMainDialog : public ProductDialog {
    Q_OBJECT
public:
    explicit InsMainDialog(QWidget* parent = nullptr) : ProductDialog(QString(), parent) {}
};

class InsAttDialog : public ProductDialog {
    Q_OBJECT
public:
    InsAttDialog(const QString& riderCode, QWidget* parent = nullptr) : ProductDialog(riderCode, parent) {}
};

} // namespace ance
