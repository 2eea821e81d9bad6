// Moving the keyboard cursor between the places of the table.
#include "Cursor.h"

#include <array>
#include <cstdlib>
#include <limits>

namespace mirkaz {

namespace {

// Each place stands here exactly once, which CyclePlace relies on to find its start. The shoe, 18,
// comes before the store, 17, so the order is not simply numeric.
constexpr std::array<int, PlaceCount> Cycle{9, 10, 11, 12, 0,  1,  2,  3,  4, 5,
                                            6, 7,  8,  13, 14, 15, 16, 18, 17};

} // namespace

// The shoe has no row in Places, so it is answered before the table is indexed.
TPoint PlaceCorner(int Place) {
    if (Place == ShoePlace) {
        return {ShoeX, ShoeY};
    }
    const TPlace& P = Places[static_cast<std::size_t>(Place)];
    return {P.X, P.Y};
}

TPoint PlaceCentre(int Place) {
    const TPoint C = PlaceCorner(Place);
    return {C.X + CardWidth / 2, C.Y + CardHeight / 2};
}

int MoveCursor(int From, TDirection Direction) {
    const TPoint A = PlaceCentre(From);
    int Best = From;
    int BestCost = std::numeric_limits<int>::max();
    for (int To = 0; To < PlaceCount; ++To) {
        const TPoint B = PlaceCentre(To);
        const int DX = B.X - A.X, DY = B.Y - A.Y;
        const bool Horizontal = Direction == TDirection::Left || Direction == TDirection::Right;
        // The signed distance in the arrow's direction; Y grows downwards, so Up negates it.
        const int Along = Direction == TDirection::Left    ? -DX
                          : Direction == TDirection::Right ? DX
                          : Direction == TDirection::Up    ? -DY
                                                           : DY;
        // Drops the places behind or level with the start, and From itself, whose distance is 0.
        if (Along <= 0) {
            continue;
        }
        // Straying sideways costs twice as much as going the way the arrow points.
        const int Cost = Along + 2 * std::abs(Horizontal ? DY : DX);
        // On equal costs the lower place number stays. A place 100 ahead and 30 aside costs 160
        // and beats one 170 straight ahead.
        if (Cost < BestCost) {
            BestCost = Cost;
            Best = To;
        }
    }
    return Best;
}

int JumpPlace(TJump To, int Number) {
    switch (To) {
    case TJump::Base:
        // The Mirkaz has no number: the outer piles are counted around it.
        if (Number < 1 || Number > OuterBasePiles) {
            return -1;
        }
        // Skips the centre, pile 4: number 4 gives place 3 and number 5 gives place 5.
        return Number <= CentrePile ? Number - 1 : Number;
    case TJump::Reserve:
        return Number >= 1 && Number <= ReservePlaces ? BasePiles + Number - 1 : -1;
    case TJump::Store:
        return StorePlace;
    case TJump::Shoe:
        return ShoePlace;
    }
    return -1;
}

int CyclePlace(int From, int Step) {
    int At = 0;
    // From must be a place from 0 to 18, or the search has nothing to stop at.
    while (Cycle[static_cast<std::size_t>(At)] != From) {
        ++At;
    }
    // A negative remainder stays negative in C++, so PlaceCount is added and the remainder taken
    // again: one step back from position 0 gives -1, then 18, the store.
    const int Next = ((At + Step) % PlaceCount + PlaceCount) % PlaceCount;
    return Cycle[static_cast<std::size_t>(Next)];
}

} // namespace mirkaz
