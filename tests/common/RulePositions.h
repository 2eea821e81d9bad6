// Positions small enough for the plain model to search to the end: laid out at random, taken late
// from real deals, and the trap where a card must wait for its twin.
#pragma once

#include "FakeWindow.h"
#include "LinePlayer.h"
#include "Position.h"

#include <algorithm>
#include <array>
#include <bit>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace mirkaz::test {

// A number below N from Rng, the same with every C++ library: the standard's distributions and
// std::shuffle are each library's own, and the browser build's is not the desktop's.
inline std::size_t Below(std::mt19937& Rng, std::size_t N) {
    return static_cast<std::size_t>(Rng()) % N;
}

template <class T> void Shuffle(std::vector<T>& Items, std::mt19937& Rng) {
    for (std::size_t i = Items.size(); i > 1; --i) {
        std::swap(Items[i - 1], Items[Below(Rng, i)]);
    }
}

// Small positions: the base complete but for the top few cards of some piles, and those cards
// spread over the reserve, the store and the shoe in a random order, at any pass. The cards not in
// play fill the shoe's later slots in a random order, so that a redeal, which puts a card back
// in the lowest free slot of its kind, can send a card far forward.
class TSmallPositions {
public:
    TSmallPositions(unsigned Seed, int Take, bool LastPass = false)
        : Rng(Seed), MaxTake(Take), LastPassOnly(LastPass) {}

    mirkaz::TPosition Next() {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        LayOut(G);
        return PositionOf(G);
    }
    void LayOut(TGame& G) {
        TPosition Pos(G);
        Pos.AllBaseComplete();
        std::vector<TCard> Out;
        for (int p = 0; p < BasePiles; ++p) {
            const int Take = p == CentrePile || Pick(3) != 0 ? 0 : 3 + Pick(MaxTake - 2);
            for (int k = 0; k < Take; ++k) {
                auto& Pile = G.Table[AreaBase][static_cast<std::size_t>(p)];
                auto Top = std::find_if(Pile.rbegin(), Pile.rend(),
                                        [](const TCard& C) { return C.Present; });
                Top->Present = false;
                Out.push_back(TCard(Top->Suit, Top->Rank));
            }
        }
        Shuffle(Out, Rng);
        std::vector<TCard> Shoe;
        int Reserve = 0, Store = 0;
        for (const TCard& C : Out) {
            // In the last pass most cards wait in the store, where they can be buried for good.
            const int Where = Pick(10);
            if (Where < (LastPassOnly ? 3 : 5) && Reserve < ReservePlaces) {
                G.Table[AreaReserve][static_cast<std::size_t>(Reserve++)][0] = C;
            } else if (Where < (LastPassOnly ? 8 : 7)) {
                G.Table[AreaStore][0][static_cast<std::size_t>(Store++)] = C;
            } else {
                Shoe.push_back(C);
            }
        }
        SetShoe(G, Shoe);
        G.RedealsLeft = Pick(2);
        G.DeckOut = LastPassOnly ? G.RedealsLeft == 0 : Pick(2) == 0;
    }

private:
    std::mt19937 Rng;
    int MaxTake;
    bool LastPassOnly;

    int Pick(int N) { return static_cast<int>(Below(Rng, static_cast<std::size_t>(N))); }

    // The named cards first in the shoe, in order; the other identities absent after them.
    void SetShoe(TGame& G, const std::vector<TCard>& In) {
        std::array<int, 52> Left{};
        Left.fill(2);
        std::size_t Slot = 0;
        for (const TCard& C : In) {
            --Left[static_cast<std::size_t>(FaceImage(C.Suit, C.Rank))];
            G.Deck.Cards.at(Slot++) = C;
        }
        std::vector<TCard> Absent;
        for (std::size_t Face = 0; Face < Left.size(); ++Face) {
            for (int k = 0; k < Left[Face]; ++k) {
                Absent.push_back(TCard(static_cast<int>(Face) / 13, static_cast<int>(Face) % 13));
                Absent.back().Present = false;
            }
        }
        Shuffle(Absent, Rng);
        for (const TCard& C : Absent) {
            G.Deck.Cards.at(Slot++) = C;
        }
    }
};

// The cards not yet on the base.
inline int CardsOut(const mirkaz::TPosition& P) {
    int Out = P.StoreSize;
    for (const std::uint64_t Word : P.ShoeIn) {
        Out += std::popcount(Word);
    }
    for (const std::uint8_t C : P.Reserve) {
        Out += C != NoCard ? 1 : 0;
    }
    return Out;
}

// Late positions of real deals: each deal played through the game's own clicks by a player who
// mostly makes the greedy move and sometimes any move at all, and handed to Take once no more
// than MaxOut cards are left off the base, in whatever pass that is. Some are won, some lost.
template <class TTake>
void ForLatePositions(unsigned FirstSeed, int Deals, int MaxOut, TTake Take) {
    for (unsigned Seed = FirstSeed; Seed < FirstSeed + static_cast<unsigned>(Deals); ++Seed) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, static_cast<std::time_t>(Seed));
        std::mt19937 Rng(Seed);
        for (int Move = 0; Move < 3000 && W.Messages.empty(); ++Move) {
            const mirkaz::TPosition P = PositionOf(G);
            const std::vector<TMove> Moves = LegalMoves(P);
            if (Moves.empty()) {
                break;
            }
            if (CardsOut(P) <= MaxOut) {
                Take(G);
                break;
            }
            const bool Random = Below(Rng, 6) == 0;
            PlayMove(G, Random ? Moves[Below(Rng, Moves.size())] : GreedyMove(P));
        }
    }
}

// Positions of real deals in their last pass, too big for the plain model's full search: each
// deal played as above, and every seventh position of its last pass with cards on the store
// handed to Take, three at most. A lazy player only turns the shoe until the last pass, which
// then starts with nearly every card still in the shoe.
template <class TTake>
void ForLastPassPositions(unsigned FirstSeed, int Deals, bool Lazy, TTake Take) {
    for (unsigned Seed = FirstSeed; Seed < FirstSeed + static_cast<unsigned>(Deals); ++Seed) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, static_cast<std::time_t>(Seed));
        std::mt19937 Rng(Seed);
        int Taken = 0;
        for (int Move = 0; Move < 3000 && W.Messages.empty() && Taken < 3; ++Move) {
            const mirkaz::TPosition P = PositionOf(G);
            const std::vector<TMove> Moves = LegalMoves(P);
            if (Moves.empty()) {
                break;
            }
            const bool LastPass = P.RedealsLeft == 0 || (P.RedealsLeft == 1 && !P.DeckOut);
            if (LastPass && P.StoreSize > 0 && Move % 7 == 0) {
                Take(G);
                ++Taken;
            }
            const bool Random = Below(Rng, 6) == 0;
            if (Lazy && !LastPass) {
                PlayMove(G, TMove{});
            } else {
                PlayMove(G, Random ? Moves[Below(Rng, Moves.size())] : GreedyMove(P));
            }
        }
    }
}

// The last pass, the reserve full. The spades queen on the store fits only pile 2, but its twin
// is the sixth card down in the shoe and can never reach pile 0 in time: with the queen played,
// the twin comes to rest on the hearts jacks and buries them, so it must be the twin that goes
// onto pile 2, and the first queen waits for pile 0. With one more pass the shoe comes round
// again and either way wins. Given a generator, one to three pairs of shoe cards swap places: a
// family of positions like it, in many of which the queen must wait as here.
inline void LayOutTrap(TGame& G, int RedealsLeft, std::mt19937* Shuffle = nullptr) {
    TPosition Pos(G);
    Pos.BaseTo(0, "9s").BaseTo(1, "9h").BaseTo(2, "Js").BaseTo(3, "7d").BaseTo(4, "Kh");
    Pos.BaseTo(5, "7d").BaseTo(6, "Qc").BaseTo(7, "9h").BaseTo(8, "Qc");
    int Place = 0;
    for (const char* Name : {"10d", "10d", "Jd", "Jd", "Qd", "Qd", "Qh", "Qh"}) {
        Pos.Reserve(Place++, Name);
    }
    Pos.Store({"Qs"});
    std::vector<std::string_view> Shoe{"Js", "9d", "9d",  "Jh",  "Jh", "Qs",
                                       "8d", "8d", "10h", "10h", "10s"};
    if (Shuffle != nullptr) {
        auto Pick = [Shuffle](std::size_t N) { return Below(*Shuffle, N); };
        for (std::size_t Swaps = 1 + Pick(3); Swaps > 0; --Swaps) {
            std::swap(Shoe[Pick(Shoe.size())], Shoe[Pick(Shoe.size())]);
        }
    }
    Pos.Shoe(Shoe);
    Pos.Passes(RedealsLeft, false);
}

// The last pass, one reserve place free. The diamonds six on the store is wanted as soon as the
// five comes, two cards after the seven and the eight, so it must be parked before the shoe is
// turned: left in the store it ends under them, with one place to dig two cards off it. Parked,
// it goes up after the five, the seven and the eight follow through the free place, and the
// reserve empties. Digging on instead to the spades ten beneath, which fits its pile at once,
// needs a place for the jack on it. Given a generator, the store and the shoe come in other
// orders.
inline void LayOutSave(TGame& G, std::mt19937* Shuffle = nullptr) {
    TPosition Pos(G);
    Pos.AllBaseComplete().BaseTo(2, "9s").BaseTo(3, "4d").BaseTo(6, "10c").BaseTo(1, "10h");
    int Place = 0;
    for (const char* Name : {"9d", "10d", "Jd", "Qd", "Qs", "Qc", "Qh"}) {
        Pos.Reserve(Place++, Name);
    }
    std::vector<std::string_view> Store{"Jh", "Jc", "10s", "Js", "6d"}, Shoe{"7d", "8d", "5d"};
    if (Shuffle != nullptr) {
        mirkaz::test::Shuffle(Store, *Shuffle);
        mirkaz::test::Shuffle(Shoe, *Shuffle);
    }
    Pos.Pile(AreaStore, 0, Store);
    Pos.Shoe(Shoe);
    Pos.Passes(0, true);
}

} // namespace mirkaz::test
