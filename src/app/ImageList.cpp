// The picture list: two atlases of four pictures a row, wrapped in place.
#include "ImageList.h"

#include "Layout.h"

#include <QPaintDevice>
#include <QPainter>
#include <QResource>

// Outside any namespace, as the resource system wants it.
static void InitAtlasResource() {
    Q_INIT_RESOURCE(atlas);
}

namespace {

constexpr int Columns = 4;
constexpr int Rows = (mirkaz::PictureCount + Columns - 1) / Columns;

// Uncompressed resource data is handed out without a copy.
QImage Wrap(QByteArray& Data, const char* Path, int Scale) {
    Data = QResource(Path).uncompressedData();
    const int W = mirkaz::CardWidth * Columns * Scale;
    const int H = mirkaz::CardHeight * Rows * Scale;
    Q_ASSERT(Data.size() == qsizetype(W) * H * 4);
    QImage Image(reinterpret_cast<const uchar*>(Data.constData()), W, H, W * 4,
                 QImage::Format_RGB32);
    Image.setDevicePixelRatio(Scale);
    return Image;
}

QRect Cell(int Index, int Scale) {
    return {(Index % Columns) * mirkaz::CardWidth * Scale,
            (Index / Columns) * mirkaz::CardHeight * Scale, mirkaz::CardWidth * Scale,
            mirkaz::CardHeight * Scale};
}

} // namespace

TImageList::TImageList() {
    InitAtlasResource();
    Atlas1 = Wrap(Data1, ":/atlas/atlas@1x.raw", 1);
    Atlas2 = Wrap(Data2, ":/atlas/atlas@2x.raw", 2);
}

void TImageList::Draw(QPainter& Painter, int X, int Y, int Index) const {
    const bool Dense = Painter.device()->devicePixelRatio() > 1.0;
    const int Scale = Dense ? 2 : 1;
    Painter.drawImage(QRect(X, Y, mirkaz::CardWidth, mirkaz::CardHeight), Dense ? Atlas2 : Atlas1,
                      Cell(Index, Scale));
}

QImage TImageList::Picture(int Index, int Scale) const {
    return (Scale == 2 ? Atlas2 : Atlas1).copy(Cell(Index, Scale));
}
