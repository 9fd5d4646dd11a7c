// The memo editor (formMemo): the memo texts of one kind — list, text, default marker — with
// 保存, 新建, 设为默认, 更改名称, 删除, 导出到Word and 关闭.
#pragma once

#include "ui/SkinnedWindow.h"

#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace ance {

class Db;
class Prompter;
class SkinButton;

class MemoWindow : public SkinnedWindow {
    Q_OBJECT
public:
    // `modeText` "公司简介", "用户简介" or anything else for "致客户信".
    explicit MemoWindow(const QString& modeText, QWidget* parent = nullptr);
    ~MemoWindow() override;

    int kind() const { return m_kind; }
    QListWidget* titles() const { return m_titles; }
    QPlainTextEdit* text() const { return m_text; }
    QLabel* defaultMarker() const { return m_marker; }
    SkinButton* button(const QString& caption) const;
    QString currentTitle() const;
    // Replaces the message and input boxes (tests).
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

    void selectTitle(const QString& title);
    void save();
    void newMemo();
    void rename();
    void makeDefault();
    void remove();
    void exportToWord();

private:
    void showChosen();
    void reloadTitles(const QString& select);
    Prompter& prompter();
    // Runs a database operation; a failure ends it with a message.
    template <typename F>
    void guarded(F operation);

    std::unique_ptr<Db> m_db;
    std::unique_ptr<Prompter> m_guiPrompter;
    Prompter* m_prompter = nullptr;
    int m_kind;
    QString m_kindName;
    QListWidget* m_titles;
    QPlainTextEdit* m_text;
    QLabel* m_marker;
    QVector<SkinButton*> m_buttons;
};

// The main window's memo links: opens the editor modally for `modeText`.
void OpenMemoEditor(QWidget* parent, const QString& modeText);

} // namespace ance
