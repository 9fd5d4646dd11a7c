// The list dialog (formOpenFamily) of families or of the open family's plans: the list with
// its first entry for a new one, the search key, 查找, 全部纪录, 确定, 更改名称, 删除 and 取消.
// The choice is reported through LoadedPlan.family.id or LoadedPlan.plan.id.
#pragma once

#include "ui/SkinnedWindow.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace ance {

class SkinButton;

class OpenListDialog : public SkinnedWindow {
    Q_OBJECT
public:
    enum class Kind { Families, Plans };
    OpenListDialog(Kind kind, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QLineEdit* keyBox() const { return m_key; }
    SkinButton* button(const QString& name) const;

    void search();
    void showAll();
    void accept() override;
    void rename();
    void remove();

private:
    void fill(const QVector<struct ListEntry>& entries);
    QString selectedName() const;
    bool firstEntrySelected() const;

    Kind m_kind;
    QListWidget* m_list;
    QLineEdit* m_key;
    QList<SkinButton*> m_buttons;
};

} // namespace ance
