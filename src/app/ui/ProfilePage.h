// The company and agent profile pages of the main window: labelled text boxes tagged with
// the column of the Company or User row they show; the agent page also shows the photo.
#pragma once

#include "app/Profile.h"
#include "ui/SkinWidgets.h"

#include <QMap>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace ance {

class ProfilePage : public SkinPanel {
    Q_OBJECT
public:
    enum class Kind { Company, Agent };
    explicit ProfilePage(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // Reloads every field from the client database (errors ignored field by field).
    void load();
    // Saves the tagged fields, then reloads.
    void save();
    // Whether a tagged field differs from the row as last loaded.
    bool hasUnsavedEdits() const;
    // Before an action that reloads the page: with unsaved fields, asks whether to save them
    // (是 saves, 否 drops them). False when the agent cancels the action.
    bool settleUnsavedEdits();
    QLineEdit* field(const QString& column) const { return m_fields.value(column); }
    // The row as last loaded from the database.
    const ProfileFields& storedFields() const { return m_loaded; }
    QLabel* photo() const { return m_photo; }
    // The agent page's identity shown read-only, and its "修改".
    QLineEdit* identityField(const QString& column) const { return m_identity.value(column); }
    SkinButton* editIdentityButton() const { return m_editIdentity; }
    // The agent page's insurer in use and, when Aveno.ini names another, the note saying so.
    QLabel* insurerLabel() const { return m_insurer; }
    QLabel* insurerNote() const { return m_insurerNote; }
    // "修改": settles unsaved fields, opens the identity dialog, reloads on a change.
    void editIdentity();
    // Replaces Photo.DAT with the picture file `path`; false with a message when it is not a picture.
    bool setPhotoFrom(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addField(QGridLayout* grid, int row, const QString& caption, const QString& column, int limit, bool readOnly);
    void showPhoto();
    void showLogo();
    void showInsurer();

    Kind m_kind;
    QMap<QString, QLineEdit*> m_fields;   // tagged (saved) fields by column
    QMap<QString, QLineEdit*> m_identity; // agent name and numbers, read-only
    QLabel* m_photo = nullptr;
    QLabel* m_logo = nullptr;
    SkinButton* m_editIdentity = nullptr;
    QLabel* m_insurer = nullptr;
    QLabel* m_insurerNote = nullptr;
    ProfileFields m_loaded;
};

QString photoPath();

} // namespace ance
