// The keyboard's place on the table: the 18 places and the shoe, with moves that follow the eye.
#pragma once

#include "Layout.h"

namespace mirkaz {

// Place numbers: 0..17 are the rows of Places (base piles, reserve places, store), 18 the shoe.
inline constexpr int ShoePlace = 18;
inline constexpr int PlaceCount = 19;

struct TPoint {
    int X;
    int Y;
};

// Top-left corner of a place's picture, and the point a click on it goes to.
TPoint PlaceCorner(int Place);
TPoint PlaceCentre(int Place);

enum class TDirection { Left, Right, Up, Down };

// The nearest place whose centre lies in that direction, or From itself at the table's edge.
int MoveCursor(int From, TDirection Direction);
// Where a jump key goes: base pile or reserve place Number (1 to 8, counted as they are said), the
// store or the shoe; -1 for a number that names no place.
enum class TJump { Base, Reserve, Store, Shoe };
int JumpPlace(TJump To, int Number = 0);
// The place Step places on in the cycle of all 19 (left reserve column, base grid row by row,
// right reserve column, shoe, store), wrapping at either end.
int CyclePlace(int From, int Step);

} // namespace mirkaz
