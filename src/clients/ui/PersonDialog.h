// The member dialog (formPerson): name, sex, birthday or typed age, occupation class.
// Opened for LoadedPlan.editPerson: personCount + 1 adds a member, an existing slot edits it.
#pragma once

#include "ui/SkinnedWindow.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace ance {

class SkinButton;

class PersonDialog : public SkinnedWindow {
    Q_OBJECT
public:
    explicit PersonDialog(QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return m_name; }
    QComboBox* sexList() const { return m_sex; }
    QCheckBox* birthdayKnown() const { return m_known; }
    QDateEdit* birthdayPicker() const { return m_birthday; }
    QLineEdit* ageBox() const { return m_age; }
    QComboBox* jobList() const { return m_job; }
    // The chosen occupation class described in a few words.
    QLabel* jobNote() const { return m_jobNote; }
    SkinButton* okButton() const { return m_ok; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void birthdayKnownChanged();
    void updateAgeFromBirthday();

    int m_editPerson;
    QLineEdit* m_name;
    QComboBox* m_sex;
    QCheckBox* m_known;
    QDateEdit* m_birthday;
    QLineEdit* m_age;
    QComboBox* m_job;
    QLabel* m_jobNote = nullptr;
    SkinButton* m_ok;
};

} // namespace ance
