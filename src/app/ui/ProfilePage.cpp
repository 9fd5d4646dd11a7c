#include "ProfilePage.h"

#include "app/Environment.h"
#include "app/BookInUse.h"
#include "app/InsurerInUse.h"
#include "app/VersionInfo.h"
#include "app/ui/GuiPrompter.h"
#include "app/ui/IdentityDialog.h"
#include "app/AppInfo.h"
#include "core/Prompter.h"
#include "core/Sqlite.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace ance {

QString photoPath()
{
    return appState().paths.programFolder + QStringLiteral("Photo.DAT");
}

ProfilePage::ProfilePage(Kind kind, QWidget* parent)
    : SkinPanel(parent)
    , m_kind(kind)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    outer->setSpacing(24);
    auto* side = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    auto* heading = makeHeading(this);
    auto* column = new QVBoxLayout;
    column->addWidget(heading);
    column->addLayout(grid);
    column->addStretch(1);

    if (kind == Kind::Company) {
        heading->setText(QStringLiteral("公司资料"));
        const auto& rows = companyFieldLabels();
        for (int i = 0; i < rows.size(); ++i)
            addField(grid, i, rows[i].second, rows[i].first, companyFieldLimit(rows[i].first), false);
        m_logo = new QLabel(this);
        m_logo->setFixedSize(150, 80);
        m_logo->setObjectName(QStringLiteral("logo"));
        side->addWidget(m_logo);
    } else {
        heading->setText(QStringLiteral("用户资料"));
        m_photo = new QLabel(this);
        m_photo->setObjectName(QStringLiteral("photo"));
        m_photo->setFixedSize(120, 160);
        m_photo->setFrameShape(QFrame::Box);
        m_photo->setAlignment(Qt::AlignCenter);
        m_photo->setCursor(Qt::PointingHandCursor);
        m_photo->setToolTip(QStringLiteral("点击这里选择您的照片"));
        m_photo->installEventFilter(this);
        side->addWidget(m_photo);
        auto* version = new QLabel(QStringLiteral("程序版本 ") + programVersion(), this);
        version->setObjectName(QStringLiteral("programVersion"));
        side->addWidget(version);
        const auto& rows = userFieldLabels();
        for (int i = 0; i < rows.size(); ++i) {
            const auto& [col, caption] = rows[i];
            addField(grid, i, caption, col, userFieldLimit(col), kUserReadOnlyColumns.contains(col));
        }
        // The insurer in use, beside the identity and changed through the same dialog.
        const int row = int(rows.size());
        m_insurer = new QLabel(this);
        m_insurer->setObjectName(QStringLiteral("insurer"));
        QFont bold = m_insurer->font();
        bold.setBold(true);
        m_insurer->setFont(bold);
        m_insurer->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(new QLabel(QStringLiteral("保险公司："), this), row, 0, Qt::AlignRight);
        grid->addWidget(m_insurer, row, 1);
        m_insurerNote = new QLabel(this);
        m_insurerNote->setObjectName(QStringLiteral("insurerNote"));
        m_insurerNote->setWordWrap(true);
        m_insurerNote->setStyleSheet(QStringLiteral("color:#b04000;"));
        grid->addWidget(m_insurerNote, row + 1, 1);
        // The identity is changed only through its own dialog.
        m_editIdentity = new SkinButton(QStringLiteral("修改"), this);
        m_editIdentity->setObjectName(QStringLiteral("editIdentity"));
        m_editIdentity->setAutoDefault(false);
        m_editIdentity->setToolTip(QStringLiteral("修改用户姓名、代理人编号、展业证书号和保险公司"));
        connect(m_editIdentity, &QPushButton::clicked, this, &ProfilePage::editIdentity);
        grid->addWidget(m_editIdentity, 0, 2);
        // The product book in use (built in, or installed by the agency's update).
        auto* book = new QLabel(bookInUseText(), this);
        book->setObjectName(QStringLiteral("bookInUse"));
        column->insertWidget(2, book);
    }
    side->addStretch(1);
    outer->addLayout(side);
    outer->addLayout(column, 1);
}

void ProfilePage::addField(QGridLayout* grid, int row, const QString& caption, const QString& column, int limit,
                           bool readOnly)
{
    auto* label = new QLabel(caption, this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(column);
    if (limit > 0)
        edit->setMaxLength(limit);
    label->setBuddy(edit);
    edit->installEventFilter(this);
    if (readOnly) {
        // The agent's identity is shown, never saved from this page.
        QFont f = edit->font();
        f.setBold(true);
        edit->setFont(f);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        m_identity.insert(column, edit);
    } else {
        m_fields.insert(column, edit);
    }
    grid->addWidget(label, row, 0, Qt::AlignRight);
    grid->addWidget(edit, row, 1);
}

bool ProfilePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_photo && event->type() == QEvent::MouseButtonRelease) {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择照片"), QString(),
                                                          QStringLiteral("图片文件(*.jpg *.bmp *.gif)"));
        if (!file.isEmpty())
            setPhotoFrom(file);
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        // Entering a text box selects its whole text.
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return SkinPanel::eventFilter(watched, event);
}

bool ProfilePage::setPhotoFrom(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (reader.read().isNull()) {
        guiPrompter().showMessage(QStringLiteral("所选的文件不是可以识别的图片，请选择BMP、JPG或者GIF格式的照片。"), 48, {});
        return false;
    }
    // Copy beside first, so a failed copy never loses the photo already there.
    const QString target = photoPath();
    const QString fresh = target + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!QFile::copy(path, fresh)) {
        guiPrompter().showMessage(QStringLiteral("无法保存照片，请检查程序文件夹是否可写。"), 48, {});
        return false;
    }
    QFile::remove(target);
    QFile::rename(fresh, target);
    showPhoto();
    return true;
}

void ProfilePage::showPhoto()
{
    if (!m_photo)
        return;
    QImageReader reader(photoPath());
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        m_photo->setPixmap({});
        m_photo->setText(QStringLiteral("点击此处\n选择照片"));
        return;
    }
    m_photo->setPixmap(QPixmap::fromImage(image.scaled(m_photo->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation)));
}

void ProfilePage::showLogo()
{
    if (!m_logo)
        return;
    const auto company = ConfiguredCompany();
    if (!company) {
        m_logo->clear();
        return;
    }
    // A badge with the insurer's code and short name.
    QPixmap badge(m_logo->size());
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = insurerColour(company->code);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(badge.rect().adjusted(1, 1, -1, -1), 12, 12);
    p.setPen(Qt::white);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(26);
    p.setFont(f);
    p.drawText(QRect(0, 6, badge.width(), 44), Qt::AlignCenter, company->shortName);
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QRect(0, 48, badge.width(), 24), Qt::AlignCenter, company->code);
    p.end();
    m_logo->setPixmap(badge);
    m_logo->setObjectName(QStringLiteral("logo") + company->code);
}

void ProfilePage::editIdentity()
{
    if (!settleUnsavedEdits())
        return;
    if (EditAgentIdentity(window()))
        load();
}

bool ProfilePage::hasUnsavedEdits() const
{
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        if (it.value()->text() != m_loaded.value(it.key()))
            return true;
    return false;
}

bool ProfilePage::settleUnsavedEdits()
{
    if (!hasUnsavedEdits())
        return true;
    const QString page = m_kind == Kind::Company ? QStringLiteral("公司资料") : QStringLiteral("用户资料");
    const int answer = guiPrompter().showMessage(
        QStringLiteral("“") + page + QStringLiteral("”页上输入的内容尚未保存，是否先保存？"), 35 /* 是/否/取消, question icon */,
        kProductTitle);
    if (answer == kCancel)
        return false;
    if (answer == kYes)
        save();
    else
        load();
    return true;
}

void ProfilePage::showInsurer()
{
    if (!m_insurer)
        return;
    const QString inUse = configuredCompanyName();
    const QString next = companyForNextStart();
    m_insurer->setText(inUse);
    m_insurerNote->setText(next == inUse ? QString()
                                         : QStringLiteral("下次启动本程序时改为“") + next + QStringLiteral("”"));
    m_insurerNote->setVisible(next != inUse);
}

void ProfilePage::load()
{
    ProfileFields fields;
    try {
        Db db(appState().databases.client);
        fields = m_kind == Kind::Company ? LoadCompanyProfile(db) : LoadUserProfile(db);
    } catch (const DbError&) {
        // An unreadable profile leaves the page empty.
    }
    m_loaded = fields;
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        it.value()->setText(fields.value(it.key()));
    for (auto it = m_identity.begin(); it != m_identity.end(); ++it)
        it.value()->setText(fields.value(it.key()));
    if (m_kind == Kind::Agent) {
        AppState& state = appState();
        state.agentName = fields.value(QStringLiteral("Name"));
        state.agentNumber = fields.value(QStringLiteral("ACode"));
        state.certificateNumber = fields.value(QStringLiteral("LCode"));
        showPhoto();
        showInsurer();
    } else {
        showLogo();
    }
}

void ProfilePage::save()
{
    ProfileFields fields;
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        fields.insert(it.key(), it.value()->text());
    try {
        Db db(appState().databases.client);
        if (m_kind == Kind::Company)
            SaveCompanyProfile(db, fields, configuredCompanyName());
        else
            SaveUserProfile(db, fields);
    } catch (const DbError& error) {
        guiPrompter().showMessage(error.message(), 48, {});
    }
    load();
}

} // namespace ance
