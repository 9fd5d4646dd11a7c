#include "Skin.h"

#include "app/Environment.h"
#include "core/Ini.h"

#include <QFileInfo>
#include <QImageReader>

namespace ance {
namespace {

SkinPtr& skinSlot()
{
    static SkinPtr skin = std::make_shared<const Skin>();
    return skin;
}

int colourPart(const QString& iniPath, const QString& key, int fallback)
{
    bool ok = false;
    const int value = ReadIniValue(QStringLiteral("Main"), key, QString::number(fallback), iniPath).trimmed().toInt(&ok);
    return ok && value >= 0 && value <= 255 ? value : fallback;
}

} // namespace

const QStringList& skinPictureNames()
{
    static const QStringList names = {
        QStringLiteral("TitleLeft.bmp"), QStringLiteral("TitleMain.bmp"), QStringLiteral("TitleRight.bmp"),
        QStringLiteral("TitleMinimize.bmp"), QStringLiteral("TitleHelp.bmp"), QStringLiteral("TitleClose.bmp"),
        QStringLiteral("DeTitleLeft.bmp"), QStringLiteral("DeTitleMain.bmp"), QStringLiteral("DeTitleRight.bmp"),
        QStringLiteral("DeTitleMinimize.bmp"), QStringLiteral("DeTitleHelp.bmp"), QStringLiteral("DeTitleClose.bmp"),
        QStringLiteral("WindowLeft.bmp"), QStringLiteral("WindowRight.bmp"), QStringLiteral("WindowBottom.bmp"),
        QStringLiteral("WindowBottomLeft.bmp"), QStringLiteral("WindowBottomRight.bmp"),
        QStringLiteral("BackGround.jpg"), QStringLiteral("Tips.gif"),
        QStringLiteral("Bottom.ico"), QStringLiteral("BottomOver.ico"), QStringLiteral("BottomDown.ico"),
        QStringLiteral("BottomLight.ico"),
    };
    return names;
}

QString skinFolderFor(const QString& programFolder, const QString& skinName)
{
    QString name = skinName.trimmed();
    if (name.contains(u'/') || name.contains(u'\\') || name == QStringLiteral("..") || name == QStringLiteral("."))
        name.clear();
    QString folder = withTrailingSeparator(programFolder) + QStringLiteral("Skin/");
    if (!name.isEmpty())
        folder += name + u'/';
    return folder;
}

Skin readSkin(const QString& folder, const QString& name)
{
    Skin skin;
    skin.name = name;
    skin.folder = withTrailingSeparator(folder);
    const QString ini = skin.folder + QStringLiteral("Skin.ini");
    skin.background = QColor(colourPart(ini, QStringLiteral("R"), 150), colourPart(ini, QStringLiteral("G"), 150),
                             colourPart(ini, QStringLiteral("B"), 255));
    for (const QString& file : skinPictureNames()) {
        const QString path = skin.folder + file;
        if (!QFileInfo::exists(path))
            continue;
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        if (!image.isNull())
            skin.pictures.insert(file, QPixmap::fromImage(image));
    }
    return skin;
}

void LoadSkin()
{
    const QString name = ReadIniValue(QStringLiteral("Main"), QStringLiteral("皮肤"), QString(), avenoIniPath()).trimmed();
    const QString folder = skinFolderFor(appState().paths.programFolder, name);
    setCurrentSkin(readSkin(folder, name));
}

SkinPtr currentSkin()
{
    return skinSlot();
}

void setCurrentSkin(Skin skin)
{
    skinSlot() = std::make_shared<const Skin>(std::move(skin));
}

} // namespace ance
