// The last pass made easier in two ways, each time so that every line of the real game is a line
// of the easier one: a position that cannot be won even so cannot be won at all.
#include "SolverParts.h"

#include <bit>
#include <utility>

namespace mirkaz {

namespace solver {

namespace {

std::uint64_t Mix(std::uint64_t H, std::uint64_t V) {
    std::uint64_t State = H ^ (V * 0xD6E8FEB86659FD93ULL);
    return SplitMix(State);
}

// A free card is played from the reserve when a copy is there: the same card, a place freer.
void TakeFree(std::array<std::uint8_t, ReservePlaces>& Reserve, std::uint8_t Card) {
    auto At = std::find(Reserve.begin(), Reserve.end(), Card);
    if (At != Reserve.end()) {
        *At = NoCard;
        SortReserve(Reserve);
    }
}

// The outer piles' tops, six bits each, and the reserve's cards, a byte each: the words both
// easier games mix into their keys.
std::pair<std::uint64_t, std::uint64_t>
Packed(const std::array<std::uint8_t, BasePiles>& Top,
       const std::array<std::uint8_t, ReservePlaces>& Reserve) {
    std::uint64_t Tops = 0, Places = 0;
    for (int p : OuterPiles) {
        Tops = Tops << 6 | Top[static_cast<std::size_t>(p)];
    }
    for (std::uint8_t C : Reserve) {
        Places = Places << 8 | C;
    }
    return {Tops, Places};
}

} // namespace

// Face up: every card still in the shoe lies face up, free to play at any time. A line of the
// real game plays or parks a turned card from this free stock instead, and the store holds only
// the cards it held to start with. What is left is to work the store down from its top card: each
// either goes onto the base or into the reserve while a place is free. Only for positions that
// hold every card twice, since the free stock is what is on no pile or place.
TFaceUp::TFaceUp(const TPosition& Root, std::size_t MaxBytes) : DeadEnds(MaxBytes) {
    Below[0] = {0x6D69726B617A0001ULL, 0x6D69726B617A0002ULL};
    std::array<int, CardKinds> Count{};
    for (int s = 0; s < TDeck::Size; ++s) {
        if (SlotIn(Root, s) && Root.ShoeCards[static_cast<std::size_t>(s)] < CardKinds) {
            ++Count[Root.ShoeCards[static_cast<std::size_t>(s)]];
        }
    }
    for (int i = 0; i < Root.StoreSize; ++i) {
        ++Count[Root.Store[static_cast<std::size_t>(i)] % CardKinds];
    }
    for (const std::uint8_t C : Root.Reserve) {
        if (C < CardKinds) {
            ++Count[C];
        }
    }
    // Every pile but the hearts ace's starts from a king, the Mirkaz included.
    for (int p = 0; p < BasePiles; ++p) {
        const std::uint8_t Top = Root.BaseTop[static_cast<std::size_t>(p)];
        if (Top >= CardKinds) {
            return;
        }
        if (p != 1) {
            ++Count[static_cast<std::size_t>(FaceImage(FaceSuit(Top), KingRank))];
        }
        for (int r = 0; p != CentrePile && r <= BuildStep(Top); ++r) {
            ++Count[static_cast<std::size_t>(FaceImage(FaceSuit(Top), r))];
        }
    }
    Whole = std::all_of(Count.begin(), Count.end(), [](int N) { return N == 2; });
}

TFaceUp::TOutcome TFaceUp::Look(const TPosition& P, std::uint64_t Budget, std::uint64_t& Work) {
    if (!Whole || !LastPass(P)) {
        return TOutcome::Open;
    }
    Store = P.Store;
    Where.fill({NoPlace, NoPlace});
    for (int i = 0; i < P.StoreSize; ++i) {
        auto& W = Where[Store[static_cast<std::size_t>(i)]];
        (W[0] == NoPlace ? W[0] : W[1]) = static_cast<std::uint8_t>(i);
    }
    for (int i = 0; i < P.StoreSize; ++i) {
        const auto At = static_cast<std::size_t>(i);
        Below[At + 1] = {Mix(Below[At].A, Store[At]), Mix(Below[At].B, Store[At] + 0x100U)};
    }
    Left = Budget;
    TState S;
    S.Top = P.BaseTop;
    S.Height = static_cast<std::uint8_t>(P.StoreSize);
    S.Reserve = P.Reserve;
    const TOutcome O = Explore(S);
    Work += Budget - Left;
    return O;
}

TKey TFaceUp::KeyOf(const TState& S) const {
    const auto [Tops, Places] = Packed(S.Top, S.Reserve);
    const TKey& B = Below[S.Height];
    return {Mix(Mix(B.A, Tops), Places), Mix(Mix(B.B, Places), Tops)};
}

int TFaceUp::InStore(std::uint8_t Card, int Height) const {
    const auto& W = Where[Card];
    return (W[0] < Height ? 1 : 0) + (W[1] < Height ? 1 : 0);
}

// Copies on no pile and not in what is left of the store: in the free stock or the reserve.
int TFaceUp::Free(const TState& S, std::uint8_t Card) const {
    int N = 2 - InStore(Card, S.Height);
    for (int p : SuitPiles[static_cast<std::size_t>(FaceSuit(Card))]) {
        N -= BuildStep(S.Top[static_cast<std::size_t>(p)]) >= FaceRank(Card) ? 1 : 0;
    }
    return N;
}

// The plays that need no choice here, by the arguments of the real game's safe moves. The
// store's top card that fits is played: whatever a line does with it, the place it would take,
// or the pile the other way round, serves its twin instead. So is a free card whose copy in the
// reserve can go (its place then kept for the twin), or whose twin pile is level or ahead, or
// whose twin is not in the store, so that both copies serve either pile.
void TFaceUp::Settle(TState& S) const {
    for (bool Again = true; Again;) {
        Again = false;
        for (const auto& Pair : SuitPiles) {
            for (std::size_t k = 0; k < 2; ++k) {
                const auto At = static_cast<std::size_t>(Pair[k]);
                const auto Twin = static_cast<std::size_t>(Pair[1 - k]);
                if (Complete(S.Top[At])) {
                    continue;
                }
                const std::uint8_t Card = Wanted(S.Top[At]);
                if (S.Height > 0 && Store[S.Height - 1U] == Card) {
                    --S.Height;
                    S.Top[At] = Card;
                    Again = true;
                    continue;
                }
                const bool Level = BuildStep(S.Top[Twin]) >= BuildStep(S.Top[At]);
                const bool Parked =
                    std::find(S.Reserve.begin(), S.Reserve.end(), Card) != S.Reserve.end();
                if (Free(S, Card) > 0 && (Level || Parked || InStore(Card, S.Height) == 0)) {
                    TakeFree(S.Reserve, Card);
                    S.Top[At] = Card;
                    Again = true;
                }
            }
        }
    }
}

// Parking first: a win here is usually found at once that way, and most looks end in one.
TFaceUp::TOutcome TFaceUp::Explore(TState S) {
    Settle(S);
    bool Won = S.Height == 0;
    for (int p : OuterPiles) {
        Won = Won && Complete(S.Top[static_cast<std::size_t>(p)]);
    }
    if (Won) {
        return TOutcome::Won;
    }
    const TKey K = KeyOf(S);
    if (DeadEnds.Find(K) == TKnownTable::LostLevel) {
        return TOutcome::Dead;
    }
    if (Left == 0) {
        return TOutcome::Open;
    }
    --Left;
    bool Open = false;
    auto Try = [&](const TState& Next) {
        const TOutcome O = Explore(Next);
        Open = Open || O == TOutcome::Open;
        return O == TOutcome::Won;
    };
    if (S.Height > 0 && S.Reserve.back() == NoCard) {
        TState Next = S;
        Next.Reserve.back() = Store[--Next.Height];
        SortReserve(Next.Reserve);
        if (Try(Next)) {
            return TOutcome::Won;
        }
    }
    for (int p : OuterPiles) {
        const auto At = static_cast<std::size_t>(p);
        const auto Twin = static_cast<std::size_t>(TwinPile[At]);
        if (Complete(S.Top[At]) || (S.Top[Twin] == S.Top[At] && Twin < At)) {
            continue;
        }
        const std::uint8_t Card = Wanted(S.Top[At]);
        if (Free(S, Card) > 0) {
            TState Next = S;
            TakeFree(Next.Reserve, Card);
            Next.Top[At] = Card;
            if (Try(Next)) {
                return TOutcome::Won;
            }
        }
    }
    if (Open) {
        return TOutcome::Open;
    }
    DeadEnds.Record(K, TKnownTable::LostLevel);
    return TOutcome::Dead;
}

// In a pool: the cards still in the shoe are turned in their order, but each goes into a pool
// beside the store, where any of them may be played at any time; the store below stays shut while
// the pool holds a card. A line of the real game keeps the cards it turns on the store, over the
// cards that were there, and takes them off from the top only: here the same cards lie in the
// pool, taken off in any order, and the store opens again when they are all gone, as in the game.
//
// Two shortcuts make it small, each giving up no win. A card that fits a pile is played at once,
// from the reserve, the pool, or the store's top when the pool is empty: whatever a line does with
// it meanwhile (it waits, or the pile takes the twin and it goes to the other pile once that is
// ready), the same line with the card played now has the twin wait in its stead, at the same
// place or in the pool, or the two piles the other way round. And a pool card is parked only with
// all the others, to open the store: parked sooner, it only takes a place early.
namespace {

constexpr std::array<TKey, CardKinds> MakeCardKeys() {
    std::array<TKey, CardKinds> Keys{};
    std::uint64_t S = 0x506F6F6C4B657973ULL;
    for (TKey& K : Keys) {
        K = {SplitMix(S), SplitMix(S)};
    }
    return Keys;
}

constexpr std::array<TKey, CardKinds> CardKeys = MakeCardKeys();

void AddToPool(TKey& Pool, std::uint8_t Card, bool Add) {
    const TKey& K = CardKeys[Card];
    Pool.A = Add ? Pool.A + K.A : Pool.A - K.A;
    Pool.B = Add ? Pool.B + K.B : Pool.B - K.B;
}

bool Empty(const std::array<std::uint64_t, 2>& Pool) {
    return Pool[0] == 0 && Pool[1] == 0;
}

int Places(const std::array<std::uint8_t, ReservePlaces>& Reserve) {
    return static_cast<int>(std::count(Reserve.begin(), Reserve.end(), NoCard));
}

} // namespace

TPooled::TPooled(std::size_t MaxBytes) : DeadEnds(MaxBytes) {
    Below[0] = {0x706F6F6C00000001ULL, 0x706F6F6C00000002ULL};
}

TPooled::TOutcome TPooled::Look(const TPosition& P, std::uint64_t Budget, std::uint64_t& Work) {
    if (!LastPass(P)) {
        return TOutcome::Open;
    }
    Store = P.Store;
    for (int i = 0; i < P.StoreSize; ++i) {
        const auto At = static_cast<std::size_t>(i);
        Below[At + 1] = {Mix(Below[At].A, Store[At]), Mix(Below[At].B, Store[At] + 0x100U)};
    }
    ShoeSize = 0;
    InShoe.fill({NoPlace, NoPlace});
    for (int s = 0; s < TDeck::Size; ++s) {
        if (SlotIn(P, s)) {
            const auto Card =
                static_cast<std::uint8_t>(P.ShoeCards[static_cast<std::size_t>(s)] % CardKinds);
            auto& W = InShoe[Card];
            (W[0] == NoPlace ? W[0] : W[1]) = static_cast<std::uint8_t>(ShoeSize);
            Shoe[static_cast<std::size_t>(ShoeSize++)] = Card;
        }
    }
    // What is still to turn, by a key of its own, so that looks from other positions share it.
    Ahead[static_cast<std::size_t>(ShoeSize)] = {0x706F6F6C00000003ULL, 0x706F6F6C00000004ULL};
    for (int i = ShoeSize; i-- > 0;) {
        const auto At = static_cast<std::size_t>(i);
        Ahead[At] = {Mix(Ahead[At + 1].A, Shoe[At]), Mix(Ahead[At + 1].B, Shoe[At] + 0x100U)};
    }
    Left = Budget;
    TState S;
    S.Top = P.BaseTop;
    S.Height = static_cast<std::uint8_t>(P.StoreSize);
    S.Reserve = P.Reserve;
    const TOutcome O = Explore(S);
    Work += Budget - Left;
    return O;
}

TKey TPooled::KeyOf(const TState& S) const {
    const auto [Tops, Reserve] = Packed(S.Top, S.Reserve);
    const TKey& B = Below[S.Height];
    const TKey& A = Ahead[S.Turned];
    return {Mix(Mix(Mix(B.A ^ A.A, Tops), Reserve), S.PoolKey.A),
            Mix(Mix(Mix(B.B ^ A.B, Reserve), Tops), S.PoolKey.B)};
}

// Whether a copy of the card lies in the pool; with Take, it leaves the pool.
bool TPooled::InPool(TState& S, std::uint8_t Card, bool Take) {
    for (const std::uint8_t At : InShoe[Card]) {
        if (At == NoPlace || At >= S.Turned) {
            continue;
        }
        std::uint64_t& Word = S.Pool[At / 64U];
        const std::uint64_t Bit = std::uint64_t{1} << (At % 64U);
        if ((Word & Bit) != 0) {
            if (Take) {
                Word &= ~Bit;
                AddToPool(S.PoolKey, Card, false);
            }
            return true;
        }
    }
    return false;
}

void TPooled::Settle(TState& S) {
    for (bool Again = true; Again;) {
        Again = false;
        for (int p : OuterPiles) {
            const auto At = static_cast<std::size_t>(p);
            if (Complete(S.Top[At])) {
                continue;
            }
            const std::uint8_t Card = Wanted(S.Top[At]);
            const auto Parked = std::find(S.Reserve.begin(), S.Reserve.end(), Card);
            bool Played = true;
            if (Parked != S.Reserve.end()) {
                *Parked = NoCard;
                SortReserve(S.Reserve);
            } else if (InPool(S, Card, true)) {
            } else if (Empty(S.Pool) && S.Height > 0 && Store[S.Height - 1U] == Card) {
                --S.Height;
            } else {
                Played = false;
            }
            if (Played) {
                S.Top[At] = Card;
                Again = true;
            }
        }
    }
}

// Opening the store first: most looks that end in a win find it at once that way.
TPooled::TOutcome TPooled::Explore(TState S) {
    Settle(S);
    bool Won = S.Height == 0 && Empty(S.Pool) && S.Turned == ShoeSize;
    for (int p : OuterPiles) {
        Won = Won && Complete(S.Top[static_cast<std::size_t>(p)]);
    }
    if (Won) {
        return TOutcome::Won;
    }
    const TKey K = KeyOf(S);
    if (DeadEnds.Find(K) == TKnownTable::LostLevel) {
        return TOutcome::Dead;
    }
    if (Left == 0) {
        return TOutcome::Open;
    }
    --Left;
    bool Open = false;
    auto Try = [&](const TState& Next) {
        const TOutcome O = Explore(Next);
        Open = Open || O == TOutcome::Open;
        return O == TOutcome::Won;
    };
    const int Pooled = std::popcount(S.Pool[0]) + std::popcount(S.Pool[1]);
    if (S.Height > 0 && (Pooled > 0 ? Pooled : 1) <= Places(S.Reserve)) {
        TState Next = S;
        if (Pooled == 0) {
            Next.Reserve.back() = Store[--Next.Height];
        } else {
            for (int i = 0; i < S.Turned; ++i) {
                if ((S.Pool[static_cast<std::size_t>(i / 64)] >> (i % 64) & 1U) != 0) {
                    *std::find(Next.Reserve.begin(), Next.Reserve.end(), NoCard) =
                        Shoe[static_cast<std::size_t>(i)];
                }
            }
            Next.Pool = {};
            Next.PoolKey = {};
        }
        SortReserve(Next.Reserve);
        if (Try(Next)) {
            return TOutcome::Won;
        }
    }
    if (S.Turned < ShoeSize) {
        TState Next = S;
        const std::uint8_t At = Next.Turned++;
        Next.Pool[At / 64U] |= std::uint64_t{1} << (At % 64U);
        AddToPool(Next.PoolKey, Shoe[At], true);
        if (Try(Next)) {
            return TOutcome::Won;
        }
    }
    if (Open) {
        return TOutcome::Open;
    }
    DeadEnds.Record(K, TKnownTable::LostLevel);
    return TOutcome::Dead;
}

} // namespace solver

std::optional<bool> LostEvenFaceUp(const TPosition& Position, std::uint64_t Budget) {
    std::uint64_t Work = 0;
    switch (solver::TFaceUp(Position, DefaultSolveMemory / 4).Look(Position, Budget, Work)) {
    case solver::TFaceUp::TOutcome::Won:
        return false;
    case solver::TFaceUp::TOutcome::Dead:
        return true;
    case solver::TFaceUp::TOutcome::Open:
        break;
    }
    return std::nullopt;
}

} // namespace mirkaz
