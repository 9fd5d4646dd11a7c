// The finished document reaches the agent: its path, "打开文件" and "打开所在文件夹".
//
// Every window that writes a document (proposal, memo, slides, analysis report, annuity) ends
// with these: either the buttons inside its own progress window (DeliveryButtons) or the
// skinned box of ShowDocumentDelivered. A file or folder the system cannot open is reported
// with its path instead of failing silently.
#pragma once

#include "SkinnedWindow.h"

#include <QWidget>

class QLabel;

namespace ance {

class SkinButton;

// "打开文件" and "打开所在文件夹" for the document at `path`.
class DeliveryButtons : public QWidget {
    Q_OBJECT
public:
    explicit DeliveryButtons(QWidget* parent = nullptr);
    void setPath(const QString& path) { m_path = path; }
    QString path() const { return m_path; }
    SkinButton* openFileButton() const { return m_file; }
    SkinButton* openFolderButton() const { return m_folder; }

private:
    QString m_path;
    SkinButton* m_file;
    SkinButton* m_folder;
};

// Opens the document (or its folder); on failure a message names the path. False on failure.
bool OpenDeliveredFile(QWidget* parent, const QString& path);
bool OpenDeliveredFolder(QWidget* parent, const QString& path);

// A skinned box: the outcome text, the file's path, the two opening buttons and 确定.
class DocumentDeliveredBox : public SkinnedWindow {
    Q_OBJECT
public:
    DocumentDeliveredBox(const QString& outcome, const QString& path, QWidget* parent = nullptr);
    QLabel* label() const { return m_label; }
    DeliveryButtons* buttons() const { return m_buttons; }

private:
    QLabel* m_label;
    DeliveryButtons* m_buttons;
};

// Shows the box modally (outcome such as "成功生成《…》！").
void ShowDocumentDelivered(QWidget* parent, const QString& outcome, const QString& path);

} // namespace ance
