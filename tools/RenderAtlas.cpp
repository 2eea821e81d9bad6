// Build-time renderer of the 56 table pictures, the icon sizes (PNG, raw pixels, a Windows icon)
// and the installer's picture.
//
// The faces come from a packaged SVG card deck, the back, the empty place and the two marks of a
// spent shoe from our own drawings. Each atlas holds four pictures a row, composed opaque on the
// table green. The program's copy keeps each picture apart: a table of 57 offsets, then each
// picture's 32-bit pixels compressed on their own, so that the game unpacks only the pictures it
// shows, each in well under a millisecond, and never touches the rest.
#include "Layout.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace mirkaz;

constexpr QRgb TableGreen = 0xff008000;
constexpr int Columns = 4;
constexpr int Rows = (PictureCount + Columns - 1) / Columns;

[[noreturn]] void Fail(const QString& Why) {
    std::fprintf(stderr, "RenderAtlas: %s\n", qPrintable(Why));
    std::exit(1);
}

QString FaceElement(int Picture) {
    static const std::array<const char*, 4> Suits{"club", "diamond", "heart", "spade"};
    static const std::array<const char*, 3> Courts{"jack", "queen", "king"};
    const int Rank = Picture % 13;
    const QString RankName = Rank < 10 ? QString::number(Rank + 1)
                                       : QString(Courts[static_cast<std::size_t>(Rank - 10)]);
    return QString("%1_%2").arg(Suits[static_cast<std::size_t>(Picture / 13)], RankName);
}

std::unique_ptr<QSvgRenderer> Load(const QString& Path) {
    auto R = std::make_unique<QSvgRenderer>(Path);
    if (!R->isValid()) {
        Fail("cannot read " + Path);
    }
    return R;
}

QImage RenderAtlas(QSvgRenderer& Deck, const std::array<std::unique_ptr<QSvgRenderer>, 4>& Own,
                   int Scale) {
    const QSize Cell(CardWidth * Scale, CardHeight * Scale);
    QImage Atlas(Cell.width() * Columns, Cell.height() * Rows, QImage::Format_RGB32);
    Atlas.fill(TableGreen);
    QPainter P(&Atlas);
    P.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (int n = 0; n < PictureCount; ++n) {
        // Each picture is drawn alone and then placed, so that no drawing can spill into a
        // neighbour and every cell is checked to be exactly one picture in size.
        QImage Picture(Cell, QImage::Format_ARGB32_Premultiplied);
        Picture.fill(TableGreen);
        {
            QPainter Q(&Picture);
            Q.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            const QRectF Bounds(QPointF(0, 0), QSizeF(Cell));
            if (n < 52) {
                Deck.render(&Q, FaceElement(n), Bounds);
            } else {
                Own[static_cast<std::size_t>(n - 52)]->render(&Q, Bounds);
            }
        }
        if (Picture.size() != Cell) {
            Fail(
                QString("picture %1 is %2 x %3").arg(n).arg(Picture.width()).arg(Picture.height()));
        }
        P.drawImage(QPoint((n % Columns) * Cell.width(), (n / Columns) * Cell.height()), Picture);
    }
    P.end();
    return Atlas;
}

void WritePictures(const QImage& Atlas, int Scale, const QString& Path) {
    const int W = CardWidth * Scale, H = CardHeight * Scale;
    QByteArray Index, Blobs;
    const auto Offset = [&Index](qsizetype N) {
        const auto V = static_cast<quint32>(N);
        Index.append(reinterpret_cast<const char*>(&V), sizeof V);
    };
    const qsizetype Header = (PictureCount + 1) * qsizetype(sizeof(quint32));
    for (int n = 0; n < PictureCount; ++n) {
        const QImage Tile = Atlas.copy((n % Columns) * W, (n / Columns) * H, W, H);
        if (Tile.size() != QSize(W, H) || Tile.bytesPerLine() != W * 4) {
            Fail(QString("picture %1 is not %2 x %3").arg(n).arg(W).arg(H));
        }
        Offset(Header + Blobs.size());
        Blobs += qCompress(Tile.constBits(), Tile.sizeInBytes(), 9);
    }
    Offset(Header + Blobs.size());
    QFile F(Path);
    if (!F.open(QIODevice::WriteOnly) || F.write(Index + Blobs) != Header + Blobs.size()) {
        Fail("cannot write " + Path);
    }
}

void PutLittleEndian(QByteArray& To, quint32 Value, int Bytes) {
    for (int i = 0; i < Bytes; ++i) {
        To.append(static_cast<char>((Value >> (8 * i)) & 0xff));
    }
}

// A Windows icon file holding every size given: 32-bit pictures with their transparency mask,
// the 256-pixel one stored as PNG, as Windows has read them since Vista.
void WriteWindowsIcon(const std::vector<QImage>& Sizes, const QString& Path) {
    QByteArray Directory, Images;
    PutLittleEndian(Directory, 0, 2); // reserved
    PutLittleEndian(Directory, 1, 2); // an icon, not a cursor
    PutLittleEndian(Directory, static_cast<quint32>(Sizes.size()), 2);
    const auto FirstImage = static_cast<quint32>(6 + 16 * Sizes.size());
    for (const QImage& Premultiplied : Sizes) {
        const QImage Image = Premultiplied.convertToFormat(QImage::Format_ARGB32);
        const int Side = Image.width();
        QByteArray Entry;
        if (Side >= 256) {
            QBuffer Png(&Entry);
            Png.open(QIODevice::WriteOnly);
            if (!Image.save(&Png, "PNG")) {
                Fail("cannot pack the large icon");
            }
        } else {
            // A device-independent bitmap twice as tall as the picture (colours, then mask),
            // both bottom row first, mask rows padded to 32 bits; a set mask bit is see-through.
            const int MaskRow = (Side + 31) / 32 * 4;
            PutLittleEndian(Entry, 40, 4);
            PutLittleEndian(Entry, static_cast<quint32>(Side), 4);
            PutLittleEndian(Entry, static_cast<quint32>(2 * Side), 4);
            PutLittleEndian(Entry, 1, 2);  // planes
            PutLittleEndian(Entry, 32, 2); // bits a pixel
            PutLittleEndian(Entry, 0, 4);  // uncompressed
            PutLittleEndian(Entry, static_cast<quint32>(Side * (4 * Side + MaskRow)), 4);
            for (int i = 0; i < 4; ++i) {
                PutLittleEndian(Entry, 0, 4); // resolution and palette: none
            }
            QByteArray Mask;
            for (int y = Side - 1; y >= 0; --y) {
                const auto* Row = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
                QByteArray MaskBits(MaskRow, '\0');
                for (int x = 0; x < Side; ++x) {
                    PutLittleEndian(Entry, Row[x], 4); // B, G, R, A in memory
                    if (qAlpha(Row[x]) == 0) {
                        MaskBits[x / 8] = static_cast<char>(MaskBits[x / 8] | (0x80 >> (x % 8)));
                    }
                }
                Mask += MaskBits;
            }
            Entry += Mask;
        }
        Directory.append(static_cast<char>(Side >= 256 ? 0 : Side)); // 0 stands for 256
        Directory.append(static_cast<char>(Side >= 256 ? 0 : Side));
        PutLittleEndian(Directory, 0, 2); // no palette, reserved
        PutLittleEndian(Directory, 1, 2); // planes
        PutLittleEndian(Directory, 32, 2);
        PutLittleEndian(Directory, static_cast<quint32>(Entry.size()), 4);
        PutLittleEndian(Directory, FirstImage + static_cast<quint32>(Images.size()), 4);
        Images += Entry;
    }
    QFile F(Path);
    if (!F.open(QIODevice::WriteOnly) ||
        F.write(Directory + Images) != Directory.size() + Images.size()) {
        Fail("cannot write " + Path);
    }
}

// The picture beside the installer's last page, 164 x 314 as its wizard shows it: the game's
// icon over the Mirkaz itself, on the table green.
void WriteInstallerPicture(QSvgRenderer& Deck, QSvgRenderer& Icon, const QString& Path) {
    QImage Picture(164, 314, QImage::Format_RGB32);
    Picture.fill(TableGreen);
    QPainter P(&Picture);
    P.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    Icon.render(&P, QRectF(22, 24, 120, 120));
    const QSizeF Card(CardWidth * 1.5, CardHeight * 1.5);
    Deck.render(&P, FaceElement(2 * 13 + 12), QRectF(QPointF((164 - Card.width()) / 2, 160), Card));
    P.end();
    if (!Picture.save(Path, "BMP")) {
        Fail("cannot write " + Path);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    const QStringList Args = App.arguments();
    if (Args.size() != 4) {
        Fail("usage: RenderAtlas DECK.svgz ART_DIR OUT_DIR");
    }
    const QString DeckPath = Args[1], Art = Args[2], Out = Args[3];

    auto Deck = Load(DeckPath);
    // Every face must be there and be a whole card the size of the deck's back.
    const QSizeF CardSize = Deck->boundsOnElement("back").size();
    for (int n = 0; n < 52; ++n) {
        const QString Id = FaceElement(n);
        if (!Deck->elementExists(Id)) {
            Fail("the deck has no " + Id);
        }
        const QSizeF Size = Deck->boundsOnElement(Id).size();
        if (qAbs(Size.width() - CardSize.width()) > 2 ||
            qAbs(Size.height() - CardSize.height()) > 2) {
            Fail(QString("%1 is %2 x %3, not a whole card")
                     .arg(Id)
                     .arg(Size.width())
                     .arg(Size.height()));
        }
    }
    std::array<std::unique_ptr<QSvgRenderer>, 4> Own;
    const std::array<const char*, 4> OwnFiles{"back.svg", "empty.svg", "shoe-redeal.svg",
                                              "shoe-spent.svg"};
    for (std::size_t i = 0; i < Own.size(); ++i) {
        Own[i] = Load(Art + "/" + OwnFiles[i]);
        if (Own[i]->defaultSize() != QSize(CardWidth, CardHeight)) {
            Fail(QString("%1 is not drawn at %2 x %3")
                     .arg(OwnFiles[i])
                     .arg(CardWidth)
                     .arg(CardHeight));
        }
    }

    for (int Scale : {1, 2}) {
        const QImage Atlas = RenderAtlas(*Deck, Own, Scale);
        if (Atlas.size() != QSize(CardWidth * Scale * Columns, CardHeight * Scale * Rows)) {
            Fail("unexpected atlas layout");
        }
        WritePictures(Atlas, Scale, QString("%1/pictures@%2x.bin").arg(Out).arg(Scale));
        Atlas.save(QString("%1/atlas@%2x.png").arg(Out).arg(Scale));
    }

    // The icon: PNG files for the desktop, and raw pixels of the sizes the window itself shows,
    // so that start-up loads no image decoder.
    auto Icon = Load(Art + "/mirkaz.svg");
    std::vector<QImage> WindowsSizes;
    for (int Size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
        Image.fill(Qt::transparent);
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        Icon->render(&P, QRectF(0, 0, Size, Size));
        P.end();
        if (!Image.save(QString("%1/mirkaz-%2.png").arg(Out).arg(Size))) {
            Fail("cannot write the icon");
        }
        if (Size <= 64) {
            QFile F(QString("%1/mirkaz-%2.raw").arg(Out).arg(Size));
            if (!F.open(QIODevice::WriteOnly) ||
                F.write(reinterpret_cast<const char*>(Image.constBits()), Image.sizeInBytes()) !=
                    Image.sizeInBytes()) {
                Fail("cannot write the raw icon");
            }
        }
        if (Size != 64 && Size != 128) {
            WindowsSizes.push_back(Image);
        }
    }
    WriteWindowsIcon(WindowsSizes, Out + "/mirkaz.ico");
    WriteInstallerPicture(*Deck, *Icon, Out + "/installer.bmp");
    return 0;
}
