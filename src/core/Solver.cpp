// Depth-first search over positions, with a table of positions already proved lost.
#include "Solver.h"

#include "Game.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

namespace mirkaz {

namespace {

constexpr int CardKinds = 52;
constexpr int KingRank = 12;

constexpr std::uint8_t CardOf(const TCard& C) {
    return static_cast<std::uint8_t>(FaceImage(C.Suit, C.Rank));
}

bool FitsOn(std::uint8_t Card, std::uint8_t Top) {
    return Fits(FaceSuit(Card), FaceRank(Card), FaceSuit(Top), FaceRank(Top));
}

// Where a top card stands in the building order of a pile: the king below the ace.
int BuildStep(std::uint8_t Top) {
    return FaceRank(Top) == KingRank ? -1 : FaceRank(Top);
}

bool SlotIn(const TPosition& P, int Slot) {
    return (P.ShoeIn[static_cast<std::size_t>(Slot / 64)] >> (Slot % 64) & 1U) != 0;
}

void SetSlot(TPosition& P, int Slot, bool In) {
    const std::uint64_t Bit = std::uint64_t{1} << (Slot % 64);
    std::uint64_t& Word = P.ShoeIn[static_cast<std::size_t>(Slot / 64)];
    Word = In ? Word | Bit : Word & ~Bit;
}

int FirstSlotIn(const TPosition& P) {
    if (P.ShoeIn[0] != 0) {
        return std::countr_zero(P.ShoeIn[0]);
    }
    return P.ShoeIn[1] != 0 ? 64 + std::countr_zero(P.ShoeIn[1]) : -1;
}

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

// Positions proved lost, by key, in one open-addressed array that doubles when half full. The
// all-zero key marks a free entry; a position whose key is zero is kept as key {0, 1}. The array
// comes from calloc, which hands over large blocks already zeroed instead of writing them.
class TLostTable {
public:
    TLostTable() : Keys(Allocate(Size)) {}

    bool Contains(TKey K) const {
        K = Stored(K);
        for (std::size_t i = K.A & (Size - 1);; i = (i + 1) & (Size - 1)) {
            if (Keys[i] == K) {
                return true;
            }
            if (Keys[i] == TKey{}) {
                return false;
            }
        }
    }
    void Insert(const TKey& K) {
        if (2 * (Used + 1) > Size) {
            Grow();
        }
        Place(Stored(K));
        ++Used;
    }

private:
    struct TFree {
        void operator()(TKey* Block) const { std::free(Block); }
    };
    using TBlock = std::unique_ptr<TKey[], TFree>;

    std::size_t Size = 1U << 10;
    TBlock Keys;
    std::size_t Used = 0;

    static TBlock Allocate(std::size_t Count) {
        auto* Block = static_cast<TKey*>(std::calloc(Count, sizeof(TKey)));
        if (Block == nullptr) {
            throw std::bad_alloc();
        }
        return TBlock(Block);
    }
    static TKey Stored(const TKey& K) { return K == TKey{} ? TKey{0, 1} : K; }
    void Place(const TKey& K) {
        std::size_t i = K.A & (Size - 1);
        while (Keys[i] != TKey{}) {
            i = (i + 1) & (Size - 1);
        }
        Keys[i] = K;
    }
    void Grow() {
        TBlock Old = Allocate(2 * Size);
        Old.swap(Keys);
        const std::size_t OldSize = Size;
        Size *= 2;
        for (std::size_t i = 0; i < OldSize; ++i) {
            if (Old[i] != TKey{}) {
                Place(Old[i]);
            }
        }
    }
};

constexpr std::uint64_t SplitMix(std::uint64_t& State) {
    std::uint64_t Z = (State += 0x9E3779B97F4A7C15ULL);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    return Z ^ (Z >> 31);
}

// One random key for every fact a position is made of; a position's key is the xor of its facts.
struct TZobrist {
    std::array<TKey, TDeck::Size> Slot{};
    std::array<std::array<TKey, CardKinds>, TDeck::Size> Store{};
    std::array<std::array<TKey, 2>, CardKinds> Reserve{};
    std::array<std::array<TKey, CardKinds>, BasePiles> Base{};
    std::array<TKey, 8> Phase{};
};

constexpr TZobrist MakeZobrist() {
    TZobrist Z;
    std::uint64_t S = 0x4D69726B617AULL;
    auto Next = [&S]() { return TKey{SplitMix(S), SplitMix(S)}; };
    for (TKey& K : Z.Slot) {
        K = Next();
    }
    for (auto& Row : Z.Store) {
        for (TKey& K : Row) {
            K = Next();
        }
    }
    for (auto& Row : Z.Reserve) {
        for (TKey& K : Row) {
            K = Next();
        }
    }
    for (auto& Row : Z.Base) {
        for (TKey& K : Row) {
            K = Next();
        }
    }
    for (TKey& K : Z.Phase) {
        K = Next();
    }
    return Z;
}

constexpr TZobrist Zobrist = MakeZobrist();

// Passes go 3..0 in every game; anything else is folded in, which costs nothing but a weaker key.
const TKey& PhaseKey(const TPosition& P) {
    return Zobrist.Phase[static_cast<std::size_t>((P.RedealsLeft & 3) * 2 + (P.DeckOut ? 1 : 0))];
}

int ReserveCount(const TPosition& P, std::uint8_t Card) {
    return static_cast<int>(std::count(P.Reserve.begin(), P.Reserve.end(), Card));
}

TKey KeyOf(const TPosition& P) {
    TKey K = PhaseKey(P);
    for (int s = 0; s < TDeck::Size; ++s) {
        if (SlotIn(P, s)) {
            K ^= Zobrist.Slot[static_cast<std::size_t>(s)];
        }
    }
    for (int i = 0; i < P.StoreSize; ++i) {
        K ^= Zobrist.Store[static_cast<std::size_t>(i)][P.Store[static_cast<std::size_t>(i)]];
    }
    for (std::size_t i = 0; i < P.Reserve.size() && P.Reserve[i] != NoCard; ++i) {
        const bool Second = i > 0 && P.Reserve[i - 1] == P.Reserve[i];
        K ^= Zobrist.Reserve[P.Reserve[i]][Second ? 1 : 0];
    }
    for (std::size_t p = 0; p < BasePiles; ++p) {
        K ^= Zobrist.Base[p][P.BaseTop[p]];
    }
    return K;
}

// The two slots of every card in the shoe, lower first, for putting cards back on a redeal.
using TSlots = std::array<std::array<std::uint8_t, 2>, CardKinds>;

TSlots SlotsOf(const TPosition& P) {
    TSlots S{};
    std::array<int, CardKinds> Seen{};
    for (int s = 0; s < TDeck::Size; ++s) {
        const std::uint8_t Card = P.ShoeCards[static_cast<std::size_t>(s)];
        if (Card < CardKinds && Seen[Card] < 2) {
            S[Card][static_cast<std::size_t>(Seen[Card]++)] = static_cast<std::uint8_t>(s);
        }
    }
    return S;
}

std::uint8_t PopStore(TPosition& P, TKey& K) {
    const auto Top = static_cast<std::size_t>(--P.StoreSize);
    const std::uint8_t Card = P.Store[Top];
    K ^= Zobrist.Store[Top][Card];
    P.Store[Top] = 0;
    return Card;
}

void PutOnBase(TPosition& P, int Pile, std::uint8_t Card, TKey& K) {
    const auto At = static_cast<std::size_t>(Pile);
    K ^= Zobrist.Base[At][P.BaseTop[At]];
    K ^= Zobrist.Base[At][Card];
    P.BaseTop[At] = Card;
    ++P.BaseHeight[At];
}

// The shoe click exactly as the game plays it: turn a card if there is one; then, with the shoe
// empty, redeal when the last pass ran out already and one is left, else end the pass.
void ClickShoe(TPosition& P, const TSlots& Slots, TKey& K) {
    K ^= PhaseKey(P);
    const int Slot = FirstSlotIn(P);
    if (Slot >= 0) {
        SetSlot(P, Slot, false);
        K ^= Zobrist.Slot[static_cast<std::size_t>(Slot)];
        const std::uint8_t Card = P.ShoeCards[static_cast<std::size_t>(Slot)];
        K ^= Zobrist.Store[static_cast<std::size_t>(P.StoreSize)][Card];
        P.Store[static_cast<std::size_t>(P.StoreSize++)] = Card;
    }
    if (FirstSlotIn(P) < 0) {
        if (P.DeckOut && P.RedealsLeft >= 1) {
            // Each card goes back into the lowest free slot of its kind, so a card whose twin
            // is elsewhere may come out far earlier than it did in the last pass.
            for (int i = 0; i < P.StoreSize; ++i) {
                const auto At = static_cast<std::size_t>(i);
                const std::uint8_t Card = P.Store[At];
                K ^= Zobrist.Store[At][Card];
                P.Store[At] = 0;
                const auto& Two = Slots[Card];
                const int Free = SlotIn(P, Two[0]) ? Two[1] : Two[0];
                SetSlot(P, Free, true);
                K ^= Zobrist.Slot[static_cast<std::size_t>(Free)];
            }
            P.StoreSize = 0;
            P.DeckOut = false;
        } else if (!P.DeckOut) {
            P.DeckOut = true;
            P.RedealsLeft -= 1;
        }
    }
    K ^= PhaseKey(P);
}

void Apply(TPosition& P, const TMove& M, const TSlots& Slots, TKey& K) {
    switch (M.Kind) {
    case TMoveKind::Shoe:
        ClickShoe(P, Slots, K);
        return;
    case TMoveKind::StoreToBase:
        PutOnBase(P, M.Pile, PopStore(P, K), K);
        return;
    case TMoveKind::StoreToReserve: {
        const std::uint8_t Card = PopStore(P, K);
        K ^= Zobrist.Reserve[Card][static_cast<std::size_t>(ReserveCount(P, Card))];
        auto Free = std::find(P.Reserve.begin(), P.Reserve.end(), NoCard);
        *Free = Card;
        std::sort(P.Reserve.begin(), P.Reserve.end());
        return;
    }
    case TMoveKind::ReserveToBase: {
        auto Last = std::find(P.Reserve.rbegin(), P.Reserve.rend(), M.Card);
        *Last = NoCard;
        std::sort(P.Reserve.begin(), P.Reserve.end());
        K ^= Zobrist.Reserve[M.Card][static_cast<std::size_t>(ReserveCount(P, M.Card))];
        PutOnBase(P, M.Pile, M.Card, K);
        return;
    }
    }
}

bool ShoeClickChanges(const TPosition& P) {
    return FirstSlotIn(P) >= 0 || !P.DeckOut || P.RedealsLeft >= 1;
}

// At most the store's top and eight reserve cards on two piles each, a shoe click and a parking.
constexpr int MaxMoves = 2 * (1 + ReservePlaces) + 2;

struct TMoveList {
    std::array<TMove, MaxMoves> Moves{};
    int Size = 0;

    void Add(const TMove& M) { Moves[static_cast<std::size_t>(Size++)] = M; }
};

// For every card, the piles it fits on (bit p for pile p), worked out once per position.
using TWanted = std::array<std::uint16_t, CardKinds>;

TWanted WantedOf(const TPosition& P) {
    TWanted W{};
    for (int p = 0; p < BasePiles; ++p) {
        const std::uint8_t Top = P.BaseTop[static_cast<std::size_t>(p)];
        if (p == CentrePile || Top >= CardKinds) {
            continue;
        }
        const auto Card =
            static_cast<std::uint8_t>(FaceImage(FaceSuit(Top), (FaceRank(Top) + 1) % 13));
        if (FitsOn(Card, Top)) {
            W[Card] = static_cast<std::uint16_t>(W[Card] | 1U << p);
        }
    }
    return W;
}

void BaseMovesOf(const TWanted& W, std::uint8_t Card, TMoveKind Kind, TMoveList& Out) {
    for (unsigned Piles = Card < CardKinds ? W[Card] : 0U; Piles != 0; Piles &= Piles - 1) {
        Out.Add({Kind, std::countr_zero(Piles), Card});
    }
}

// How many cards must go onto the base before this one can: the nearer of its suit's piles that
// can still take it.
int StepsToBase(const TPosition& P, std::uint8_t Card) {
    int Low = 99, High = -99;
    for (int p = 0; p < BasePiles; ++p) {
        const std::uint8_t Top = P.BaseTop[static_cast<std::size_t>(p)];
        if (p != CentrePile && FaceSuit(Top) == FaceSuit(Card)) {
            Low = std::min(Low, BuildStep(Top));
            High = std::max(High, BuildStep(Top));
        }
    }
    const int Step = FaceRank(Card) == KingRank ? -1 : FaceRank(Card);
    return Step > High ? Step - High : Step - Low;
}

// How far from its pile a store card may be and still be parked before the next turn, with half
// the reserve free or less.
struct TOrdering {
    int ParkAhead = 3;
    int ParkAheadTight = 2;
};

// The order moves are tried in, which prunes nothing: base moves, reserve cards first since they
// free a place as well; then parking the store's card before turning when it will fit soon (the
// more free places, the longer it may wait), else after.
TMoveList MovesOf(const TPosition& P, const TOrdering& Order = {}) {
    TMoveList L;
    const TWanted W = WantedOf(P);
    for (std::size_t i = 0; i < P.Reserve.size() && P.Reserve[i] != NoCard; ++i) {
        if (i == 0 || P.Reserve[i] != P.Reserve[i - 1]) {
            BaseMovesOf(W, P.Reserve[i], TMoveKind::ReserveToBase, L);
        }
    }
    if (P.StoreSize > 0) {
        BaseMovesOf(W, P.Store[static_cast<std::size_t>(P.StoreSize - 1)], TMoveKind::StoreToBase,
                    L);
    }
    const bool CanPark = P.StoreSize > 0 && P.Reserve.back() == NoCard;
    const std::uint8_t Top =
        P.StoreSize > 0 ? P.Store[static_cast<std::size_t>(P.StoreSize - 1)] : NoCard;
    const bool HalfFree = P.Reserve[ReservePlaces / 2] == NoCard;
    const bool ParkFirst =
        CanPark && StepsToBase(P, Top) <= (HalfFree ? Order.ParkAhead : Order.ParkAheadTight);
    if (ParkFirst) {
        L.Add({TMoveKind::StoreToReserve, -1, Top});
    }
    if (ShoeClickChanges(P)) {
        L.Add({TMoveKind::Shoe, -1, NoCard});
    }
    if (CanPark && !ParkFirst) {
        L.Add({TMoveKind::StoreToReserve, -1, Top});
    }
    return L;
}

// A base move of X onto pile A loses nothing when the other pile B of X's suit is level with A
// or ahead of it: whatever a line from before the move does, the position after it can do too.
// Taking X away from the store or the reserve only opens the card beneath or a place; on a
// redeal every other card goes back to the same slot, and X's twin, should it be in the store,
// only to an earlier slot of its kind; a pass that runs out one click sooner ends as before. Where
// the line would later put X's twin on A, B still stops at the card below X, so the twin goes
// there. With B behind A this fails: the twin could be left with no pile, so no rule applies.
bool IsSafe(const TPosition& P, const TMove& M) {
    if (M.Kind != TMoveKind::StoreToBase && M.Kind != TMoveKind::ReserveToBase) {
        return false;
    }
    const std::uint8_t OnA = P.BaseTop[static_cast<std::size_t>(M.Pile)];
    for (int q = 0; q < BasePiles; ++q) {
        const std::uint8_t OnB = P.BaseTop[static_cast<std::size_t>(q)];
        if (q != M.Pile && q != CentrePile && FaceSuit(OnB) == FaceSuit(M.Card)) {
            return BuildStep(OnB) >= BuildStep(OnA);
        }
    }
    return false;
}

class TSearch {
public:
    TSearch(const TPosition& Root, const TSolveLimits& SearchLimits)
        : Limits(SearchLimits), Slots(SlotsOf(Root)),
          Deadline(Limits.MaxTime.count() > 0 ? std::chrono::steady_clock::now() + Limits.MaxTime
                                              : std::chrono::steady_clock::time_point::max()) {}

    // One depth-first search in the given order with NodeBudget more nodes. Positions proved lost
    // stay proved for the next run, whatever its order.
    bool Run(const TPosition& Root, const TOrdering& RunOrder, std::uint64_t NodeBudget) {
        Order = RunOrder;
        Budget = Limits.MaxNodes - Nodes <= NodeBudget ? Limits.MaxNodes : Nodes + NodeBudget;
        Stopped = false;
        Line.clear();
        return Search(Root, KeyOf(Root));
    }

    std::vector<TMove> Line;
    std::uint64_t Nodes = 0;
    bool Stopped = false;

private:
    const TSolveLimits& Limits;
    TSlots Slots;
    TOrdering Order;
    std::uint64_t Budget = 0;
    std::chrono::steady_clock::time_point Deadline;
    // Positions whose every line was searched and lost; the game has no cycles, so a position
    // reached again by another way is lost again. One entry per node at most.
    TLostTable Lost;

public:
    bool OutOfTime() const {
        return (Limits.Cancel != nullptr && Limits.Cancel->load(std::memory_order_relaxed)) ||
               std::chrono::steady_clock::now() >= Deadline;
    }

private:
    bool Search(const TPosition& P, const TKey& K) {
        if (IsWon(P)) {
            return true;
        }
        TMoveList L = MovesOf(P, Order);
        if ((Limits.Rules & RuleSafeBaseMove) != 0) {
            for (int i = 0; i < L.Size; ++i) {
                if (IsSafe(P, L.Moves[static_cast<std::size_t>(i)])) {
                    L.Moves[0] = L.Moves[static_cast<std::size_t>(i)];
                    L.Size = 1;
                    break;
                }
            }
        }
        // A position with one move is lost exactly when the next one is, and that one is looked
        // up in its turn: only branching positions go into the table.
        const bool Branches = L.Size > 1;
        if (Branches && Lost.Contains(K)) {
            return false;
        }
        if (Nodes >= Budget || (Nodes % 1024 == 0 && OutOfTime())) {
            Stopped = true;
            return false;
        }
        ++Nodes;
        for (int i = 0; i < L.Size; ++i) {
            const TMove& M = L.Moves[static_cast<std::size_t>(i)];
            TPosition Next = P;
            TKey NextKey = K;
            Apply(Next, M, Slots, NextKey);
            Line.push_back(M);
            if (Search(Next, NextKey)) {
                return true;
            }
            Line.pop_back();
            if (Stopped) {
                return false;
            }
        }
        if (Branches) {
            Lost.Insert(K);
        }
        return false;
    }
};

} // namespace

TPosition PositionOf(const TGame& Game) {
    TPosition P;
    for (int s = 0; s < TDeck::Size; ++s) {
        const TCard C = Game.Deck.Peek(s);
        P.ShoeCards[static_cast<std::size_t>(s)] = CardOf(C);
        SetSlot(P, s, C.Present);
    }
    for (const TCard& C : Game.Table[AreaStore][0]) {
        if (C.Present) {
            P.Store[static_cast<std::size_t>(P.StoreSize++)] = CardOf(C);
        }
    }
    P.Reserve.fill(NoCard);
    for (int r = 0; r < ReservePlaces; ++r) {
        const int Top = Game.TopImage(AreaReserve, r);
        if (Top != PicEmpty) {
            P.Reserve[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(Top);
        }
    }
    std::sort(P.Reserve.begin(), P.Reserve.end());
    // An empty base pile reads as the first slot of pile 0, as it does in the game; after a deal
    // no base pile is ever empty.
    for (int p = 0; p < BasePiles; ++p) {
        const auto At = static_cast<std::size_t>(p);
        const int Top = Game.TopImage(AreaBase, p);
        P.BaseTop[At] =
            Top != PicEmpty ? static_cast<std::uint8_t>(Top) : CardOf(Game.Table[AreaBase][0][0]);
        for (const TCard& C : Game.Table[AreaBase][At]) {
            P.BaseHeight[At] = static_cast<std::uint8_t>(P.BaseHeight[At] + (C.Present ? 1 : 0));
        }
    }
    P.RedealsLeft = Game.RedealsLeft;
    P.DeckOut = Game.DeckOut;
    return P;
}

std::vector<TMove> LegalMoves(const TPosition& From) {
    const TMoveList L = MovesOf(From);
    return {L.Moves.begin(), L.Moves.begin() + L.Size};
}

TPosition Play(const TPosition& From, const TMove& Move) {
    TPosition P = From;
    TKey Unused;
    Apply(P, Move, SlotsOf(From), Unused);
    return P;
}

bool IsWon(const TPosition& Position) {
    return Position.ShoeIn[0] == 0 && Position.ShoeIn[1] == 0 && Position.StoreSize == 0 &&
           Position.Reserve[0] == NoCard;
}

// Wins are common and a search in a poor order can spend its budget deep in one lost subtree, so
// a few short searches in other orders come first; the last one has the rest of the budget. A
// search that ends within its share has covered every line, so its Lost is as good as any.
TSolveResult Solve(const TPosition& From, const TSolveLimits& Limits) {
    static constexpr std::array<TOrdering, 4> Orders{{{3, 2}, {1, 0}, {5, 3}, {3, 2}}};
    TSearch Search(From, Limits);
    TSolveResult R;
    for (std::size_t i = 0; i < Orders.size(); ++i) {
        const std::uint64_t Share =
            i + 1 < Orders.size() ? Limits.MaxNodes / 8 : std::numeric_limits<std::uint64_t>::max();
        if (Search.Run(From, Orders[i], Share)) {
            R.Verdict = TVerdict::Won;
            R.Line = std::move(Search.Line);
            break;
        }
        if (!Search.Stopped) {
            R.Verdict = TVerdict::Lost;
            break;
        }
        if (Search.OutOfTime()) {
            break;
        }
    }
    R.Nodes = Search.Nodes;
    return R;
}

} // namespace mirkaz
