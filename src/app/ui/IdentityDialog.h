// The agent's identity dialog: name (用户姓名), agent number (代理人编号), certificate
// number (展业证书号) and the insurer (保险公司). The first start asks once (and may be
// skipped); the agent page's "修改" opens the same dialog. The values go into the User row
// through SetAgentIdentity; the insurer goes into Aveno.ini and serves from the next start
// (the first start begins again on the chosen insurer's book at once).
#pragma once

#include "ui/SkinnedWindow.h"

#include <functional>

class QComboBox;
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
    QComboBox* insurerBox() const { return m_insurer; }
    SkinButton* confirmButton() const { return m_confirm; }
    SkinButton* skipButton() const { return m_skip; }

    // "确定": stores the three values and closes; a database error keeps the dialog open.
    void confirm();

private:
    Mode m_mode;
    QLineEdit* m_name;
    QLineEdit* m_number;
    QLineEdit* m_certificate;
    QComboBox* m_insurer;
    SkinButton* m_confirm;
    SkinButton* m_skip;
};

// The first start: asks for the identity and the insurer when no identity is stored and the
// question was never answered or skipped; `beforeAsking` runs first (the splash gives way to
// the question). True when the agent confirmed.
bool AskAgentIdentityAtFirstStart(QWidget* parent, const std::function<void()>& beforeAsking = {});
// The agent page's "修改". True when the identity changed.
bool EditAgentIdentity(QWidget* parent);
// Before a client document: without an agent name, asks once "填写" (opens the identity
// dialog) or "仍然生成"; the document is made either way.
void AskAgentNameBeforeDocument(QWidget* parent);

} // namespace ance
