/*
 * Asks for the agent's name, number, certificate and insurer, and stores them in two places: the
 * client database and the settings file. The dialog is filled from the stored profile and from
 * companyForNextStart; confirm writes the database first and the insurer second, and accepts when
 * neither step failed. The free functions open it at the first start, on request, and before a
 * document is made. They take the database path from appState, so that has to be set before they
 * run.
 */
#include "IdentityDialog.h"

#include "app/AgentName.h"
#include "app/AppInfo.h"
#include "app/Environment.h"
#include "app/InsurerInUse.h"
#include "app/Profile.h"
#include "core/Prompter.h"
#include "core/Sqlite.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace ance {
namespace {

// A database that cannot be read gives an empty profile, so the dialog still opens with blank
// fields; confirm reports a database error of its own.
ProfileFields storedProfile()
{
    try {
        Db db(appState().databases.client);
        return LoadUserProfile(db);
    } catch (const DbError&) {
        return {};
    }
}

} // namespace

IdentityDialog::IdentityDialog(Mode mode, QWidget* parent)
    : SkinnedWindow(parent), m_mode(mode), m_name(new QLineEdit(body())), m_number(new QLineEdit(body())),
      m_certificate(new QLineEdit(body())), m_insurer(new QComboBox(body())),
      m_confirm(new SkinButton(QStringLiteral("确定"), body(), true)),
      m_skip(new SkinButton(mode == Mode::FirstStart ? QStringLiteral("以后再说") : QStringLiteral("取消"), body()))
{
    setObjectName(QStringLiteral("identityDialog"));
    setModal(true);
    setCloseVisible(false);
    setCaption(QStringLiteral("代理人资料"));

    auto* intro = new QLabel(body());
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);
    intro->setText(mode == Mode::FirstStart
                       ? QStringLiteral("欢迎使用") + kProductTitle
                             + QStringLiteral("！\n请选择您所属的保险公司，并输入您的姓名、代理人编号和展业证书号，"
                                              "它们将出现在方案书的页眉、致客户的信的落款和代理人简介中。\n"
                                              "也可以以后在“用户资料”页点击“修改”再输入。")
                       : QStringLiteral("您的姓名、代理人编号和展业证书号将出现在方案书的页眉、致客户的信的落款和代理人简介中。"));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    const ProfileFields stored = storedProfile();
    // The column name is the key for everything in this loop: length limit, stored value, label
    // and object name. field() answers to the same three names.
    const QList<std::pair<QString, QLineEdit*>> rows = {
        {QStringLiteral("Name"), m_name}, {QStringLiteral("ACode"), m_number}, {QStringLiteral("LCode"), m_certificate}};
    for (const auto& [column, edit] : rows) {
        // The limit is set before the text, so QLineEdit cuts a longer stored value: with a limit
        // of 10, twelve characters show as the first ten.
        const int limit = userFieldLimit(column);
        edit->setObjectName(column);
        edit->setMaxLength(limit);
        edit->setPlaceholderText(QStringLiteral("最多%1个字").arg(limit));
        edit->setText(stored.value(column));
        edit->setMinimumWidth(240);
        QString label;
        for (const auto& [name, caption] : userFieldLabels())
            if (name == column)
                label = caption;
        form->addRow(label, edit);
    }

    // The insurers the program carries; the one Aveno.ini names is chosen.
    m_insurer->setObjectName(QStringLiteral("insurer"));
    for (const CompanyEntry& entry : companyTable())
        m_insurer->addItem(entry.fullName, entry.code);
    // findText gives -1 for a name that is not in the list, and max turns that into the first
    // entry. Confirming then writes that entry, because it differs from companyForNextStart.
    m_insurer->setCurrentIndex(std::max(0, m_insurer->findText(companyForNextStart())));
    form->insertRow(0, QStringLiteral("保险公司："), m_insurer);
    if (mode == Mode::Edit) {
        auto* note = new QLabel(QStringLiteral("更改保险公司将在下次启动本程序时生效。"), body());
        note->setObjectName(QStringLiteral("insurerNote"));
        note->setWordWrap(true);
        // Row 1 is directly under the insurer, which has just been inserted as row 0 above the
        // three text fields.
        form->insertRow(1, QString(), note);
    }

    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_skip->setObjectName(QStringLiteral("skip"));
    m_confirm->setDefault(true);
    // Without this the skip button would become the default while it has the focus, and Enter
    // would skip instead of confirm.
    m_skip->setAutoDefault(false);
    connect(m_confirm, &QPushButton::clicked, this, &IdentityDialog::confirm);
    connect(m_skip, &QPushButton::clicked, this, &QDialog::reject);

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(20, 14, 20, 12);
    column->setSpacing(12);
    column->addWidget(intro);
    column->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_skip);
    column->addLayout(buttons);
    resize(460, 300);
    applySkin();
    m_name->setFocus();
}

QLineEdit* IdentityDialog::field(const QString& column) const
{
    if (column == QStringLiteral("Name"))
        return m_name;
    if (column == QStringLiteral("ACode"))
        return m_number;
    if (column == QStringLiteral("LCode"))
        return m_certificate;
    return nullptr;
}

// Failure at either store leaves the dialog open. When the settings file fails, the identity is
// already in the database, and pressing the button again simply writes it once more.
void IdentityDialog::confirm()
{
    try {
        Db db(appState().databases.client);
        SetAgentIdentity(db, m_name->text().trimmed(), m_number->text().trimmed(), m_certificate->text().trimmed());
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleError, kProductTitle, this);
        return;
    }
    const QString insurer = m_insurer->currentText();
    // An unchanged insurer leaves the settings file alone, so a file that cannot be written does
    // not stop a change of name or number.
    if (insurer != companyForNextStart()) {
        if (!setCompanyForNextStart(insurer)) {
            ShowMessage(QStringLiteral("无法写入设置文件：") + QDir::toNativeSeparators(avenoIniPath())
                            + QStringLiteral("，保险公司未更改。"),
                        kStyleError, kProductTitle, this);
            return;
        }
        // The notice compares with configuredCompanyName, not with the name just replaced. If A is
        // configured and B was waiting for the next start, going back to A is written without a
        // notice.
        if (m_mode == Mode::Edit && insurer != configuredCompanyName())
            ShowMessage(QStringLiteral("保险公司已改为“") + insurer + QStringLiteral("”，将在下次启动本程序时生效。"),
                        kStyleInfo, kProductTitle, this);
    }
    accept();
}

// False covers two cases: the question was not due, or the agent skipped it. The callback runs
// just in the first-start case where the dialog really follows.
bool AskAgentIdentityAtFirstStart(QWidget* parent, const std::function<void()>& beforeAsking)
{
    if (!shouldAskAgentIdentity(storedProfile()))
        return false;
    // The default argument is an empty std::function, and calling that would throw.
    if (beforeAsking)
        beforeAsking();
    IdentityDialog dialog(IdentityDialog::Mode::FirstStart, parent);
    const bool changed = dialog.exec() == QDialog::Accepted;
    // Asked once: skipping is an answer too; the agent page's "修改" is always there.
    markAgentIdentityAsked();
    return changed;
}

// True means the dialog was confirmed, even if the values are the same as before.
bool EditAgentIdentity(QWidget* parent)
{
    IdentityDialog dialog(IdentityDialog::Mode::Edit, parent);
    return dialog.exec() == QDialog::Accepted;
}

void AskAgentNameBeforeDocument(QWidget* parent)
{
    try {
        Db client(appState().databases.client);
        // The connection stays open while the identity dialog reads and writes through connections
        // of its own.
        askForAgentNameBeforeDocument(
            client,
            [parent](const QString& question) {
                MessageBox box(MessageBox::Mode::Message, question, kStyleYesNo, kProductTitle, {}, parent);
                // New captions do not alter the codes behind the buttons: the first still answers
                // kYes, and any other code counts as going on without a name.
                box.buttons()[0]->setText(kFillInAgentName);
                box.buttons()[1]->setText(kGenerateWithoutAgentName);
                box.exec();
                return box.buttonCode() == kYes;
            },
            [parent] { EditAgentIdentity(parent); });
    } catch (const DbError&) {
        // The document's own steps report a database that cannot be read.
    }
}

} // namespace ance
