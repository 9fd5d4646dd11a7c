// The shared menu holder (formMenu): the slide page editor's menus ("PPT样式", "文本预设",
// "图片预设", "表格预设") and the preview's "更多工具" menu. Each menu is made for the window
// that pops it up and calls back into it; the entries come from output/SlidePages.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;

namespace ance {

namespace FormMenu {

// "PPT样式": one entry per new-page layout, then "PPT文件..".
QMenu* pageStyleMenu(QWidget* parent, const std::function<void(int layout)>& newPage, const std::function<void()>& newFilePage);
// "文本预设": a sub-menu per group; an entry inserts its own caption.
QMenu* textPresetMenu(QWidget* parent, const std::function<void(const QString&)>& insertText);
// "图片预设": the charts, the photo and the logo (InsertMyPic), "来自文件..." (LoadPicFile) and
// "无图片" (LoadPicNone), the groups apart.
QMenu* picturePresetMenu(QWidget* parent, const std::function<void(const QString&)>& insertPicture,
                         const std::function<void()>& loadFile, const std::function<void()>& loadNone);
// "表格预设": its entries insert nothing yet (what a table page holds is open).
QMenu* tablePresetMenu(QWidget* parent);

// "更多工具": "寿险需求分析" and "个人所得税".
QStringList moreToolEntries();
QMenu* moreToolsMenu(QWidget* parent);
// Runs one more-tools entry: the main window's needs analysis, or the income-tax window.
void runMoreTool(QWidget* parent, const QString& entry);

} // namespace FormMenu

} // namespace ance
