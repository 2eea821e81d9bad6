// The 56 table pictures, compiled into the program as raw pixels and drawn without decoding.
#pragma once

#include <QByteArray>
#include <QImage>

class QPainter;

class TImageList {
public:
    TImageList();

    // Draws picture Index with its top-left corner at (X, Y), opaque, from the sharper atlas on a
    // high-density screen.
    void Draw(QPainter& Painter, int X, int Y, int Index) const;
    // One picture at scale 1 or 2, as the atlas holds it.
    QImage Picture(int Index, int Scale) const;

private:
    QByteArray Data1, Data2;
    QImage Atlas1, Atlas2;
};
