// The agent's identity dialog: name (用户姓名), agent number (代理人编号) and certificate
// number (展业证书号). The first start asks once (and may be skipped); the agent page's
// "修改" opens the same dialog. The values go into the User row through SetAgentIdentity.
#pragma once

#include "ui/SkinnedWindow.h"

class QLabel;
class QLineEdit;

namespace ance {

class SkinButton;

class IdentityDialog : public SkinnedWindow {
    Q_OBJECT
public:
    enum class Mode { FirstStart, Edit };
    explicit IdentityDialog(Mode mode, QWidget* parent = nullptr);

    QLineEdit* field(const QString& column) const;
    SkinButton* confirmButton() const { return m_confirm; }
    SkinButton* skipButton() const { return m_skip; }

    // "确定": stores the three values and closes; a database error keeps the dialog open.
    void confirm();

private:
    Mode m_mode;
    QLineEdit* m_name;
    QLineEdit* m_number;
    QLineEdit* m_certificate;
    SkinButton* m_confirm;
    SkinButton* m_skip;
};

// The first start: asks for the identity when none is stored and the question was never
// answered or skipped. True when the identity changed.
bool AskAgentIdentityAtFirstStart(QWidget* parent);
// The agent page's "修改". True when the identity changed.
bool EditAgentIdentity(QWidget* parent);
// Before a client document: without an agent name, asks once "填写" (opens the identity
// dialog) or "仍然生成"; the document is made either way.
void AskAgentNameBeforeDocument(QWidget* parent);

} // namespace ance
