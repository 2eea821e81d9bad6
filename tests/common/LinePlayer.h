// Plays the solver's moves by the game's own clicks, and a greedy player to measure it against.
#pragma once

#include "Cursor.h"
#include "Game.h"
#include "Solver.h"

#include <ctime>
#include <vector>

namespace mirkaz::test {

// The deal a seed gives: the game reads its clock when it is made and again when it deals.
inline std::time_t& SeedClockValue() {
    static std::time_t Value = 0;
    return Value;
}
inline std::time_t SeedClock() {
    return SeedClockValue();
}
inline void DealSeed(TGame& G, std::time_t Seed) {
    SeedClockValue() = Seed;
    G.NewDeal();
}

inline void ClickPlace(TGame& G, int Place) {
    const TPoint C = PlaceCentre(Place);
    G.FormMouseUp(TMouseButton::mbLeft, C.X, C.Y);
}

inline int ReservePlaceOf(const TGame& G, int Image) {
    for (int r = 0; r < ReservePlaces; ++r) {
        if (G.TopImage(AreaReserve, r) == Image) {
            return r;
        }
    }
    return -1;
}

// The clicks a player makes for one move, written out here apart from the hint's own planning;
// only valid while nothing is picked, as after every move.
inline void PlayMove(TGame& G, const TMove& M) {
    switch (M.Kind) {
    case TMoveKind::Shoe:
        ClickPlace(G, ShoePlace);
        return;
    case TMoveKind::StoreToBase:
        ClickPlace(G, StorePlace);
        ClickPlace(G, M.Pile);
        return;
    case TMoveKind::StoreToReserve:
        ClickPlace(G, StorePlace);
        ClickPlace(G, BasePiles + ReservePlaceOf(G, PicEmpty));
        return;
    case TMoveKind::ReserveToBase:
        ClickPlace(G, BasePiles + ReservePlaceOf(G, M.Card));
        ClickPlace(G, M.Pile);
        return;
    }
}

// Plays any card that fits a base pile, reserve first; parks the store's card when it is at most
// two steps from the pile of its suit that is further on; else turns.
inline TMove GreedyMove(const TPosition& P) {
    const std::vector<TMove> Moves = LegalMoves(P);
    for (const TMove& M : Moves) {
        if (M.Kind == TMoveKind::ReserveToBase || M.Kind == TMoveKind::StoreToBase) {
            return M;
        }
    }
    for (const TMove& M : Moves) {
        if (M.Kind != TMoveKind::StoreToReserve) {
            continue;
        }
        for (int p = 0; p < BasePiles; ++p) {
            const int Top = P.BaseTop[static_cast<std::size_t>(p)];
            const int Step = Top % 13 == 12 ? -1 : Top % 13;
            const int Wanted = M.Card % 13;
            if (p != CentrePile && Top / 13 == M.Card / 13 && Wanted > Step && Wanted - Step <= 2) {
                return M;
            }
        }
    }
    for (const TMove& M : Moves) {
        if (M.Kind == TMoveKind::Shoe) {
            return M;
        }
    }
    return Moves.empty() ? TMove{} : Moves.front();
}

} // namespace mirkaz::test
