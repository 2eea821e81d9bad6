// A player who clicks anywhere with any button, borders included, and sometimes plays well.
#pragma once

#include "Cursor.h"
#include "Game.h"

#include <random>
#include <utility>

namespace mirkaz::test {

enum class TActionKind { Click, Undo, NewGame };

struct TAction {
    TActionKind Kind = TActionKind::Click;
    TMouseButton Button = TMouseButton::mbLeft;
    int X = 0;
    int Y = 0;
};

class TRandomPlayer {
public:
    explicit TRandomPlayer(unsigned Seed) : Rng(Seed) {}

    // The next thing to do; the table is read only to aim some clicks at cards that fit.
    TAction Next(const TGame& G) {
        const int Roll = Pick(100);
        if (Roll < 6) {
            return {TActionKind::Undo};
        }
        if (Roll < 7 && Pick(20) == 0) {
            return {TActionKind::NewGame};
        }
        TAction A;
        A.Button = Roll < 12 ? TMouseButton::mbRight
                             : (Roll < 15 ? TMouseButton::mbMiddle : TMouseButton::mbLeft);
        if (Roll < 30) {
            A.X = Pick(620) - 10;
            A.Y = Pick(540) - 10;
        } else if (Roll < 40) {
            // A corner or an edge of some picture, just inside or exactly on it.
            const TPoint C = PlaceCorner(Pick(PlaceCount));
            A.X = C.X + (Pick(2) == 0 ? Pick(3) - 1 : CardWidth + Pick(3) - 1);
            A.Y = C.Y + Pick(CardHeight + 3) - 1;
        } else if (Roll < 55 && AimAtFit(G, A)) {
            // AimAtFit chose the click.
        } else if (Roll < 80) {
            Aim(A, ShoePlace); // the shoe: games must reach their end
        } else {
            const TPoint C = PlaceCorner(Pick(PlaceCount));
            A.X = C.X + 1 + Pick(CardWidth - 1);
            A.Y = C.Y + 1 + Pick(CardHeight - 1);
        }
        return A;
    }

private:
    std::mt19937 Rng;
    bool SecondHalf = false;
    int Target = 0;

    int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng); }

    static void Aim(TAction& A, int Place) {
        const TPoint C = PlaceCentre(Place);
        A.X = C.X;
        A.Y = C.Y;
    }

    // Clicks the source of a card that fits a base pile, then that pile.
    bool AimAtFit(const TGame& G, TAction& A) {
        if (SecondHalf) {
            SecondHalf = false;
            Aim(A, Target);
            return true;
        }
        for (int Row = BasePiles; Row <= StorePlace; ++Row) {
            const TPlace& Src = Places[static_cast<std::size_t>(Row)];
            const int C = G.TopImage(Src.Area, Src.Pile);
            for (int p = 0; C != PicEmpty && p < BasePiles; ++p) {
                const int T = G.TopImage(AreaBase, p);
                if (p != CentrePile && Fits(C / 13, C % 13, T / 13, T % 13)) {
                    SecondHalf = true;
                    Target = p;
                    Aim(A, Row);
                    return true;
                }
            }
        }
        return false;
    }
};

} // namespace mirkaz::test
