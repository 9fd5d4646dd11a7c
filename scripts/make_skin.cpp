// Draws the skins shipped with the program: every picture a skin folder holds, in two colour
// schemes (the default skin in Skin/ and the "Jade" skin in Skin/Jade/), plus the program icon.
// Built and run by scripts/make_skin.sh; the pictures it writes are committed.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>
#include <map>
#include <vector>

namespace {

// The palette of one skin. An empty folder puts the skin directly into the root folder. main fills
// the fields by position, so a new or moved colour must change both lists there in the same way,
// or colours silently land in the wrong places.
struct Scheme {
    QString folder;
    QColor titleTop, titleBottom;      // active title bar
    QColor deTitleTop, deTitleBottom;  // inactive title bar
    QColor border;                     // frame
    // This colour goes only into Skin.ini as three numbers; no picture is drawn with it.
    QColor background;                 // window background (Skin.ini)
    QColor paper;                      // background picture base
    QColor buttonTop, buttonBottom, buttonEdge;
    QColor lightTop, lightBottom;      // highlighted buttons
    QColor tipsTop, tipsBottom;
};

// All three title pieces share this height, so their gradients and edge lines meet when set side
// by side.
constexpr int kTitleHeight = 30;
// The width of the side frame pieces and the height of the bottom ones.
constexpr int kBorder = 5;

// A new QImage holds undefined pixels, so it must be filled before painting. The alpha channel
// keeps whatever lies outside a rounded button or the shield transparent.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Draws one piece of the title bar. The gradient runs only downwards, so every column inside the
// piece is alike and pieces of different widths join without a step. edge is -1 for a dark line on
// the left, 1 for one on the right and 0 for none.
QImage titlePiece(int w, const QColor& top, const QColor& bottom, int edge)
{
    QImage image(w, kTitleHeight, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, kTitleHeight);
    g.setColorAt(0, top.lighter(112));
    g.setColorAt(0.5, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
    p.setPen(top.lighter(135));
    p.drawLine(0, 0, w - 1, 0);
    // This darker pen stays set for the side lines below as well as for the bottom line.
    p.setPen(bottom.darker(120));
    p.drawLine(0, kTitleHeight - 1, w - 1, kTitleHeight - 1);
    if (edge < 0)
        p.drawLine(0, 0, 0, kTitleHeight - 1);
    if (edge > 0)
        p.drawLine(w - 1, 0, w - 1, kTitleHeight - 1);
    return image;
}

// A 16x16 title button: a soft rounded square with a white glyph.
QImage titleButton(const QColor& base, char glyph)
{
    QImage image(16, 16, QImage::Format_RGB32);
    // RGB32 has no transparency, so the corners outside the rounded square are filled with the
    // title's mean colour to blend into the bar.
    image.fill(base);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 16);
    // The active close button is red; every other button takes the title's colour.
    const QColor face = glyph == 'x' ? QColor(196, 86, 74) : base.lighter(125);
    g.setColorAt(0, face.lighter(120));
    g.setColorAt(1, face);
    p.setBrush(g);
    p.setPen(face.darker(130));
    // The half-pixel inset centres the one-pixel outline on the outermost pixels: it runs from 0.5
    // to 15.5 and is not cut off by the 16-pixel image.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    if (glyph == '-') {
        // Both letter cases draw the same cross; only the lower-case one got the red face above. A
        // glyph that is neither a dash nor a cross ends as a question mark.
        p.drawLine(QPointF(4.5, 11), QPointF(11.5, 11));
    } else if (glyph == 'x' || glyph == 'X') {
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    } else {
        QFont font = p.font();
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    }
    return image;
}

QImage solid(int w, int h, const QColor& c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

QImage backgroundPicture(const Scheme& s)
{
    // A calm paper texture with faint diagonal lines; it tiles without seams.
    QImage image(256, 256, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), s.paper);
    QColor line = s.paper.darker(103);
    p.setPen(line);
    // The lines fall at 45 degrees and 256 is a multiple of 8, so they continue across the joints.
    // The line from k = 8 leaves the right edge at height 248, just where the line from k = -248
    // enters on the left. Starting at -256 covers the lower left triangle. A change of size or
    // spacing must keep that multiple.
    for (int k = -256; k < 256; k += 8)
        p.drawLine(k, 0, k + 256, 256);
    return image;
}

QImage tipsPicture(const Scheme& s)
{
    QImage image(120, 480, QImage::Format_RGB32);
    QPainter p(&image);
    // The gradient runs from corner to corner, which gives the picture many shades that gifOf must
    // fit into 256 colours.
    QLinearGradient g(0, 0, 120, 480);
    g.setColorAt(0, s.tipsTop);
    g.setColorAt(1, s.tipsBottom);
    p.fillRect(image.rect(), g);
    p.setPen(s.tipsBottom.darker(110));
    p.drawLine(0, 0, 0, 479);
    return image;
}

// Draws one button state. Pressing swaps the two gradient colours and drops the light line along
// the top, so the button looks sunk instead of raised.
QImage buttonPicture(const QColor& top, const QColor& bottom, const QColor& edge, bool pressed)
{
    QImage image = blank(96, 28);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 28);
    g.setColorAt(0, pressed ? bottom : top);
    g.setColorAt(1, pressed ? top : bottom);
    p.setBrush(g);
    p.setPen(QPen(edge, 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, 95, 27), 5, 5);
    if (!pressed) {
        p.setPen(QColor(255, 255, 255, 110));
        p.drawLine(QPointF(5, 2), QPointF(91, 2));
    }
    return image;
}

// A GIF writer: Qt reads GIF but does not write it. Every pixel is sent as a literal code of
// a 9-bit LZW stream, with a clear code before the table would grow, which every reader accepts.
QByteArray gifOf(const QImage& source)
{
    // In Indexed8 each pixel is one byte, its place in the colour table, so a scan line can be
    // sent as codes directly.
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QVector<QRgb> table = image.colorTable();
    // The header below promises 256 colours, while the image may use fewer. Black entries fill the
    // rest; a shorter table would shift everything that follows.
    table.resize(256, qRgb(0, 0, 0));
    QByteArray out("GIF89a");
    // GIF stores 16-bit numbers low byte first: 480 is written as 0xE0, 0x01.
    auto put16 = [&out](int v) { out.append(char(v & 0xff)); out.append(char((v >> 8) & 0xff)); };
    put16(image.width());
    put16(image.height());
    out.append(char(0xf7)); // global table of 256 colours
    out.append(char(0));
    out.append(char(0));
    for (QRgb c : table) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // The image block starts at 0,0 and has the full size. The zero after its dimensions means no
    // colour table of its own and no interlacing.
    out.append(char(0x2c));
    put16(0);
    put16(0);
    put16(image.width());
    put16(image.height());
    out.append(char(0));
    out.append(char(8)); // minimum code size

    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    // Packs 9-bit codes into bytes, lowest bits first. The clear code 256 gives the byte 0x00 and
    // leaves one bit, a 1. A following code 5 makes 5 * 2 + 1 = 11, so 0x0B goes out and two bits
    // remain. At most 7 bits wait between calls, so bits never holds more than 16.
    auto send = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += 9;
        while (bitCount >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    // With a minimum code size of 8, the values 0 to 255 are pixels, and the next two are reserved
    // for clear and end.
    const int clear = 256;
    const int end = 257;
    int sinceClear = 0;
    send(clear);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // A reader adds a table entry for each code after the first one following a clear.
            // After 254 pixels it has added 253, numbered 258 to 510, so 9 bits still suffice.
            // Without the clear, the reader would move on to 10-bit codes while this writer stayed
            // at 9.
            if (sinceClear == 254) {
                send(clear);
                sinceClear = 0;
            }
            send(row[x]);
            ++sinceClear;
        }
    }
    send(end);
    // The last, partly filled byte goes out with zeros in its upper bits.
    if (bitCount > 0)
        data.append(char(bits & 0xff));
    // The data travels in blocks led by a one-byte length, hence at most 255 bytes each. The empty
    // block after the loop ends the image data, and 0x3b ends the GIF.
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    out.append(char(0x3b));
    return out;
}

// The suffix of the path, in lower case, picks the format; any other suffix gives a BMP without
// alpha. The folder must already exist. A failure is printed with its path and returned, so the
// caller can carry on with the next picture.
bool save(const QImage& image, const QString& path)
{
    bool ok = false;
    if (path.endsWith(QStringLiteral(".gif"))) {
        QFile file(path);
        ok = file.open(QIODevice::WriteOnly) && file.write(gifOf(image)) > 0;
    } else if (path.endsWith(QStringLiteral(".jpg"))) {
        ok = image.save(path, "JPG", 92);
    } else if (path.endsWith(QStringLiteral(".ico"))) {
        ok = image.save(path, "ICO");
    } else {
        ok = image.convertToFormat(QImage::Format_RGB32).save(path, "BMP");
    }
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return ok;
}

bool writeSkin(const QString& root, const Scheme& s)
{
    const QString dir = root + u'/' + s.folder;
    // Creates missing parent folders too, and succeeds when the folder is already there. Saving a
    // picture does not create folders.
    QDir().mkpath(dir);
    bool ok = true;
    // save stands before the && so that it still runs after an earlier failure. One bad file makes
    // the result false but does not stop the rest.
    auto put = [&](const QString& name, const QImage& image) { ok = save(image, dir + u'/' + name) && ok; };
    for (const bool active : {true, false}) {
        const QString prefix = active ? QString() : QStringLiteral("De");
        const QColor top = active ? s.titleTop : s.deTitleTop;
        const QColor bottom = active ? s.titleBottom : s.deTitleBottom;
        put(prefix + QStringLiteral("TitleLeft.bmp"), titlePiece(40, top, bottom, -1));
        put(prefix + QStringLiteral("TitleMain.bmp"), titlePiece(8, top, bottom, 0));
        put(prefix + QStringLiteral("TitleRight.bmp"), titlePiece(60, top, bottom, 1));
        // The buttons sit on the midpoint of the title gradient: (70,112,160) and (46,82,128) give
        // (58,97,144).
        const QColor base = QColor::fromRgbF((top.redF() + bottom.redF()) / 2, (top.greenF() + bottom.greenF()) / 2,
                                             (top.blueF() + bottom.blueF()) / 2);
        put(prefix + QStringLiteral("TitleMinimize.bmp"), titleButton(base, '-'));
        put(prefix + QStringLiteral("TitleHelp.bmp"), titleButton(base, '?'));
        // The letter case carries the state: 'x' gives the active bar its red button, 'X' leaves
        // the inactive one in the title's colour.
        put(prefix + QStringLiteral("TitleClose.bmp"), titleButton(active ? base : base, active ? 'x' : 'X'));
    }
    put(QStringLiteral("WindowLeft.bmp"), solid(kBorder, 8, s.border));
    put(QStringLiteral("WindowRight.bmp"), solid(kBorder, 8, s.border));
    put(QStringLiteral("WindowBottom.bmp"), solid(8, kBorder, s.border));
    put(QStringLiteral("WindowBottomLeft.bmp"), solid(12, kBorder, s.border.darker(110)));
    put(QStringLiteral("WindowBottomRight.bmp"), solid(12, kBorder, s.border.darker(110)));
    put(QStringLiteral("BackGround.jpg"), backgroundPicture(s));
    put(QStringLiteral("Tips.gif"), tipsPicture(s));
    put(QStringLiteral("Bottom.ico"), buttonPicture(s.buttonTop, s.buttonBottom, s.buttonEdge, false));
    put(QStringLiteral("BottomOver.ico"), buttonPicture(s.buttonTop.lighter(106), s.buttonBottom.lighter(110), s.buttonEdge.darker(115), false));
    // The pressed picture is darker all over and also has its gradient turned round by the last
    // argument.
    put(QStringLiteral("BottomDown.ico"), buttonPicture(s.buttonTop.darker(104), s.buttonBottom.darker(108), s.buttonEdge.darker(125), true));
    put(QStringLiteral("BottomLight.ico"), buttonPicture(s.lightTop, s.lightBottom, s.lightBottom.darker(140), false));

    QFile ini(dir + QStringLiteral("/Skin.ini"));
    if (ini.open(QIODevice::WriteOnly)) {
        // The text stream is a temporary, so it writes out its buffer at the end of this
        // statement, while the file is still open.
        QTextStream(&ini) << "[Main]\r\nR=" << s.background.red() << "\r\nG=" << s.background.green()
                          << "\r\nB=" << s.background.blue() << "\r\n";
    } else {
        ok = false;
    }
    return ok;
}

// The right half of the shield is drawn from the top down and the left half back up, with each x
// mirrored as 32 - x. Moving a point on one side needs the same move on the other.
QImage programIcon()
{
    QImage image = blank(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
    shield.moveTo(16, 2);
    shield.cubicTo(22, 5, 26, 5, 29, 5);
    shield.cubicTo(29, 18, 24, 26, 16, 30);
    shield.cubicTo(8, 26, 3, 18, 3, 5);
    shield.cubicTo(6, 5, 10, 5, 16, 2);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, QColor(250, 214, 120));
    g.setColorAt(1, QColor(214, 152, 44));
    p.setBrush(g);
    p.setPen(QPen(QColor(150, 100, 20), 1.2));
    p.drawPath(shield);
    p.setPen(QColor(120, 70, 10));
    QFont font = p.font();
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 4, 32, 24), Qt::AlignCenter, QStringLiteral("安"));
    return image;
}

} // namespace

// Takes the skin folder and, optionally, a path for the icon. The default folder is relative to
// the working directory. The exit code is 0 only if everything attempted was written.
int main(int argc, char** argv)
{
    // Must exist before the first picture is made, since drawing text needs the application's
    // fonts.
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data/home/Skin");
    const Scheme calm{QString(),
                      QColor(70, 112, 160), QColor(46, 82, 128),
                      QColor(150, 160, 174), QColor(124, 134, 148),
                      QColor(60, 92, 132),
                      QColor(228, 235, 244),
                      QColor(238, 243, 249),
                      QColor(252, 253, 255), QColor(214, 225, 239), QColor(122, 146, 178),
                      QColor(255, 240, 196), QColor(240, 200, 110),
                      QColor(250, 246, 226), QColor(232, 226, 196)};
    const Scheme jade{QStringLiteral("Jade"),
                      QColor(58, 138, 110), QColor(34, 102, 80),
                      QColor(150, 170, 162), QColor(122, 142, 134),
                      QColor(40, 100, 78),
                      QColor(226, 240, 232),
                      QColor(238, 247, 241),
                      QColor(252, 255, 253), QColor(206, 232, 218), QColor(104, 156, 130),
                      QColor(255, 236, 200), QColor(236, 190, 120),
                      QColor(244, 250, 236), QColor(216, 234, 206)};
    // If the first skin fails, the second is not attempted; the icon below is attempted in either
    // case.
    bool ok = writeSkin(root, calm) && writeSkin(root, jade);
    if (argc > 2)
        ok = save(programIcon(), QString::fromLocal8Bit(argv[2])) && ok;
    return ok ? 0 : 1;
}
