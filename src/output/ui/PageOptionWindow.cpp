#include "PageOptionWindow.h"

#include "app/AppInfo.h"
#include "app/Environment.h"
#include "core/Prompter.h"
#include "core/Sqlite.h"
#include "output/Memos.h"
#include "output/OutputFolder.h"
#include "output/Proposal.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace ance {
namespace {

// Element keys whose value is a memo title, with the memo's kind.
const QMap<QString, int> kMemoElements = {
    {QStringLiteral("公司简介"), kMemoCompany}, {QStringLiteral("用户简介"), kMemoAgent}, {QStringLiteral("致客户信"), kMemoLetter}};

QString backgroundFolder()
{
    return QDir(appState().paths.programFolder).filePath(QStringLiteral("BackGround"));
}

} // namespace

PageOptionWindow::PageOptionWindow(QWidget* parent)
    : SkinnedWindow(parent), m_db(std::make_unique<Db>(appState().databases.client)), m_style(new QComboBox(body())),
      m_color(new QComboBox(body())), m_panels(new QStackedWidget(body())), m_tips(new QPlainTextEdit(body()))
{
    setObjectName(QStringLiteral("formPageOption"));
    setModal(true);
    setCaption(QStringLiteral("Word页面选项"));
    m_pages = LoadPageRows(*m_db);

    auto* outer = new QVBoxLayout(body());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输出格式："), body()));
    m_style->addItems(styleCaptions());
    m_style->setObjectName(QStringLiteral("style"));
    top->addWidget(m_style);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("色彩模式："), body()));
    m_color->addItems(colorCaptions());
    m_color->setObjectName(QStringLiteral("color"));
    top->addWidget(m_color);
    top->addStretch(1);
    outer->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* pageList = new QGridLayout;
    pageList->setVerticalSpacing(2);
    for (int i = 0; i < m_pages.size(); ++i) {
        const PageRow& row = m_pages[i];
        auto* box = new QCheckBox(body());
        box->setObjectName(QStringLiteral("page%1").arg(row.page));
        auto* button = new SkinButton(row.title, body());
        button->setObjectName(QStringLiteral("pageButton%1").arg(row.page));
        pageList->addWidget(box, i, 0);
        pageList->addWidget(button, i, 1);
        m_pageBoxes.insert(row.page, box);
        connect(button, &QPushButton::clicked, this, [this, page = row.page] { selectPage(page); });
        connect(box, &QCheckBox::pressed, this, [this, page = row.page] { selectPage(page); });
        if (i == 0) {
            // The header and footer are always made: clearing the box sets it again.
            connect(box, &QCheckBox::toggled, box, [box](bool on) {
                if (!on)
                    box->setChecked(true);
            });
        }
    }
    pageList->setRowStretch(int(m_pages.size()), 1);
    middle->addLayout(pageList);

    auto* right = new QVBoxLayout;
    m_panels->addWidget(new QWidget(m_panels));  // pages without elements
    for (const auto& [page, elements] : pageElements()) {
        m_panelIndex.insert(page, m_panels->count());
        m_panels->addWidget(buildPanel(page, elements));
    }
    right->addWidget(m_panels, 1);
    m_tips->setReadOnly(true);
    m_tips->setObjectName(QStringLiteral("tips"));
    m_tips->setMaximumHeight(80);
    right->addWidget(m_tips);
    middle->addLayout(right, 1);
    outer->addLayout(middle, 1);

    // Where the documents go: typed, browsed or back to the default.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("输出文件夹："), body()));
    m_folder = new QLineEdit(outputFolder(), body());
    m_folder->setObjectName(QStringLiteral("outputFolder"));
    m_folder->setToolTip(QStringLiteral("生成的Word文件和PDF文件保存在这个文件夹中"));
    bottom->addWidget(m_folder, 1);
    auto* browse = new SkinButton(QStringLiteral("浏览…"), body());
    browse->setObjectName(QStringLiteral("browseFolder"));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("选择输出文件夹"),
                                                                 folderDialogStart(m_folder->text()));
        if (!chosen.isEmpty())
            m_folder->setText(QDir::toNativeSeparators(chosen));
    });
    bottom->addWidget(browse);
    auto* reset = new SkinButton(QStringLiteral("默认"), body());
    reset->setObjectName(QStringLiteral("defaultFolder"));
    reset->setAutoDefault(false);
    reset->setToolTip(QDir::toNativeSeparators(defaultOutputFolder()));
    connect(reset, &QPushButton::clicked, this, [this] { m_folder->setText(QDir::toNativeSeparators(defaultOutputFolder())); });
    bottom->addWidget(reset);
    bottom->addSpacing(20);
    auto* confirmButton = new SkinButton(QStringLiteral("确定"), body());
    confirmButton->setObjectName(QStringLiteral("confirm"));
    connect(confirmButton, &QPushButton::clicked, this, &PageOptionWindow::confirm);
    bottom->addWidget(confirmButton);
    outer->addLayout(bottom);

    const WordSettings settings = ReadWordSettings();
    connect(m_style, &QComboBox::currentIndexChanged, this, &PageOptionWindow::loadStyle);
    m_style->setCurrentIndex(settings.style);
    loadStyle(settings.style);
    m_color->setCurrentIndex(settings.color ? 0 : 1);
    if (!m_pages.isEmpty())
        selectPage(m_pages.front().page);
    resize(640, 480);
    applySkin();
}

PageOptionWindow::~PageOptionWindow() = default;

QWidget* PageOptionWindow::buildPanel(int page, const QStringList& elements)
{
    auto* panel = new QWidget(m_panels);
    panel->setObjectName(QStringLiteral("panel%1").arg(page));
    auto* column = new QVBoxLayout(panel);
    for (const QString& key : elements) {
        auto* box = new QCheckBox(key, panel);
        box->setObjectName(key);
        m_elementBoxes.insert(key, box);
        column->addWidget(box);
        if (key == QStringLiteral("头衔") || key == QStringLiteral("标题")) {
            auto* edit = new QLineEdit(panel);
            m_edits.insert(key, edit);
            column->addWidget(edit);
        } else if (key == QStringLiteral("联系方式")) {
            auto* list = new QComboBox(panel);
            list->addItems(contactNames());
            m_lists.insert(key, list);
            column->addWidget(list);
        } else if (key == QStringLiteral("封面图案")) {
            auto* list = new QComboBox(panel);
            list->addItems(coverPictureNames(appState().paths.programFolder));
            m_lists.insert(key, list);
            column->addWidget(list);
            auto* open = new QLabel(QStringLiteral("<a href=\"#\">打开所在文件夹</a>"), panel);
            connect(open, &QLabel::linkActivated, this,
                    [] { QDesktopServices::openUrl(QUrl::fromLocalFile(backgroundFolder())); });
            column->addWidget(open);
            m_coverPreview = new QLabel(panel);
            m_coverPreview->setObjectName(QStringLiteral("coverPreview"));
            m_coverPreview->setFixedSize(108, 150);
            m_coverPreview->setFrameShape(QFrame::Box);
            column->addWidget(m_coverPreview);
            connect(list, &QComboBox::currentIndexChanged, this, &PageOptionWindow::showCover);
        } else if (kMemoElements.contains(key)) {
            const int kind = kMemoElements.value(key);
            auto* list = new QComboBox(panel);
            list->addItems(memoTitlesByUse(*m_db, kind));
            m_lists.insert(key, list);
            column->addWidget(list);
            auto* view = new QPlainTextEdit(panel);
            view->setReadOnly(true);
            m_memoViews.insert(key, view);
            column->addWidget(view, 1);
            connect(list, &QComboBox::currentIndexChanged, this, [this, key, kind] { showMemo(key, kind); });
            showMemo(key, kind);
        }
    }
    column->addStretch(1);
    return panel;
}

void PageOptionWindow::loadStyle(int style)
{
    const PageOptionValues values = LoadPageOptionValues(*m_db, style);
    for (auto it = m_pageBoxes.cbegin(); it != m_pageBoxes.cend(); ++it)
        it.value()->setChecked(values.page(it.key()));
    for (auto it = m_elementBoxes.cbegin(); it != m_elementBoxes.cend(); ++it)
        if (values.elements.contains(it.key()))  // a missing row leaves its control unchanged
            it.value()->setChecked(values.element(it.key()));
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        if (values.texts.contains(it.key()))
            it.value()->setText(values.text(it.key()));
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it) {
        const int index = it.value()->findText(values.text(it.key()));
        if (index >= 0)  // a text naming no entry keeps the selection
            it.value()->setCurrentIndex(index);
    }
}

int PageOptionWindow::shownPanel() const
{
    return m_panelIndex.key(m_panels->currentIndex(), 0);
}

void PageOptionWindow::selectPage(int page)
{
    m_panels->setCurrentIndex(m_panelIndex.value(page, 0));
    for (const PageRow& row : m_pages)
        if (row.page == page)
            m_tips->setPlainText(row.memo);
}

void PageOptionWindow::showMemo(const QString& key, int kind)
{
    QComboBox* list = m_lists.value(key);
    QPlainTextEdit* view = m_memoViews.value(key);
    if (list && view)
        view->setPlainText(memoText(*m_db, kind, list->currentText()).value_or(QString()));
}

void PageOptionWindow::showCover()
{
    QComboBox* list = m_lists.value(QStringLiteral("封面图案"));
    if (!m_coverPreview || !list)
        return;
    const QString path = coverPicturePath(appState().paths.programFolder, list->currentText());
    const QImage picture = path.isEmpty() ? QImage() : readDocumentPicture(path);
    m_coverPreview->setPixmap(picture.isNull() ? QPixmap()
                                               : QPixmap::fromImage(picture.scaled(m_coverPreview->size(), Qt::KeepAspectRatio,
                                                                                   Qt::SmoothTransformation)));
}

void PageOptionWindow::confirm()
{
    // A folder that is gone or read-only is refused here, before anything is stored.
    const QString folder = m_folder->text().trimmed();
    const bool defaultFolder = folder.isEmpty() || QDir::cleanPath(QDir::fromNativeSeparators(folder)) == QDir::cleanPath(defaultOutputFolder());
    if (!defaultFolder) {
        const QString problem = outputFolderProblem(QDir::fromNativeSeparators(folder));
        if (!problem.isEmpty()) {
            ShowMessage(problem, kStyleWarning, kProductTitle, this);
            m_folder->setFocus();
            return;
        }
    }
    PageOptionValues values;
    for (auto it = m_pageBoxes.cbegin(); it != m_pageBoxes.cend(); ++it)
        values.pages.insert(it.key(), it.value()->isChecked());
    for (auto it = m_elementBoxes.cbegin(); it != m_elementBoxes.cend(); ++it)
        values.elements.insert(it.key(), it.value()->isChecked());
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        values.texts.insert(it.key(), it.value()->text());
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it)
        values.texts.insert(it.key(), it.value()->currentText());
    try {
        SavePageOptionValues(*m_db, m_style->currentIndex(), values);
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleError, kProductTitle, this);
        return;
    }
    SaveWordSettings(m_style->currentIndex(), m_color->currentIndex() == 0);
    saveOutputFolder(defaultFolder ? QString() : folder);
    accept();
}

void OpenPageOptions(QWidget* parent)
{
    try {
        PageOptionWindow window(parent);
        window.exec();
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleError, kProductTitle, parent);
    }
}

} // namespace ance
