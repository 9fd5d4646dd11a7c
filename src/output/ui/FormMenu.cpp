/*
 * Builds popup menus whose entries call back into the window that asked for them, and runs the
 * entries of the tools menu. Captions come from preset lists and serve as data too: a chosen text
 * or picture entry is passed on by its caption, and runMoreTool recognises a tool by its caption.
 * The menus are children of the given parent, which deletes them with itself.
 */
#include "FormMenu.h"

#include "app/Environment.h"
#include "app/Notices.h"
#include "core/Prompter.h"
#include "app/ui/MainWindow.h"
#include "output/SlidePages.h"
#include "tools/ui/TaxWindow.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QMenu>

namespace ance::FormMenu {
namespace {

// Functions, not globals: the preview's link list is built from them at start-up.
QString needsAnalysisEntry() { return QStringLiteral("寿险需求分析"); }
// Both the menu caption and the key that runMoreTool compares with, so the two cannot drift apart.
QString incomeTaxEntry() { return QStringLiteral("个人所得税"); }

// Null when no main window is among the top-level widgets; runMoreTool relies on that.
MainWindow* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<MainWindow*>(widget))
            return main;
    return nullptr;
}

} // namespace

QMenu* pageStyleMenu(QWidget* parent, const std::function<void(int)>& newPage, const std::function<void()>& newFilePage)
{
    auto* menu = new QMenu(QStringLiteral("PPT样式"), parent);
    menu->setObjectName(QStringLiteral("PPT样式"));
    // The callback and the layout are captured by value, because an entry is chosen after this
    // function has returned and its reference parameters may be gone.
    for (int layout : newPageLayouts())
        menu->addAction(slideLayoutName(layout), parent, [newPage, layout] { newPage(layout); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("PPT文件.."), parent, newFilePage);
    return menu;
}

QMenu* textPresetMenu(QWidget* parent, const std::function<void(const QString&)>& insertText)
{
    auto* menu = new QMenu(QStringLiteral("文本预设"), parent);
    menu->setObjectName(QStringLiteral("文本预设"));
    // The group caption only names the sub-menu; the callback receives the entry's text alone.
    for (const PresetGroup& group : slideTextPresets()) {
        QMenu* sub = menu->addMenu(group.caption);
        for (const QString& entry : group.entries)
            sub->addAction(entry, parent, [insertText, entry] { insertText(entry); });
    }
    return menu;
}

QMenu* picturePresetMenu(QWidget* parent, const std::function<void(const QString&)>& insertPicture,
                         const std::function<void()>& loadFile, const std::function<void()>& loadNone)
{
    auto* menu = new QMenu(QStringLiteral("图片预设"), parent);
    menu->setObjectName(QStringLiteral("图片预设"));
    for (const PresetGroup& group : slidePicturePresets()) {
        for (const QString& entry : group.entries)
            menu->addAction(entry, parent, [insertPicture, entry] { insertPicture(entry); });
        // Also follows the last group, and so sets the two fixed entries below apart from the
        // presets.
        menu->addSeparator();
    }
    menu->addAction(QStringLiteral("来自文件..."), parent, loadFile);
    menu->addAction(QStringLiteral("无图片"), parent, loadNone);
    return menu;
}

QMenu* tablePresetMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("表格预设"), parent);
    menu->setObjectName(QStringLiteral("表格预设"));
    for (const QString& entry : slideTablePresets())
        menu->addAction(entry);
    return menu;
}

QStringList moreToolEntries()
{
    return {needsAnalysisEntry(), incomeTaxEntry()};
}

QMenu* moreToolsMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("更多工具"), parent);
    menu->setObjectName(QStringLiteral("更多工具"));
    for (const QString& entry : moreToolEntries())
        menu->addAction(entry, parent, [parent, entry] { runMoreTool(parent, entry); });
    return menu;
}

// Text that matches neither entry is ignored.
void runMoreTool(QWidget* parent, const QString& entry)
{
    if (entry == incomeTaxEntry()) {
        OpenTaxWindow(parent);
        return;
    }
    if (entry != needsAnalysisEntry())
        return;
    // The main window's needs-analysis command, with its own checks; without a main window
    // (a window opened on its own) the answer that command would give when not available.
    if (MainWindow* main = mainWindow(); main && main->clickLink(QStringLiteral("¤保险需求分析")))
        return;
    // Reached when there is no main window, or when its clickLink returned false.
    const QString notice = unbuiltToolNotice(appState().databases.analysis);
    // The notice is plain text, so its kind is told by comparison: kNotYetText is shown as
    // information, any other notice as a warning.
    ShowMessage(notice, notice == kNotYetText ? kStyleInfo : kStyleWarning, {}, parent);
}

} // namespace ance::FormMenu
