// The picture list: packed pictures in the resource, unpacked one by one as the table needs them.
#include "ImageList.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QResource>

#include <cstring>
#include <utility>

// Outside any namespace, as the resource system wants it.
static void InitPictureResource() {
    Q_INIT_RESOURCE(pictures);
}
static void InitIconResource() {
    Q_INIT_RESOURCE(icons);
}

namespace {

quint32 Offset(const uchar* Data, int n) {
    quint32 V = 0;
    std::memcpy(&V, Data + n * sizeof V, sizeof V);
    return V;
}

} // namespace

TImageList::TImageList() {
    InitPictureResource();
    for (int s = 0; s < 2; ++s) {
        const QResource R(s == 0 ? QStringLiteral(":/pictures/pictures@1x.bin")
                                 : QStringLiteral(":/pictures/pictures@2x.bin"));
        Q_ASSERT(R.isValid() && R.compressionAlgorithm() == QResource::NoCompression);
        Q_ASSERT(Offset(R.data(), mirkaz::PictureCount) == R.size());
        Sets[static_cast<std::size_t>(s)].Data = R.data();
        Sets[static_cast<std::size_t>(s)].Scale = s + 1;
    }
}

const QImage& TImageList::Picture(int Index, int Scale) const {
    const TSet& Set = Sets[Scale == 2 ? 1 : 0];
    QImage& P = Set.Pictures[static_cast<std::size_t>(Index)];
    if (P.isNull()) {
        const quint32 From = Offset(Set.Data, Index), To = Offset(Set.Data, Index + 1);
        const QByteArray Pixels = qUncompress(Set.Data + From, static_cast<qsizetype>(To - From));
        const int W = mirkaz::CardWidth * Set.Scale, H = mirkaz::CardHeight * Set.Scale;
        // Either may fail for want of memory: the picture stays null and is tried again next time.
        if (Pixels.size() != qsizetype(W) * H * 4) {
            return P;
        }
        QImage Made(W, H, QImage::Format_RGB32);
        if (Made.isNull()) {
            return P;
        }
        std::memcpy(Made.bits(), Pixels.constData(), static_cast<std::size_t>(Pixels.size()));
        Made.setDevicePixelRatio(Set.Scale);
        P = std::move(Made);
    }
    return P;
}

void TImageList::Draw(QPainter& Painter, int X, int Y, int Index) const {
    const qreal Ratio = Painter.device()->devicePixelRatio();
    const int Scale = Ratio > 1.0 ? 2 : 1;
    // Between the scales the pictures were made for (125 %, 150 %, 300 %) they are resampled, and
    // only smoothing keeps the pips and indices from going jagged; at their own scale they are
    // copied pixel for pixel.
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, !qFuzzyCompare(Ratio, qreal(Scale)));
    // A picture that could not be made shows as an empty place, or as bare table if not even
    // that one could.
    const QImage* P = &Picture(Index, Scale);
    if (P->isNull()) {
        P = &Picture(mirkaz::PicEmpty, Scale);
    }
    if (!P->isNull()) {
        Painter.drawImage(QRect(X, Y, mirkaz::CardWidth, mirkaz::CardHeight), *P);
    }
}

QIcon TImageList::Icon() {
    InitIconResource();
    QIcon Result;
    // mirkaz-N.raw: N x N premultiplied 32-bit pixels.
    for (QDirIterator It(QStringLiteral(":/icons")); It.hasNext();) {
        const QString Path = It.next();
        const int Size = QFileInfo(Path).baseName().section('-', 1).toInt();
        const QResource R(Path);
        if (Size <= 0 || R.size() != qint64(Size) * Size * 4) {
            continue;
        }
        const QImage Image(R.data(), Size, Size, Size * 4, QImage::Format_ARGB32_Premultiplied);
        Result.addPixmap(QPixmap::fromImage(Image));
    }
    return Result;
}
