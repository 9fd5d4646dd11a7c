// The slide options window (formPPTOption): output formats with their design and ordered page
// list, "新建格式", "重命名", "删除", "保存", "导出到幻灯片" and the page editor behind "…".
// The rules live in output/SlideFormats; this window shows what they return.
//
// Warning: nothing is written until a save ("保存", "关闭", "导出到幻灯片"); closing by the
// title bar discards the edits.
#pragma once

#include "ui/SkinnedWindow.h"

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;

namespace ance {

class Db;
class Prompter;
class SkinButton;
struct PreviewData;

class SlideOptionWindow : public SkinnedWindow {
    Q_OBJECT
public:
    // `preview` is the open preview the test show is made from; without one the show is made
    // from the open plan (if any).
    explicit SlideOptionWindow(const PreviewData* preview = nullptr, QWidget* parent = nullptr);
    ~SlideOptionWindow() override;

    QComboBox* formatList() const { return m_formats; }
    QComboBox* colorList() const { return m_colors; }
    QListWidget* availableList() const { return m_available; }
    QListWidget* selectedList() const { return m_selected; }
    QLabel* designPreview() const { return m_preview; }
    SkinButton* button(const QString& caption) const;
    // Replaces the message and input boxes (tests).
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

    // Shows the format's design and pages (entries whose page is gone are dropped).
    void chooseFormat(const QString& name);
    void addPage();        // ">"
    void removePage();     // "<"
    void removeAll();      // "<<"
    void moveUp();         // "∧"
    void moveDown();       // "∨"
    void editPages();      // "…"
    bool save();           // "保存"
    void newFormat();      // "新建格式"
    void renameFormat();   // "重命名"
    void deleteFormat();   // "删除"
    void exportToSlides(); // "导出到幻灯片"
    void closeSaving();    // "关闭"

private:
    void showDesign();
    void fillFormats(const QString& select);
    void moveEntry(QListWidget* from, QListWidget* to);
    static void addEntry(QListWidget* list, const QString& text);
    QStringList selectedEntries() const;
    QString currentFormat() const;
    Prompter& prompter();
    template <typename F>
    void guarded(F operation);

    std::unique_ptr<Db> m_db;
    std::unique_ptr<Prompter> m_guiPrompter;
    Prompter* m_prompter = nullptr;
    const PreviewData* m_previewData;
    QString m_pptFolder;
    QString m_potFolder;
    QComboBox* m_formats;
    QComboBox* m_colors;
    QListWidget* m_available;
    QListWidget* m_selected;
    QLabel* m_preview;
    QVector<SkinButton*> m_buttons;
};

// " ▼幻灯片页面选项" and the display options' "幻灯片页面": opens the window modally, or, when
// the slide database is missing, says the module is coming (with the maker's web address).
void OpenSlideOptions(QWidget* parent, const PreviewData* preview = nullptr);

} // namespace ance
