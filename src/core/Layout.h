// Where everything lies on the table, in client pixels, and the numbers of the pictures.
#pragma once

#include <array>

namespace mirkaz {

inline constexpr int CardWidth = 71;
inline constexpr int CardHeight = 96;

// Areas of the table and their piles.
inline constexpr int AreaBase = 0;
inline constexpr int AreaReserve = 1;
inline constexpr int AreaStore = 2;
inline constexpr int AreaCount = 3;
inline constexpr int BasePiles = 9;
inline constexpr int ReservePlaces = 8;
inline constexpr int CentrePile = 4; // the Mirkaz, which takes no cards
inline constexpr int OuterBasePiles = BasePiles - 1;

// Picture numbers beyond the 52 faces (a face is Suit * 13 + Rank).
inline constexpr int PicBack = 52;
inline constexpr int PicEmpty = 53;
inline constexpr int PicShoeRedeal = 54;
inline constexpr int PicShoeSpent = 55;
inline constexpr int PictureCount = 56;

inline constexpr int FaceImage(int Suit, int Rank) {
    return Suit * 13 + Rank;
}
// The suit and rank a card's picture number stands for.
inline constexpr int FaceSuit(int Image) {
    return Image / 13;
}
inline constexpr int FaceRank(int Image) {
    return Image % 13;
}

struct TPlace {
    int X;
    int Y;
    int Area;
    int Pile;
};

// The base grid (rows 0 1 2 / 3 4 5 / 6 7 8), the reserve columns left and right, the store.
// The hit test uses the first 17 rows; painting uses all of them.
inline constexpr std::array<TPlace, 18> Places{{
    {126, 98, 0, 0},
    {202, 98, 0, 1},
    {278, 98, 0, 2},
    {126, 199, 0, 3},
    {202, 199, 0, 4},
    {278, 199, 0, 5},
    {126, 300, 0, 6},
    {202, 300, 0, 7},
    {278, 300, 0, 8},
    {50, 50, 1, 0},
    {50, 151, 1, 1},
    {50, 252, 1, 2},
    {50, 353, 1, 3},
    {354, 50, 1, 4},
    {354, 151, 1, 5},
    {354, 252, 1, 6},
    {354, 353, 1, 7},
    {445, 161, 2, 0},
}};
inline constexpr int HitPlaces = 17;
inline constexpr int StorePlace = 17;

inline constexpr int ShoeX = 445;
inline constexpr int ShoeY = 50;

// Strict on every border: a point on the edge of a picture is outside it.
inline constexpr bool Inside(int PlaceX, int PlaceY, int X, int Y) {
    return PlaceX < X && X < PlaceX + CardWidth && PlaceY < Y && Y < PlaceY + CardHeight;
}

} // namespace mirkaz
