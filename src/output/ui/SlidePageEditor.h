// The slide page editor (formPPT): the page list, a panel per layout (file page, 主副标题 ..
// 双图案), new, relocate, rename and delete, and the preset menus of formMenu. The rules live
// in output/SlidePages; this window shows what they return.
//
// Warning: edits stay in the panel until a save; selecting another page does not save the
// previous one, but "关闭", closing the window and every picture choice do.
#pragma once

#include "output/SlideShow.h"
#include "ui/SkinnedWindow.h"

#include <QMap>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;

namespace ance {

class Db;
class Prompter;
class SkinButton;

class SlidePageEditor : public SkinnedWindow {
    Q_OBJECT
public:
    explicit SlidePageEditor(QWidget* parent = nullptr);
    ~SlidePageEditor() override;

    // Replaces the message and input boxes (tests).
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    // Replaces the open-file dialog (tests): (caption, filter) → chosen path or empty.
    using FileChooser = std::function<QString(const QString& caption, const QString& filter)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    QListWidget* pageList() const { return m_list; }
    SkinButton* button(const QString& caption) const;
    // The layout of the visible panel: 0 the file page, 1..8 the custom layouts, -1 none.
    int shownLayout() const;
    QPlainTextEdit* titleEdit(int layout) const { return m_panels.value(layout).title; }
    // The text field of a layout's content part (0: ContextA, 1: ContextB), if it is a text.
    QPlainTextEdit* textEdit(int layout, int part) const;
    // The picture holder of a content part, if it is a picture, and its reference.
    QLabel* pictureHolder(int layout, int part) const;
    QString pictureReference(int layout, int part) const;
    QLineEdit* filePath() const { return m_filePath; }
    SkinButton* relocateButton() const { return m_relocate; }
    QWidget* insertionTarget() const { return m_target; }
    QString currentEntry() const;

    void selectEntry(const QString& entry);
    void newPage(int layout);  // an entry of "PPT样式"
    void newFilePage();        // "PPT文件.."
    void relocateFile();       // "定位文件"
    void openFile();           // "打开文件"
    void save();               // "保存"
    void rename();             // "重命名"
    void remove();             // "删除"
    void showPresets();        // "预定义信息"

    void InsertMyText(const QString& text);
    void InsertMyPic(const QString& reference);
    void LoadPicFile();
    void LoadPicNone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    struct Part {
        QPlainTextEdit* text = nullptr;
        QLabel* picture = nullptr;
        QString reference;  // a picture's or the table area's stored reference
    };
    struct Panel {
        QWidget* widget = nullptr;
        QPlainTextEdit* title = nullptr;
        Part parts[2];
    };
    QWidget* buildFilePanel();
    QWidget* buildPanel(int layout);
    void reloadList(const QString& select);
    void showEntry();
    void removeCurrentEntry();
    void showPicture(Part& part);
    Part* targetPart();
    Prompter& prompter();
    QString chooseFile(const QString& caption, const QString& filter);
    template <typename F>
    void guarded(F operation);

    std::unique_ptr<Db> m_db;
    std::unique_ptr<Prompter> m_guiPrompter;
    Prompter* m_prompter = nullptr;
    FileChooser m_chooser;
    QString m_pptFolder;
    SlidePictures m_pictures;
    QListWidget* m_list;
    QStackedWidget* m_stack;
    QWidget* m_emptyPanel;
    QWidget* m_filePanel;
    QLineEdit* m_filePath;
    SkinButton* m_relocate;
    QMap<int, Panel> m_panels;
    QWidget* m_target = nullptr;
    QVector<SkinButton*> m_buttons;
};

// The slide options' "…": opens the editor modally.
void OpenSlidePageEditor(QWidget* parent);

} // namespace ance
