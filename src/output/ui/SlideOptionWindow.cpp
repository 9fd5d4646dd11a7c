#include "SlideOptionWindow.h"

#include "BuildWindow.h"
#include "SlidePageEditor.h"
#include "app/AppInfo.h"
#include "app/Environment.h"
#include "app/ui/GuiPrompter.h"
#include "clients/ui/ClientUi.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"
#include "output/SlideFormats.h"
#include "output/SlideShow.h"
#include "preview/Preview.h"
#include "preview/PreviewTexts.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <functional>

namespace ance {

SlideOptionWindow::SlideOptionWindow(const PreviewData* preview, QWidget* parent)
    : SkinnedWindow(parent), m_db(std::make_unique<Db>(appState().databases.slide)),
      m_guiPrompter(std::make_unique<GuiPrompter>(this)), m_previewData(preview),
      m_pptFolder(appState().paths.programFolder + QStringLiteral("PowerPoint/PPT")),
      m_potFolder(appState().paths.programFolder + QStringLiteral("PowerPoint/Pot")), m_formats(new QComboBox(body())),
      m_colors(new QComboBox(body())), m_available(new QListWidget(body())), m_selected(new QListWidget(body())),
      m_preview(new QLabel(body()))
{
    setObjectName(QStringLiteral("formPPTOption"));
    setModal(true);
    setCaption(QStringLiteral("幻灯片页面选项"));
    m_formats->setObjectName(QStringLiteral("formats"));
    m_colors->setObjectName(QStringLiteral("colors"));
    m_available->setObjectName(QStringLiteral("available"));
    m_selected->setObjectName(QStringLiteral("selected"));
    m_preview->setObjectName(QStringLiteral("designPreview"));
    m_preview->setFixedSize(200, 150);
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setStyleSheet(QStringLiteral("background: white;"));

    auto makeButton = [this](const QString& caption, const std::function<void()>& action) {
        auto* button = new SkinButton(caption, body());
        button->setObjectName(caption);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        m_buttons << button;
        return button;
    };
    auto* outer = new QVBoxLayout(body());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输出格式："), body()));
    m_formats->setMinimumWidth(160);
    top->addWidget(m_formats);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("配色方案："), body()));
    m_colors->setMinimumWidth(140);
    top->addWidget(m_colors);
    top->addStretch(1);
    outer->addLayout(top);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("可供选择的页面："), body()), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("已选中的页面："), body()), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("效果预览："), body()), 0, 4);
    grid->addWidget(m_available, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(makeButton(QStringLiteral(">"), [this] { addPage(); }));
    middle->addWidget(makeButton(QStringLiteral("<"), [this] { removePage(); }));
    middle->addWidget(makeButton(QStringLiteral("<<"), [this] { removeAll(); }));
    middle->addStretch(1);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_selected, 1, 2);
    auto* order = new QVBoxLayout;
    order->addStretch(1);
    order->addWidget(makeButton(QStringLiteral("∧"), [this] { moveUp(); }));
    order->addWidget(makeButton(QStringLiteral("∨"), [this] { moveDown(); }));
    order->addWidget(makeButton(QStringLiteral("…"), [this] { editPages(); }));
    order->addStretch(1);
    grid->addLayout(order, 1, 3);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(m_preview);
    previewColumn->addStretch(1);
    grid->addLayout(previewColumn, 1, 4);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid, 1);

    auto* bar = new QHBoxLayout;
    bar->addWidget(makeButton(QStringLiteral("新建格式"), [this] { newFormat(); }));
    bar->addWidget(makeButton(QStringLiteral("重命名"), [this] { renameFormat(); }));
    bar->addWidget(makeButton(QStringLiteral("删除"), [this] { deleteFormat(); }));
    bar->addWidget(makeButton(QStringLiteral("保存"), [this] { save(); }));
    bar->addStretch(1);
    bar->addWidget(makeButton(QStringLiteral("导出到幻灯片"), [this] { exportToSlides(); }));
    bar->addWidget(makeButton(QStringLiteral("关闭"), [this] { closeSaving(); }));
    outer->addLayout(bar);

    // A double click moves an entry across; a click shows its full text as its tooltip.
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { addPage(); });
    connect(m_selected, &QListWidget::itemDoubleClicked, this, [this] { removePage(); });
    connect(m_colors, &QComboBox::currentIndexChanged, this, &SlideOptionWindow::showDesign);
    connect(m_formats, &QComboBox::currentTextChanged, this, &SlideOptionWindow::chooseFormat);

    m_colors->addItems(SlideDesignNames(m_potFolder));
    // The format of the setting (an empty setting means "默认", the format a show is made from).
    guarded([&] { fillFormats(CurrentSlideFormatName()); });
    resize(760, 440);
    applySkin();
}

SlideOptionWindow::~SlideOptionWindow() = default;

SkinButton* SlideOptionWindow::button(const QString& caption) const
{
    for (SkinButton* button : m_buttons)
        if (button->text() == caption)
            return button;
    return nullptr;
}

Prompter& SlideOptionWindow::prompter()
{
    return m_prompter ? *m_prompter : *m_guiPrompter;
}

template <typename F>
void SlideOptionWindow::guarded(F operation)
{
    try {
        operation();
    } catch (const DbError& error) {
        prompter().showMessage(error.message(), kStyleError, kProductTitle);
    }
}

QString SlideOptionWindow::currentFormat() const
{
    return m_formats->currentText();
}

QStringList SlideOptionWindow::selectedEntries() const
{
    QStringList entries;
    for (int row = 0; row < m_selected->count(); ++row)
        entries << m_selected->item(row)->text();
    return entries;
}

void SlideOptionWindow::addEntry(QListWidget* list, const QString& text)
{
    auto* item = new QListWidgetItem(text, list);
    item->setToolTip(text);
}

// The format list by name, the first chosen, then `select` when it is there.
void SlideOptionWindow::fillFormats(const QString& select)
{
    {
        const QSignalBlocker blocker(m_formats);
        m_formats->clear();
        m_formats->addItems(SlideFormatNames(*m_db));
        const int at = m_formats->findText(select);
        m_formats->setCurrentIndex(at >= 0 ? at : 0);
    }
    chooseFormat(currentFormat());
}

void SlideOptionWindow::chooseFormat(const QString& name)
{
    guarded([&] {
        const FormatChoice choice = ChooseSlideFormat(*m_db, m_pptFolder, name);
        m_colors->setCurrentIndex(0);
        const int color = m_colors->findText(choice.color);
        if (color >= 0)
            m_colors->setCurrentIndex(color);
        m_available->clear();
        m_selected->clear();
        for (const QString& entry : choice.available)
            addEntry(m_available, entry);
        for (const QString& entry : choice.selected)
            addEntry(m_selected, entry);
        if (m_available->count() > 0)
            m_available->setCurrentRow(0);
        if (m_selected->count() > 0)
            m_selected->setCurrentRow(0);
    });
    showDesign();
}

void SlideOptionWindow::showDesign()
{
    const QString path = SlideDesignPreview(m_potFolder, m_colors->currentText());
    const QImage picture = path.isEmpty() ? QImage() : QImage(path);
    m_preview->setPixmap(picture.isNull() ? QPixmap()
                                          : QPixmap::fromImage(picture.scaled(m_preview->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                                              Qt::SmoothTransformation)));
}

void SlideOptionWindow::moveEntry(QListWidget* from, QListWidget* to)
{
    const int row = from->currentRow();
    if (row < 0)
        return;
    QListWidgetItem* item = from->takeItem(row);
    to->addItem(item);
    to->setCurrentItem(item);
    if (from->count() > 0)
        from->setCurrentRow(std::min(row, from->count() - 1));
}

void SlideOptionWindow::addPage()
{
    moveEntry(m_available, m_selected);
}

void SlideOptionWindow::removePage()
{
    moveEntry(m_selected, m_available);
}

void SlideOptionWindow::removeAll()
{
    m_selected->clear();
    m_available->clear();
    guarded([&] {
        for (const QString& entry : AvailableSlidePages(*m_db, m_pptFolder))
            addEntry(m_available, entry);
    });
    if (m_available->count() > 0)
        m_available->setCurrentRow(0);
}

void SlideOptionWindow::moveUp()
{
    const int row = m_selected->currentRow();
    if (row <= 0)
        return;
    m_selected->insertItem(row - 1, m_selected->takeItem(row));
    m_selected->setCurrentRow(row - 1);
}

void SlideOptionWindow::moveDown()
{
    const int row = m_selected->currentRow();
    if (row < 0 || row + 1 >= m_selected->count())
        return;
    m_selected->insertItem(row + 1, m_selected->takeItem(row));
    m_selected->setCurrentRow(row + 1);
}

void SlideOptionWindow::editPages()
{
    OpenSlidePageEditor(this);
    chooseFormat(currentFormat());
}

bool SlideOptionWindow::save()
{
    bool saved = false;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    guarded([&] { saved = SaveSlideFormat(*m_db, currentFormat(), m_colors->currentText(), selectedEntries()); });
    QApplication::restoreOverrideCursor();
    return saved;
}

void SlideOptionWindow::newFormat()
{
    guarded([&] {
        const QString name = NewSlideFormat(prompter(), *m_db);
        if (name.isEmpty()) {
            // Cancelled: back to the format of the setting.
            const int at = m_formats->findText(CurrentSlideFormatName());
            if (at >= 0)
                m_formats->setCurrentIndex(at);
            return;
        }
        m_formats->addItem(name);
        m_formats->setCurrentIndex(m_formats->count() - 1);
    });
}

void SlideOptionWindow::renameFormat()
{
    guarded([&] {
        const QString renamed = RenameSlideFormat(prompter(), *m_db, currentFormat());
        if (renamed.isEmpty())
            return;
        const QSignalBlocker blocker(m_formats);
        m_formats->setItemText(m_formats->currentIndex(), renamed);
    });
}

void SlideOptionWindow::deleteFormat()
{
    guarded([&] {
        if (!DeleteSlideFormat(prompter(), *m_db, currentFormat()))
            return;
        fillFormats(CurrentSlideFormatName());
    });
}

void SlideOptionWindow::exportToSlides()
{
    save();
    if (m_previewData) {
        GenerateSlideShowWindow(this, *m_previewData, kSlideTestMode);
        return;
    }
    // Opened without the preview: the show is made from the open plan, if there is one.
    PreviewData preview;
    try {
        ClientSession& session = uiSession();
        if (session.plan.plan.id != 0)
            preview = BuildPreview(session.plan, session.product, configuredCompanyName(), readDisplayOptions());
    } catch (const DbError& error) {
        prompter().showMessage(error.message(), kStyleError, kProductTitle);
        return;
    }
    GenerateSlideShowWindow(this, preview, kSlideTestMode);
}

void SlideOptionWindow::closeSaving()
{
    save();
    accept();
}

void OpenSlideOptions(QWidget* parent, const PreviewData* preview)
{
    if (appState().databases.slide.isEmpty()) {
        ShowMessage(slidesComingText(), kStyleWarning, kProductTitle, parent);
        return;
    }
    try {
        SlideOptionWindow window(preview, parent);
        window.exec();
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleError, kProductTitle, parent);
    }
}

} // namespace ance
