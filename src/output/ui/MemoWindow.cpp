/*
 * Edits the memos of one kind in the client database, with the titles on the left and the chosen
 * memo's text on the right. A change of selection runs showChosen, which reads the text and the
 * default marker from the database again. The commands act on the current title, and those that
 * change the list rebuild it through reloadTitles. The window holds one open Db for its whole
 * life, and guarded turns a DbError in a command into a message.
 */
#include "MemoWindow.h"

#include "BuildWindow.h"
#include "app/AppInfo.h"
#include "app/Environment.h"
#include "app/ui/GuiPrompter.h"
#include "core/Dates.h"
#include "core/Sqlite.h"
#include "output/Memos.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ance {

// A DbError thrown while opening the database or first filling the list leaves the constructor and
// is caught in OpenMemoEditor. m_kindName is computed from m_kind, so m_kind must stay declared
// before it in the class.
MemoWindow::MemoWindow(const QString& modeText, QWidget* parent)
    : SkinnedWindow(parent), m_db(std::make_unique<Db>(appState().databases.client)),
      m_guiPrompter(std::make_unique<GuiPrompter>(this)), m_kind(memoKindForMode(modeText)), m_kindName(memoKindName(m_kind)),
      m_titles(new QListWidget(body())), m_text(new QPlainTextEdit(body())), m_marker(new QLabel(QStringLiteral("已设为默认"), body()))
{
    setObjectName(QStringLiteral("formMemo"));
    setModal(true);
    setCaption(m_kindName);
    m_titles->setObjectName(QStringLiteral("titles"));
    m_text->setObjectName(QStringLiteral("text"));
    m_marker->setObjectName(QStringLiteral("defaultMarker"));
    m_marker->setStyleSheet(QStringLiteral("color: red;"));

    auto* outer = new QVBoxLayout(body());
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("名称："), body()));
    left->addWidget(m_titles, 1);
    left->addWidget(m_marker);
    top->addLayout(left);
    top->addWidget(m_text, 1);
    outer->addLayout(top, 1);
    auto* bar = new QHBoxLayout;
    // The order here is the order on the button bar, and button() finds a command by the same
    // caption.
    const QVector<std::pair<QString, void (MemoWindow::*)()>> commands = {
        {QStringLiteral("保存"), &MemoWindow::save},           {QStringLiteral("新建"), &MemoWindow::newMemo},
        {QStringLiteral("设为默认"), &MemoWindow::makeDefault}, {QStringLiteral("更改名称"), &MemoWindow::rename},
        {QStringLiteral("删除"), &MemoWindow::remove},         {QStringLiteral("导出到Word"), &MemoWindow::exportToWord},
    };
    for (const auto& [caption, action] : commands) {
        auto* button = new SkinButton(caption, body());
        connect(button, &QPushButton::clicked, this, action);
        bar->addWidget(button);
        m_buttons << button;
    }
    bar->addStretch(1);
    auto* close = new SkinButton(QStringLiteral("关闭"), body());
    connect(close, &QPushButton::clicked, this, &QDialog::reject);  // the text box is not saved
    bar->addWidget(close);
    m_buttons << close;
    outer->addLayout(bar);

    connect(m_titles, &QListWidget::currentTextChanged, this, &MemoWindow::showChosen);
    // Opens with the default memo chosen, or with the first one if the default title is not in the
    // list.
    reloadTitles(defaultMemoTitle(*m_db, m_kind));
    resize(640, 420);
    applySkin();
}

// Defined here, where Db and GuiPrompter are complete types, as the unique_ptr members need for
// deleting them.
MemoWindow::~MemoWindow() = default;

// Matches the exact caption, the close button included; null when there is none.
SkinButton* MemoWindow::button(const QString& caption) const
{
    for (SkinButton* button : m_buttons)
        if (button->text() == caption)
            return button;
    return nullptr;
}

// Empty when nothing is chosen, for example with an empty list. Rename, default and delete then do
// nothing.
QString MemoWindow::currentTitle() const
{
    return m_titles->currentItem() ? m_titles->currentItem()->text() : QString();
}

// A prompter set from outside takes precedence over the window's own dialogs.
Prompter& MemoWindow::prompter()
{
    return m_prompter ? *m_prompter : *m_guiPrompter;
}

// Stops the operation at the first DbError and shows its text. Other exceptions pass through.
template <typename F>
void MemoWindow::guarded(F operation)
{
    try {
        operation();
    } catch (const DbError& error) {
        prompter().showMessage(error.message(), kStyleError, kProductTitle);
    }
}

void MemoWindow::reloadTitles(const QString& select)
{
    // Clearing and refilling would otherwise fire currentTextChanged and load memos that are only
    // chosen in passing.
    const QSignalBlocker blocker(m_titles);
    m_titles->clear();
    m_titles->addItems(memoTitles(*m_db, m_kind));
    if (m_titles->count() > 0)
        m_titles->setCurrentRow(0);
    // Row 0 was chosen just before as a fallback, and stays chosen when the wanted title is not
    // found.
    const auto found = m_titles->findItems(select, Qt::MatchExactly);
    if (!found.isEmpty())
        m_titles->setCurrentItem(found.front());
    // Called by hand, since the blocked signal cannot do it.
    showChosen();
}

// Signals are live here, so a new choice loads its text through showChosen. An unknown title
// leaves the choice as it is.
void MemoWindow::selectTitle(const QString& title)
{
    const auto found = m_titles->findItems(title, Qt::MatchExactly);
    if (!found.isEmpty())
        m_titles->setCurrentItem(found.front());
}

// Replaces the whole text box with the stored text, or empties it when no memo is found; unsaved
// typing does not survive a change of choice.
void MemoWindow::showChosen()
{
    guarded([&] {
        const QString title = currentTitle();
        m_text->setPlainText(memoText(*m_db, m_kind, title).value_or(QString()));
        // The test for an empty title keeps the marker hidden when nothing is chosen and the
        // default title is empty as well.
        m_marker->setVisible(!title.isEmpty() && title == defaultMemoTitle(*m_db, m_kind));
    });
}

void MemoWindow::save()
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    guarded([&] { SaveMemoText(*m_db, m_kind, currentTitle(), m_text->toPlainText()); });
    // Reached after a DbError too, because guarded has already caught it.
    QApplication::restoreOverrideCursor();
}

void MemoWindow::newMemo()
{
    guarded([&] {
        const QString title = NewMemo(prompter(), *m_db, m_kind, programToday());
        // An empty title means there is nothing new to show, so the list and the text box stay
        // untouched.
        if (!title.isEmpty())
            reloadTitles(title);
    });
}

void MemoWindow::rename()
{
    if (currentTitle().isEmpty())
        return;
    guarded([&] {
        const QString title = RenameMemo(prompter(), *m_db, m_kind, currentTitle());
        if (!title.isEmpty())
            reloadTitles(title);
    });
}

void MemoWindow::makeDefault()
{
    if (currentTitle().isEmpty())
        return;
    guarded([&] {
        SetDefaultMemo(*m_db, m_kind, currentTitle());
        // The choice has not changed, so the marker is set directly. After a DbError this line is
        // skipped and the marker keeps its state.
        m_marker->setVisible(true);
    });
}

void MemoWindow::remove()
{
    if (currentTitle().isEmpty())
        return;
    guarded([&] {
        // After a deletion the default memo is chosen, or the first row if the deleted memo was
        // the default and its title is no longer listed.
        if (DeleteMemo(prompter(), *m_db, m_kind, currentTitle()))
            reloadTitles(defaultMemoTitle(*m_db, m_kind));
    });
}

// Exports what is in the text box, saved or not. The kind's name serves as the mode, and so as the
// document's name.
void MemoWindow::exportToWord()
{
    ExportMemoWindow(this, m_kindName, m_text->toPlainText());
}

// Catches what the constructor throws before the window can show messages itself.
void OpenMemoEditor(QWidget* parent, const QString& modeText)
{
    try {
        MemoWindow window(modeText, parent);
        window.exec();
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleError, kProductTitle, parent);
    }
}

} // namespace ance
