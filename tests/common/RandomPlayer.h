// A player who clicks anywhere with any button, borders included, and sometimes plays well.
#pragma once

#include "Game.h"

#include <random>
#include <tuple>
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
            const auto [PX, PY] = PlaceCorner(Pick(19));
            A.X = PX + (Pick(2) == 0 ? Pick(3) - 1 : CardWidth + Pick(3) - 1);
            A.Y = PY + Pick(CardHeight + 3) - 1;
        } else if (Roll < 55 && AimAtFit(G, A)) {
            // AimAtFit chose the click.
        } else if (Roll < 80) {
            std::tie(A.X, A.Y) = Centre(18); // the shoe: games must reach their end
        } else {
            const auto [PX, PY] = PlaceCorner(Pick(19));
            A.X = PX + 1 + Pick(CardWidth - 1);
            A.Y = PY + 1 + Pick(CardHeight - 1);
        }
        return A;
    }

private:
    std::mt19937 Rng;
    bool SecondHalf = false;
    int Target = 0;

    int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng); }

    static std::pair<int, int> PlaceCorner(int Row) {
        if (Row == 18) {
            return {ShoeX, ShoeY};
        }
        const TPlace& P = Places[static_cast<std::size_t>(Row)];
        return {P.X, P.Y};
    }

    static std::pair<int, int> Centre(int Row) {
        const auto [X, Y] = PlaceCorner(Row);
        return {X + CardWidth / 2, Y + CardHeight / 2};
    }

    // Clicks the source of a card that fits a base pile, then that pile.
    bool AimAtFit(const TGame& G, TAction& A) {
        if (SecondHalf) {
            SecondHalf = false;
            std::tie(A.X, A.Y) = Centre(Target);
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
                    std::tie(A.X, A.Y) = Centre(Row);
                    return true;
                }
            }
        }
        return false;
    }
};

} // namespace mirkaz::test
