// The skin: a folder of pictures and a background colour that dress every window.
//
// The skin folder is the data folder's "Skin/" plus the name set in Aveno.ini (Main/皮肤);
// an empty name uses "Skin/" itself. Missing or unreadable pictures stay empty and are
// simply not drawn. The program-wide skin is loaded by the main window; a window takes a
// copy when it is dressed, so windows already open keep their look until reopened.
#pragma once

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QString>

#include <memory>

namespace ance {

struct Skin {
    QString name;
    QString folder;                 // ends with a separator
    QColor background{150, 150, 255};
    QHash<QString, QPixmap> pictures; // file name -> picture (only those that loaded)

    // The picture of that file name, or an empty pixmap.
    QPixmap picture(const QString& fileName) const { return pictures.value(fileName); }
};

using SkinPtr = std::shared_ptr<const Skin>;

// Every picture file a skin may hold.
const QStringList& skinPictureNames();

// The skin folder for a skin name: programFolder + "Skin/" + name + "/". A name that would
// leave the Skin folder (separators, "..") is treated as empty.
QString skinFolderFor(const QString& programFolder, const QString& skinName);

// Reads a skin folder: colours from Skin.ini (R, G, B; defaults 150, 150, 255) and every
// picture that loads.
Skin readSkin(const QString& folder, const QString& name = {});

// Reads the configured skin of the program folder into the program-wide skin.
void LoadSkin();

// The program-wide skin (an empty default skin before LoadSkin).
SkinPtr currentSkin();
void setCurrentSkin(Skin skin);

} // namespace ance
