// What the solver's three parts share: the position and its moves (SolverMoves.cpp), the search
// (SolverSearch.cpp) and the last pass's proof (SolverFaceUp.cpp). Only they include this.
#pragma once

#include "Solver.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace mirkaz::solver {

inline constexpr int CardKinds = 52;
inline constexpr int KingRank = 12;
inline constexpr int QueenRank = 11;
inline constexpr std::uint8_t NoPlace = 0xFF;

inline constexpr std::array<int, 8> OuterPiles{0, 1, 2, 3, 5, 6, 7, 8};

// The reserve in its one order, empty places last: places are interchangeable, so positions that
// differ only in where a card lies are the same. Eight places: an insertion sort, which the
// compilers also see through (GCC 14 takes std::sort's unrolled pivot for a write past the end).
inline void SortReserve(std::array<std::uint8_t, ReservePlaces>& Reserve) {
    for (std::size_t i = 1; i < Reserve.size(); ++i) {
        const std::uint8_t Card = Reserve[i];
        std::size_t j = i;
        for (; j > 0 && Reserve[j - 1] > Card; --j) {
            Reserve[j] = Reserve[j - 1];
        }
        Reserve[j] = Card;
    }
}
// The other pile of the same suit: 0 and 2, 3 and 5, 6 and 8, 1 and 7.
inline constexpr std::array<int, BasePiles> TwinPile{2, 7, 0, 5, 4, 3, 8, 1, 6};
// The two piles of each suit, by suit: clubs, diamonds, hearts, spades.
inline constexpr std::array<std::array<int, 2>, 4> SuitPiles{{{6, 8}, {3, 5}, {1, 7}, {0, 2}}};

// Where a top card stands in the building order of a pile: the king below the ace.
inline int BuildStep(std::uint8_t Top) {
    return FaceRank(Top) == KingRank ? -1 : FaceRank(Top);
}
// The card a pile with this top takes next.
inline std::uint8_t Wanted(std::uint8_t Top) {
    return static_cast<std::uint8_t>(FaceImage(FaceSuit(Top), (FaceRank(Top) + 1) % 13));
}
inline bool Complete(std::uint8_t Top) {
    return FaceRank(Top) == QueenRank;
}

inline bool SlotIn(const TPosition& P, int Slot) {
    return (P.ShoeIn[static_cast<std::size_t>(Slot / 64)] >> (Slot % 64) & 1U) != 0;
}
void SetSlot(TPosition& P, int Slot, bool In);
int FirstSlotIn(const TPosition& P);
// The last pass: the shoe, once spent, can never be refilled.
bool LastPass(const TPosition& P);

// A 128-bit key: a position proved lost must never be mistaken for another one.
struct TKey {
    std::uint64_t A = 0, B = 0;

    TKey& operator^=(const TKey& O) {
        A ^= O.A;
        B ^= O.B;
        return *this;
    }
    friend bool operator==(const TKey&, const TKey&) = default;
};

constexpr std::uint64_t SplitMix(std::uint64_t& State) {
    std::uint64_t Z = (State += 0x9E3779B97F4A7C15ULL);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    return Z ^ (Z >> 31);
}

// What a search has learned, by key: proved lost, or searched without a win while allowed so
// many departures from the preferred order of moves. One open-addressed array that doubles when
// half full, up to a cap beyond which it learns nothing new; the level sits in the low 16 bits of
// the key's second word, so a key keeps 112 bits. Level 0, the all-zero entry, is a free one. The
// array comes from calloc, which hands over large blocks already zeroed.
class TKnownTable {
public:
    static constexpr std::uint16_t LostLevel = 0xFFFF;

    explicit TKnownTable(std::size_t MaxBytes)
        : Cap(std::max<std::size_t>(MaxBytes / sizeof(TKey), Size)), Keys(Allocate(Size)) {}

    std::uint16_t Find(const TKey& K) const {
        for (std::size_t i = K.A & (Size - 1);; i = (i + 1) & (Size - 1)) {
            const TKey& E = Keys[i];
            if (E == TKey{}) {
                return 0;
            }
            if (Same(E, K)) {
                return static_cast<std::uint16_t>(E.B & LevelMask);
            }
        }
    }
    // Levels only rise: a position once proved lost stays so.
    void Record(const TKey& K, std::uint16_t Level) {
        std::size_t i = K.A & (Size - 1);
        for (; Keys[i] != TKey{}; i = (i + 1) & (Size - 1)) {
            if (Same(Keys[i], K)) {
                if ((Keys[i].B & LevelMask) < Level) {
                    Keys[i].B = (K.B & ~LevelMask) | Level;
                }
                return;
            }
        }
        if (2 * (Used + 1) > Size) {
            if (2 * Size > Cap) {
                return;
            }
            Grow();
            Record(K, Level);
            return;
        }
        Keys[i] = {K.A, (K.B & ~LevelMask) | Level};
        ++Used;
    }

private:
    struct TFree {
        void operator()(TKey* Block) const { std::free(Block); }
    };
    using TBlock = std::unique_ptr<TKey[], TFree>;
    static constexpr std::uint64_t LevelMask = 0xFFFF;

    // In entries; Size, a power of two, never passes Cap.
    std::size_t Size = 1U << 10;
    std::size_t Cap;
    TBlock Keys;
    std::size_t Used = 0;

    static TBlock Allocate(std::size_t Count) {
        auto* Block = static_cast<TKey*>(std::calloc(Count, sizeof(TKey)));
        if (Block == nullptr) {
            throw std::bad_alloc();
        }
        return TBlock(Block);
    }
    static bool Same(const TKey& E, const TKey& K) {
        return E.A == K.A && ((E.B ^ K.B) & ~LevelMask) == 0;
    }
    void Grow() {
        TBlock Old = Allocate(2 * Size);
        Old.swap(Keys);
        const std::size_t OldSize = Size;
        Size *= 2;
        for (std::size_t i = 0; i < OldSize; ++i) {
            if (Old[i] != TKey{}) {
                std::size_t j = Old[i].A & (Size - 1);
                while (Keys[j] != TKey{}) {
                    j = (j + 1) & (Size - 1);
                }
                Keys[j] = Old[i];
            }
        }
    }
};

// ---- The position and its moves (SolverMoves.cpp) ----

// The two slots of every card in the shoe, lower first, for putting cards back on a redeal.
using TSlots = std::array<std::array<std::uint8_t, 2>, CardKinds>;
TSlots SlotsOf(const TPosition& P);

// What the search has bound itself to along the line that led to a node, so as to leave out
// lines that another line does at least as well. Part of what a node is: two nodes alike but for
// their promises are different games.
struct TPromises {
    // Waiting for the twin: the pile of each suit that is ahead may be barred from one copy of the
    // card it takes next, which lies in the store at this place.
    std::array<std::uint8_t, 4> Barred{NoPlace, NoPlace, NoPlace, NoPlace};
    // Digging to need: the last store move parked a card that cannot reach the base before the
    // store is worked back down to it, so the next shoe click is not one to make.
    bool NoTurn = false;

    friend bool operator==(const TPromises&, const TPromises&) = default;
};

struct TNode {
    TPosition P;
    TPromises Promises;
};

// The key of a node: its position (the two piles of a suit count as a pair, a pile taking cards
// by its top alone) and its promises.
TKey KeyOf(const TNode& N);

// At most the store's top and eight reserve cards on two piles each, a shoe click and a parking.
inline constexpr int MaxMoves = 2 * (1 + ReservePlaces) + 2;

struct TMoveList {
    std::array<TMove, MaxMoves> Moves{};
    int Size = 0;

    void Add(const TMove& M) { Moves[static_cast<std::size_t>(Size++)] = M; }
};

// The moves the game allows, in the order the search prefers them; with promises, less what they
// rule out.
TMoveList MovesOf(const TPosition& P);
TMoveList MovesOf(const TNode& N, unsigned Rules);
// Plays a move, keeping the key up to date and the promises of the rules in Rules.
void Apply(TNode& N, const TMove& M, const TSlots& Slots, TKey& K, unsigned Rules);
// The move a rule plays at once from a node, leaving no other to try; none when no rule does.
std::optional<TMove> ForcedMove(const TNode& N, const TMoveList& L, unsigned Rules);
// The store's card onto the one pile of its suit that takes it while the other pile is behind:
// the move after which, when it is not made, the pile waits for the twin. Pile -1 when none.
int WaitingPile(const TPosition& P, const TMoveList& L);
// Bars the store's top card from Pile and from the reserve, for the moves tried instead of
// playing it there.
void WaitForTwin(TNode& N, int Pile, TKey& K);

// ---- The last pass's proofs (SolverFaceUp.cpp) ----

// The last pass made easier: every card still in the shoe lies face up, free to play at any time.
class TFaceUp {
public:
    TFaceUp(const TPosition& Root, std::size_t MaxBytes);

    enum class TOutcome { Won, Dead, Open };

    // Looks at no more than Budget positions; Work counts those looked at. Open as well before the
    // last pass and for a position that does not hold every card twice.
    TOutcome Look(const TPosition& P, std::uint64_t Budget, std::uint64_t& Work);

private:
    struct TState {
        std::array<std::uint8_t, BasePiles> Top{};
        std::uint8_t Height = 0;
        std::array<std::uint8_t, ReservePlaces> Reserve{};
    };

    bool Whole = false;
    std::array<std::uint8_t, TDeck::Size> Store{};
    // The one or two store places of each card.
    std::array<std::array<std::uint8_t, 2>, CardKinds> Where{};
    // Dead ends, kept from one look to the next: a state with the same cards left in the store,
    // the same piles and the same reserve is as dead in any look. By a 128-bit key made from a
    // hash of the store up to the state's height (Below) and the rest of the state.
    TKnownTable DeadEnds;
    std::array<TKey, TDeck::Size + 1> Below{};
    std::uint64_t Left = 0;

    TKey KeyOf(const TState& S) const;
    int InStore(std::uint8_t Card, int Height) const;
    int Free(const TState& S, std::uint8_t Card) const;
    void Settle(TState& S) const;
    TOutcome Explore(TState S);
};

// The last pass made easier another way: the cards still to be turned come in their order, but
// each is laid aside in a pool, where it is free to play at any time, instead of on the store;
// the store holds only the cards it held to start with, and stays shut while the pool holds any.
class TPooled {
public:
    explicit TPooled(std::size_t MaxBytes);

    using TOutcome = TFaceUp::TOutcome;

    // As TFaceUp::Look, for positions in the last pass.
    TOutcome Look(const TPosition& P, std::uint64_t Budget, std::uint64_t& Work);

private:
    struct TState {
        std::array<std::uint8_t, BasePiles> Top{};
        std::uint8_t Height = 0;
        std::uint8_t Turned = 0; // how many cards of the shoe have been turned into the pool
        std::array<std::uint8_t, ReservePlaces> Reserve{};
        std::array<std::uint64_t, 2> Pool{}; // by place in the shoe
        TKey PoolKey{};                      // the pool's cards, whatever their places
    };

    std::array<std::uint8_t, TDeck::Size> Store{};
    std::array<std::uint8_t, TDeck::Size> Shoe{};
    int ShoeSize = 0;
    // The one or two places of each card in the shoe.
    std::array<std::array<std::uint8_t, 2>, CardKinds> InShoe{};
    // Dead ends, kept from one look to the next: a state with the same cards left in the store,
    // the same cards still to turn, the same pool, piles and reserve is as dead in any look.
    TKnownTable DeadEnds;
    std::array<TKey, TDeck::Size + 1> Below{};
    std::array<TKey, TDeck::Size + 1> Ahead{};
    std::uint64_t Left = 0;

    TKey KeyOf(const TState& S) const;
    bool InPool(TState& S, std::uint8_t Card, bool Take);
    void Settle(TState& S);
    TOutcome Explore(TState S);
};

} // namespace mirkaz::solver
