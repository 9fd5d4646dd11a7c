// The material folder's dialogs: the file dialog `formMyFile` (add or edit one entry) and the
// move dialog `formMoveFold` (choose a target folder). Rules live in tools/FolderDb.
#pragma once

#include "ui/SkinnedWindow.h"

#include <QSet>

#include <functional>

class QLineEdit;
class QTreeWidget;

namespace ance {

class FolderDb;
class SkinButton;

class FileEntryDialog : public SkinnedWindow {
    Q_OBJECT
public:
    // Edits entry `id` (0 for a new entry in folder `fold`).
    FileEntryDialog(FolderDb& folders, long id, long fold, QWidget* parent = nullptr);

    QLineEdit* pathField() const { return m_path; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* keyWordField() const { return m_keyWord; }
    SkinButton* chooseButton() const { return m_choose; }
    SkinButton* okButton() const { return m_ok; }
    // The saved entry's id once accepted.
    long savedId() const { return m_id; }

    // Replaces the system's open-file dialog (tests).
    static void setFileChooser(std::function<QString(QWidget*)> chooser);

private:
    void choose();
    void save();

    FolderDb& m_folders;
    long m_id;
    long m_fold;
    QLineEdit* m_path;
    QLineEdit* m_name;
    QLineEdit* m_keyWord;
    SkinButton* m_choose;
    SkinButton* m_ok;
};

class MoveFolderDialog : public SkinnedWindow {
    Q_OBJECT
public:
    // Folders in `leaveOut` (a moved folder's subtree) are not offered.
    MoveFolderDialog(FolderDb& folders, const QSet<long>& leaveOut, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    SkinButton* okButton() const { return m_ok; }
    // The chosen target folder (0 when none).
    long target() const { return m_target; }

private:
    QTreeWidget* m_tree;
    SkinButton* m_ok;
    long m_target = 0;
};

} // namespace ance
