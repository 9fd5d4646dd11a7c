#include "SlidePageEditor.h"

#include "FormMenu.h"
#include "app/AppInfo.h"
#include "app/Environment.h"
#include "app/ui/GuiPrompter.h"
#include "core/Sqlite.h"
#include "output/Delivery.h"
#include "output/Proposal.h"
#include "output/SlideFormats.h"
#include "output/SlidePages.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ance {
namespace {

const QString kTableHint = QStringLiteral("点击鼠标右键添加表格");
const QString kPresentationFilter = QStringLiteral("幻灯片文件(*.pptx)");
const QString kPictureFilter = QStringLiteral("图片文件(*.jpg *.jpeg *.png *.bmp *.gif)");

} // namespace

SlidePageEditor::SlidePageEditor(QWidget* parent)
    : SkinnedWindow(parent), m_db(std::make_unique<Db>(appState().databases.slide)),
      m_guiPrompter(std::make_unique<GuiPrompter>(this)),
      m_pptFolder(appState().paths.programFolder + QStringLiteral("PowerPoint/PPT")), m_list(new QListWidget(body())),
      m_stack(new QStackedWidget(body()))
{
    setObjectName(QStringLiteral("formPPT"));
    setModal(true);
    setCaption(QStringLiteral("幻灯片页面编辑"));
    m_pictures.picFolder = appState().paths.programFolder + QStringLiteral("PowerPoint/Pic");
    m_pictures.agentPhoto = readDocumentPicture(QDir(appState().paths.programFolder).filePath(QStringLiteral("Photo.DAT")));
    m_pictures.insurerLogo = insurerLogoPicture();

    auto makeButton = [this](const QString& caption, const std::function<void()>& action) {
        auto* button = new SkinButton(caption, body());
        button->setObjectName(caption);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        m_buttons << button;
        return button;
    };

    auto* outer = new QHBoxLayout(body());
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("页面列表："), body()));
    m_list->setObjectName(QStringLiteral("pages"));
    m_list->setFixedWidth(200);
    left->addWidget(m_list, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(makeButton(QStringLiteral("新建"), [this] {
        QMenu* menu = FormMenu::pageStyleMenu(this, [this](int layout) { newPage(layout); }, [this] { newFilePage(); });
        SkinButton* newButton = button(QStringLiteral("新建"));
        menu->exec(newButton->mapToGlobal(QPoint(0, newButton->height())));
        menu->deleteLater();
    }));
    listButtons->addWidget(makeButton(QStringLiteral("重命名"), [this] { rename(); }));
    listButtons->addWidget(makeButton(QStringLiteral("删除"), [this] { remove(); }));
    left->addLayout(listButtons);
    outer->addLayout(left);

    auto* right = new QVBoxLayout;
    m_emptyPanel = new QWidget(m_stack);
    m_stack->addWidget(m_emptyPanel);
    m_filePanel = buildFilePanel();
    m_stack->addWidget(m_filePanel);
    for (int layout = 1; layout <= 8; ++layout) {
        Panel& panel = m_panels[layout];
        panel.widget = buildPanel(layout);
        m_stack->addWidget(panel.widget);
    }
    right->addWidget(m_stack, 1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(makeButton(QStringLiteral("预定义信息"), [this] { showPresets(); }));
    bar->addStretch(1);
    bar->addWidget(makeButton(QStringLiteral("保存"), [this] { save(); }));
    bar->addWidget(makeButton(QStringLiteral("关闭"), [this] { accept(); }));
    right->addLayout(bar);
    outer->addLayout(right, 1);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showEntry(); });
    reloadList({});
    resize(820, 520);
    applySkin();
}

SlidePageEditor::~SlidePageEditor() = default;

QWidget* SlidePageEditor::buildFilePanel()
{
    auto* panel = new QWidget(m_stack);
    panel->setObjectName(QStringLiteral("filePanel"));
    auto* column = new QVBoxLayout(panel);
    column->addWidget(new QLabel(QStringLiteral("幻灯片文件："), panel));
    m_filePath = new QLineEdit(panel);
    m_filePath->setObjectName(QStringLiteral("filePath"));
    m_filePath->setReadOnly(true);
    column->addWidget(m_filePath);
    auto* row = new QHBoxLayout;
    auto* open = new SkinButton(QStringLiteral("打开文件"), panel);
    open->setObjectName(QStringLiteral("打开文件"));
    open->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, [this] { openFile(); });
    m_relocate = new SkinButton(QStringLiteral("定位文件"), panel);
    m_relocate->setObjectName(QStringLiteral("定位文件"));
    m_relocate->setAutoDefault(false);
    connect(m_relocate, &QPushButton::clicked, this, [this] { relocateFile(); });
    m_buttons << open << m_relocate;
    row->addWidget(open);
    row->addWidget(m_relocate);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return panel;
}

QWidget* SlidePageEditor::buildPanel(int layout)
{
    auto* widget = new QWidget(m_stack);
    widget->setObjectName(QStringLiteral("panel%1").arg(layout));
    Panel& panel = m_panels[layout];
    auto* column = new QVBoxLayout(widget);
    auto* heading = new QLabel(slideLayoutName(layout), widget);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    panel.title = new QPlainTextEdit(widget);
    panel.title->setObjectName(QStringLiteral("title"));
    if (layout == 1) {  // the title slide's large title
        QFont large = panel.title->font();
        large.setPointSizeF(large.pointSizeF() * 1.6);
        large.setBold(true);
        panel.title->setFont(large);
        panel.title->setMaximumHeight(90);
    } else {
        panel.title->setMaximumHeight(60);
    }
    panel.title->installEventFilter(this);
    column->addWidget(panel.title);
    auto* parts = new QHBoxLayout;
    for (int part = 0; part < layoutPartCount(layout); ++part) {
        Part& p = panel.parts[part];
        if (layout == 4) {
            // The table area: its stored reference, or the hint.
            p.picture = new QLabel(kTableHint, widget);
            p.picture->setObjectName(QStringLiteral("tableArea"));
            p.picture->setAlignment(Qt::AlignCenter);
            p.picture->setFrameShape(QFrame::Box);
            p.picture->setFocusPolicy(Qt::ClickFocus);
            p.picture->setStyleSheet(QStringLiteral("background: white;"));
            p.picture->installEventFilter(this);
            parts->addWidget(p.picture, 1);
        } else if (layoutPartIsPicture(layout, part)) {
            p.picture = new QLabel(widget);
            p.picture->setObjectName(QStringLiteral("picture%1").arg(part));
            p.picture->setAlignment(Qt::AlignCenter);
            p.picture->setFrameShape(QFrame::Box);
            p.picture->setMinimumSize(200, 150);
            p.picture->setStyleSheet(QStringLiteral("background: white;"));
            p.picture->setToolTip(QStringLiteral("点击鼠标右键选择图片"));
            p.picture->installEventFilter(this);
            parts->addWidget(p.picture, 1);
        } else {
            p.text = new QPlainTextEdit(widget);
            p.text->setObjectName(QStringLiteral("text%1").arg(part));
            p.text->installEventFilter(this);
            parts->addWidget(p.text, 1);
        }
    }
    column->addLayout(parts, 1);
    return widget;
}

SkinButton* SlidePageEditor::button(const QString& caption) const
{
    for (SkinButton* button : m_buttons)
        if (button->text() == caption)
            return button;
    return nullptr;
}

int SlidePageEditor::shownLayout() const
{
    QWidget* shown = m_stack->currentWidget();
    if (shown == m_filePanel)
        return 0;
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it)
        if (it->widget == shown)
            return it.key();
    return -1;
}

QPlainTextEdit* SlidePageEditor::textEdit(int layout, int part) const
{
    return part >= 0 && part < 2 && m_panels.contains(layout) ? m_panels[layout].parts[part].text : nullptr;
}

QLabel* SlidePageEditor::pictureHolder(int layout, int part) const
{
    return part >= 0 && part < 2 && m_panels.contains(layout) ? m_panels[layout].parts[part].picture : nullptr;
}

QString SlidePageEditor::pictureReference(int layout, int part) const
{
    return part >= 0 && part < 2 && m_panels.contains(layout) ? m_panels[layout].parts[part].reference : QString();
}

QString SlidePageEditor::currentEntry() const
{
    return m_list->currentItem() ? m_list->currentItem()->text() : QString();
}

Prompter& SlidePageEditor::prompter()
{
    return m_prompter ? *m_prompter : *m_guiPrompter;
}

QString SlidePageEditor::chooseFile(const QString& caption, const QString& filter)
{
    if (m_chooser)
        return m_chooser(caption, filter);
    return QFileDialog::getOpenFileName(this, caption, QString(), filter);
}

template <typename F>
void SlidePageEditor::guarded(F operation)
{
    try {
        operation();
    } catch (const DbError& error) {
        prompter().showMessage(error.message(), kStyleError, kProductTitle);
    }
}

void SlidePageEditor::reloadList(const QString& select)
{
    guarded([&] {
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (const QString& entry : AvailableSlidePages(*m_db, m_pptFolder)) {
            auto* item = new QListWidgetItem(entry, m_list);
            item->setToolTip(entry);
        }
        const auto found = m_list->findItems(select, Qt::MatchExactly);
        if (!found.isEmpty())
            m_list->setCurrentItem(found.front());
        else if (m_list->count() > 0)
            m_list->setCurrentRow(0);
    });
    showEntry();
}

void SlidePageEditor::selectEntry(const QString& entry)
{
    const auto found = m_list->findItems(entry, Qt::MatchExactly);
    if (!found.isEmpty())
        m_list->setCurrentItem(found.front());
}

void SlidePageEditor::removeCurrentEntry()
{
    {
        const QSignalBlocker blocker(m_list);
        delete m_list->takeItem(m_list->currentRow());
        if (m_list->count() > 0)
            m_list->setCurrentRow(0);
    }
    showEntry();
}

void SlidePageEditor::showEntry()
{
    m_target = nullptr;
    const QString entry = currentEntry();
    if (entry.isEmpty()) {
        m_stack->setCurrentWidget(m_emptyPanel);
        return;
    }
    PageView view;
    guarded([&] { view = ViewSlidePage(*m_db, m_pptFolder, entry); });
    switch (view.kind) {
    case PageView::Gone:
        removeCurrentEntry();
        return;
    case PageView::FolderFile:
    case PageView::RecordedFile:
        m_filePath->setText(QDir::toNativeSeparators(view.path));
        m_relocate->setVisible(view.kind == PageView::RecordedFile);
        m_stack->setCurrentWidget(m_filePanel);
        return;
    case PageView::Custom:
        break;
    }
    if (!m_panels.contains(view.page.layout)) {
        m_stack->setCurrentWidget(m_emptyPanel);
        return;
    }
    Panel& panel = m_panels[view.page.layout];
    panel.title->setPlainText(view.page.title);
    const QString contents[2] = {view.page.contextA, view.page.contextB};
    for (int part = 0; part < 2; ++part) {
        Part& p = panel.parts[part];
        p.reference = contents[part];
        if (p.text)
            p.text->setPlainText(contents[part]);
        else if (p.picture)
            showPicture(p);
    }
    m_stack->setCurrentWidget(panel.widget);
}

void SlidePageEditor::showPicture(Part& part)
{
    if (!part.picture)
        return;
    if (part.picture->objectName() == QStringLiteral("tableArea")) {
        part.picture->setText(part.reference.isEmpty() ? kTableHint : part.reference);
        return;
    }
    const QImage image = SlidePagePicture(part.reference, m_pictures);
    part.picture->setToolTip(part.reference.isEmpty() ? QStringLiteral("点击鼠标右键选择图片") : part.reference);
    if (image.isNull()) {
        part.picture->setPixmap(QPixmap());
        return;
    }
    const QSize room = part.picture->size().boundedTo(QSize(600, 450)).expandedTo(QSize(196, 146)) - QSize(4, 4);
    part.picture->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

SlidePageEditor::Part* SlidePageEditor::targetPart()
{
    if (!m_target)
        return nullptr;
    for (auto it = m_panels.begin(); it != m_panels.end(); ++it)
        for (Part& part : it->parts)
            if (part.picture == m_target || part.text == m_target)
                return &part;
    return nullptr;
}

bool SlidePageEditor::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return SkinnedWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_target = widget;
        // Entering a text field selects its whole text (after the click that entered it has
        // placed the caret).
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        break;
    case QEvent::MouseButtonPress:
        if (qobject_cast<QLabel*>(widget))
            m_target = widget;
        break;
    case QEvent::ContextMenu:
        if (qobject_cast<QLabel*>(widget)) {
            m_target = widget;
            showPresets();
            return true;
        }
        break;
    default:
        break;
    }
    return SkinnedWindow::eventFilter(watched, event);
}

void SlidePageEditor::showPresets()
{
    QMenu* menu = nullptr;
    Part* part = targetPart();
    if (qobject_cast<QPlainTextEdit*>(m_target)) {
        menu = FormMenu::textPresetMenu(this, [this](const QString& text) { InsertMyText(text); });
    } else if (part && part->picture && part->picture->objectName() == QStringLiteral("tableArea")) {
        menu = FormMenu::tablePresetMenu(this);
    } else if (part && part->picture) {
        menu = FormMenu::picturePresetMenu(
            this, [this](const QString& reference) { InsertMyPic(reference); }, [this] { LoadPicFile(); }, [this] { LoadPicNone(); });
    }
    if (!menu)
        return;
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

void SlidePageEditor::InsertMyText(const QString& text)
{
    if (auto* edit = qobject_cast<QPlainTextEdit*>(m_target))
        edit->insertPlainText(text);
}

void SlidePageEditor::InsertMyPic(const QString& reference)
{
    Part* part = targetPart();
    if (!part || !part->picture || part->picture->objectName() == QStringLiteral("tableArea"))
        return;
    part->reference = reference;
    showPicture(*part);
    save();
}

void SlidePageEditor::LoadPicFile()
{
    Part* part = targetPart();
    if (!part || !part->picture || part->picture->objectName() == QStringLiteral("tableArea"))
        return;
    const QString path = chooseFile(QStringLiteral("选择图片"), kPictureFilter);
    if (path.isEmpty())
        return;
    part->reference = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    showPicture(*part);
    save();
}

void SlidePageEditor::LoadPicNone()
{
    Part* part = targetPart();
    if (!part || !part->picture || part->picture->objectName() == QStringLiteral("tableArea"))
        return;
    part->reference.clear();
    showPicture(*part);
    save();
}

void SlidePageEditor::newPage(int layout)
{
    guarded([&] {
        const QString entry = NewCustomSlidePage(prompter(), *m_db, layout);
        if (entry.isEmpty())
            return;
        auto* item = new QListWidgetItem(entry, m_list);
        item->setToolTip(entry);
        m_list->setCurrentItem(item);
    });
}

void SlidePageEditor::newFilePage()
{
    const QString path = chooseFile(QStringLiteral("选择幻灯片文件"), kPresentationFilter);
    if (path.isEmpty())
        return;
    guarded([&] {
        const QString entry = NewFileSlidePage(prompter(), *m_db, QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
        if (entry.isEmpty())
            return;
        auto* item = new QListWidgetItem(entry, m_list);
        item->setToolTip(entry);
        m_list->setCurrentItem(item);
    });
}

void SlidePageEditor::relocateFile()
{
    const QString entry = currentEntry();
    if (!isFilePageEntry(entry))
        return;
    const QString path = chooseFile(QStringLiteral("选择幻灯片文件"), kPresentationFilter);
    if (path.isEmpty())
        return;
    guarded([&] {
        const QString renamed = RelocateFileSlidePage(prompter(), *m_db, entry, QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
        if (renamed.isEmpty())
            return;
        m_list->currentItem()->setText(renamed);
        m_list->currentItem()->setToolTip(renamed);
        showEntry();
    });
}

void SlidePageEditor::openFile()
{
    const QString path = QDir::fromNativeSeparators(m_filePath->text());
    if (path.isEmpty())
        return;
    const OpenOutcome opened = openDeliveredFile(path);
    if (!opened.ok)
        prompter().showMessage(opened.message, kStyleWarning, kProductTitle);
}

void SlidePageEditor::save()
{
    const QString entry = currentEntry();
    const int layout = shownLayout();
    if (!isCustomPageEntry(entry) || layout <= 0)
        return;  // nothing to save for a file page
    const Panel& panel = m_panels[layout];
    SlidePage page;
    page.name = slidePageName(entry);
    page.layout = layout;
    page.title = panel.title->toPlainText();
    QString contents[2];
    for (int part = 0; part < layoutPartCount(layout); ++part) {
        const Part& p = panel.parts[part];
        contents[part] = p.text ? p.text->toPlainText() : p.reference;
    }
    page.contextA = contents[0];
    page.contextB = contents[1];
    guarded([&] { SaveCustomSlidePage(*m_db, page); });
}

void SlidePageEditor::rename()
{
    const QString entry = currentEntry();
    if (entry.isEmpty())
        return;
    guarded([&] {
        const QString renamed = RenameSlidePage(prompter(), *m_db, m_pptFolder, entry);
        if (renamed.isEmpty())
            return;
        m_list->currentItem()->setText(renamed);
        m_list->currentItem()->setToolTip(renamed);
    });
}

void SlidePageEditor::remove()
{
    const QString entry = currentEntry();
    if (entry.isEmpty())
        return;
    guarded([&] {
        if (DeleteSlidePage(prompter(), *m_db, m_pptFolder, entry))
            removeCurrentEntry();
    });
}

void SlidePageEditor::done(int result)
{
    save();  // closing saves the selected page
    SkinnedWindow::done(result);
}

void OpenSlidePageEditor(QWidget* parent)
{
    try {
        SlidePageEditor editor(parent);
        editor.exec();
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleError, kProductTitle, parent);
    }
}

} // namespace ance
