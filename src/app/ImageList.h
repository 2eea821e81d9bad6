// The 56 table pictures, compiled into the program; each is unpacked the first time it is shown.
#pragma once

#include "Layout.h"

#include <QIcon>
#include <QImage>

#include <array>

class QPainter;

class TImageList {
public:
    TImageList();

    // Draws picture Index with its top-left corner at (X, Y), opaque, from the sharper set on a
    // high-density screen, smoothly resampled at a scale between; the empty place where the
    // picture could not be unpacked.
    void Draw(QPainter& Painter, int X, int Y, int Index) const;
    // One picture at scale 1 or 2, 71 x 96 or 142 x 192 pixels; null when there was no memory to
    // unpack it.
    const QImage& Picture(int Index, int Scale) const;

    // The program's icon in the sizes a window shows, from raw pixels: no image decoder is loaded.
    static QIcon Icon();

private:
    struct TSet {
        const uchar* Data = nullptr;
        int Scale = 1;
        mutable std::array<QImage, mirkaz::PictureCount> Pictures;
    };
    std::array<TSet, 2> Sets;
};
