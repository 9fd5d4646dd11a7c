// The Word page options window (formPageOption): the proposal's style and colour mode, the
// pages of each style and the page elements with their texts.
#pragma once

#include "output/WordOptions.h"
#include "ui/SkinnedWindow.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace ance {

class Db;
class SkinButton;

class PageOptionWindow : public SkinnedWindow {
    Q_OBJECT
public:
    explicit PageOptionWindow(QWidget* parent = nullptr);
    ~PageOptionWindow() override;

    QComboBox* styleList() const { return m_style; }
    QComboBox* colorList() const { return m_color; }
    QCheckBox* pageBox(int page) const { return m_pageBoxes.value(page); }
    QCheckBox* elementBox(const QString& key) const { return m_elementBoxes.value(key); }
    QLineEdit* elementEdit(const QString& key) const { return m_edits.value(key); }
    QComboBox* elementList(const QString& key) const { return m_lists.value(key); }
    QPlainTextEdit* tips() const { return m_tips; }
    // The element panel shown (its page key; 0 for the empty panel).
    int shownPanel() const;
    QLabel* coverPreview() const { return m_coverPreview; }
    // The output folder box: the folder documents go to (the default shown when none chosen).
    QLineEdit* folderEdit() const { return m_folder; }

    // Shows the page's element panel and its explanation.
    void selectPage(int page);
    // "确定": writes everything for the chosen style and closes.
    void confirm();

private:
    void loadStyle(int style);
    QWidget* buildPanel(int page, const QStringList& elements);
    void showMemo(const QString& key, int kind);
    void showCover();

    std::unique_ptr<Db> m_db;
    QVector<PageRow> m_pages;
    QComboBox* m_style;
    QComboBox* m_color;
    QStackedWidget* m_panels;
    QPlainTextEdit* m_tips;
    QLabel* m_coverPreview = nullptr;
    QLineEdit* m_folder = nullptr;
    QMap<int, QCheckBox*> m_pageBoxes;
    QMap<int, int> m_panelIndex;  // page -> stacked index
    QMap<QString, QCheckBox*> m_elementBoxes;
    QMap<QString, QLineEdit*> m_edits;
    QMap<QString, QComboBox*> m_lists;
    QMap<QString, QPlainTextEdit*> m_memoViews;
};

// " ▼Word页面选项": opens the window modally.
void OpenPageOptions(QWidget* parent);

} // namespace ance
