#include "PersonDialog.h"

#include "clients/ProductHelp.h"

#include "ClientUi.h"
#include "app/ui/GuiPrompter.h"
#include "clients/Families.h"
#include "core/Dates.h"
#include "ui/SkinWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace ance {
namespace {

// The birthday box: a click selects the section under it (year, month or day), so typed
// digits replace it, and a finished section passes on to the next one: "19850312" typed
// after a click on the year gives 1985年03月12日.
class BirthdayEdit : public QDateEdit {
public:
    BirthdayEdit() { lineEdit()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
            // The line edit places its cursor first; the section under the cursor is then selected.
            lineEdit()->event(event);
            setSelectedSection(currentSection());
            return true;
        }
        return QDateEdit::eventFilter(watched, event);
    }
};

} // namespace

PersonDialog::PersonDialog(QWidget* parent)
    : SkinnedWindow(parent)
    , m_editPerson(loadedPlan().editPerson)
    , m_name(new QLineEdit)
    , m_sex(new QComboBox)
    , m_known(new QCheckBox(QStringLiteral("出生日期：")))
    , m_birthday(new BirthdayEdit)
    , m_age(new QLineEdit)
    , m_job(new QComboBox)
    , m_ok(new SkinButton(QStringLiteral("确定")))
{
    setWindowTitle(QStringLiteral("家庭成员资料"));
    auto* panel = new SkinPanel(body());
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(20, 16, 20, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);

    m_name->setObjectName(QStringLiteral("name"));
    m_sex->setObjectName(QStringLiteral("sex"));
    m_known->setObjectName(QStringLiteral("birthdayKnown"));
    m_birthday->setObjectName(QStringLiteral("birthday"));
    m_age->setObjectName(QStringLiteral("age"));
    m_job->setObjectName(QStringLiteral("job"));
    m_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    m_job->addItems(jobClassTexts());
    // Each class says whom it covers, in the list and under the pointer.
    for (int k = 1; k <= 6; ++k)
        m_job->setItemData(k - 1, jobClassDescription(k), Qt::ToolTipRole);
    m_birthday->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    m_birthday->setCalendarPopup(true);
    m_birthday->setMinimumDate(QDate(1900, 1, 1));
    // Names are stored with at most 50 characters; the box shows that limit while typing.
    m_name->setMaxLength(50);
    m_age->setMaxLength(2);
    m_age->setValidator(new QIntValidator(0, 99, m_age));
    m_age->setAlignment(Qt::AlignRight);

    auto addRow = [&](int row, QWidget* caption, QWidget* field) {
        grid->addWidget(caption, row, 0, Qt::AlignRight);
        grid->addWidget(field, row, 1);
    };
    auto* nameLabel = new QLabel(QStringLiteral("姓名："));
    nameLabel->setBuddy(m_name);
    addRow(0, nameLabel, m_name);
    addRow(1, new QLabel(QStringLiteral("性别：")), m_sex);
    addRow(2, m_known, m_birthday);
    addRow(3, new QLabel(QStringLiteral("年龄：")), m_age);
    addRow(4, new QLabel(QStringLiteral("职业：")), m_job);
    m_jobNote = new QLabel(this);
    m_jobNote->setObjectName(QStringLiteral("jobNote"));
    m_jobNote->setWordWrap(true);
    grid->addWidget(m_jobNote, 5, 1, 1, -1);
    connect(m_job, &QComboBox::currentIndexChanged, this,
            [this] { m_jobNote->setText(jobClassDescription(m_job->currentIndex() + 1)); });

    auto* cancel = new SkinButton(QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 6, 0, 1, 2);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &PersonDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &PersonDialog::reject);

    // Defaults, or the slot being edited.
    MemberFields fields;
    guarded([&] { fields = memberDefaults(uiSession().db, loadedPlan(), m_editPerson); });
    m_name->setText(fields.name);
    m_sex->setCurrentIndex(fields.isMale ? 0 : 1);
    m_known->setChecked(fields.hasBirthday);
    m_birthday->setDate(fields.birthday.isValid() ? fields.birthday : programToday());
    m_age->setText(QString::number(fields.age));
    m_job->setCurrentIndex(std::clamp(fields.jobClass, 1, 6) - 1);
    m_jobNote->setText(jobClassDescription(m_job->currentIndex() + 1));
    m_birthday->setEnabled(fields.hasBirthday);
    m_age->setReadOnly(fields.hasBirthday);

    connect(m_known, &QCheckBox::toggled, this, &PersonDialog::birthdayKnownChanged);
    connect(m_birthday, &QDateEdit::dateChanged, this, &PersonDialog::updateAgeFromBirthday);
    m_name->installEventFilter(this);
    m_age->installEventFilter(this);

    setTabOrder(m_name, m_sex);
    setTabOrder(m_sex, m_known);
    setTabOrder(m_known, m_birthday);
    setTabOrder(m_birthday, m_age);
    setTabOrder(m_age, m_job);
    setTabOrder(m_job, m_ok);
    setTabOrder(m_ok, cancel);
    m_name->setFocus();
    resize(400, 330);
    applySkin();
}

bool PersonDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return SkinnedWindow::eventFilter(watched, event);
}

void PersonDialog::birthdayKnownChanged()
{
    const bool known = m_known->isChecked();
    m_birthday->setEnabled(known);
    m_age->setReadOnly(!known ? false : true);
    m_birthday->blockSignals(true);
    m_birthday->setDate(programToday());
    m_birthday->blockSignals(false);
    m_age->setText(QStringLiteral("0"));
}

void PersonDialog::updateAgeFromBirthday()
{
    if (m_known->isChecked())
        m_age->setText(QString::number(AgeOn(programToday(), m_birthday->date())));
}

void PersonDialog::accept()
{
    if (m_known->isChecked())
        updateAgeFromBirthday();
    MemberFields fields;
    fields.name = m_name->text();
    fields.isMale = m_sex->currentIndex() == 0;
    fields.hasBirthday = m_known->isChecked();
    fields.birthday = m_birthday->date();
    fields.age = m_age->text().toInt();
    fields.jobClass = m_job->currentIndex() + 1;
    bool saved = false;
    guarded([&] { saved = saveMember(guiPrompter(), uiSession(), m_editPerson, fields); });
    if (!saved) {
        if (fields.name.isEmpty())
            m_name->setFocus();
        return;
    }
    SkinnedWindow::accept();
}

} // namespace ance
