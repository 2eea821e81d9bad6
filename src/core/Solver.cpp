// Depth-first search over positions, again and again with more departures from the preferred
// order of moves allowed each time, sharing one table of what is known about positions.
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

// What the search has learned, by position key: proved lost, or searched without a win while
// allowed so many departures from the preferred order of moves. One open-addressed array that
// doubles when half full, up to a cap beyond which it learns nothing new; the level sits in the
// low 16 bits of the key's second word, so a key keeps 112 bits. Level 0, the all-zero entry, is
// a free one. The array comes from calloc, which hands over large blocks already zeroed.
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

// The last pass: the shoe, once spent, can never be refilled.
bool LastPass(const TPosition& P) {
    return P.RedealsLeft == 0 || (P.RedealsLeft == 1 && !P.DeckOut);
}

// How far from its pile a store card may be and still be parked before the next turn, in the
// passes before the last: with half the reserve free or more, and with less.
constexpr int ParkAhead = 3;
constexpr int ParkAheadTight = 2;

// The order moves are tried in, which prunes nothing: base moves, reserve cards first since they
// free a place as well; then parking the store's card before turning when it will fit soon (the
// more free places, the longer it may wait), else after. In the last pass a card left on the
// store may be buried for good, so there parking always comes first.
TMoveList MovesOf(const TPosition& P) {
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
        CanPark && (LastPass(P) || StepsToBase(P, Top) <= (HalfFree ? ParkAhead : ParkAheadTight));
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

// A card played from the reserve onto pile A loses nothing even with B behind, for the place it
// leaves is kept for its twin. Against any line from before the move: until the line puts a card
// of X's kind on A or B, the position after the move matches it with A a card ahead and a place
// freer. If the line then plays X onto A, the two agree. If it plays X onto B, the position after
// the move has A and B the other way round, which play alike: a pile takes cards by its top card
// alone. If it plays the twin onto A (from the store's top or the reserve), the twin is parked
// instead, in the place X left, while the line still holds X in its place: the two agree again,
// X and its twin being the same card. If it plays the twin onto B, so does the position after
// the move, which is then ahead.
bool IsSafeFromReserve(const TMove& M) {
    return M.Kind == TMoveKind::ReserveToBase;
}

constexpr std::array<int, 8> OuterPiles{0, 1, 2, 3, 5, 6, 7, 8};
// The other pile of the same suit: 0 and 2, 3 and 5, 6 and 8, 1 and 7.
constexpr std::array<int, BasePiles> TwinPile{2, 7, 0, 5, 4, 3, 8, 1, 6};
// The two piles of each suit, by suit: clubs, diamonds, hearts, spades.
constexpr std::array<std::array<int, 2>, 4> SuitPiles{{{6, 8}, {3, 5}, {1, 7}, {0, 2}}};

// How many positions one look at the easier game may take before it gives up.
constexpr std::uint64_t RelaxedBudget = 1000;

// The last pass made easier: every card still in the shoe lies face up, free to play at any time.
// Any line of the real game is a line here (a turned card is played or parked from this free
// stock instead, and the store holds only the cards it held to start with), so a position that
// cannot be won here cannot be won at all. What is left is to work the store down from its top
// card: each either goes onto the base or into the reserve while a place is free. Only for
// positions that hold every card twice, since the free stock is what is on no pile or place.
class TRelaxed {
public:
    TRelaxed(const TPosition& Root, std::size_t MaxBytes) : DeadEnds(MaxBytes) {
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

    enum class TOutcome { Won, Dead, Open };

    // Looks at no more than Budget positions; Work counts those looked at. Open as well before the
    // last pass and for a position that does not hold every card twice.
    TOutcome Look(const TPosition& P, std::uint64_t Budget, std::uint64_t& Work) {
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

private:
    // The store is what it was to start with, worked down to Height cards.
    struct TState {
        std::array<std::uint8_t, BasePiles> Top{};
        std::uint8_t Height = 0;
        std::array<std::uint8_t, ReservePlaces> Reserve{};
    };
    static constexpr std::uint8_t NoPlace = 0xFF;

    bool Whole = false;
    std::array<std::uint8_t, TDeck::Size> Store{};
    // The one or two store places of each card.
    std::array<std::array<std::uint8_t, 2>, CardKinds> Where{};
    // Dead ends, kept from one look to the next: a state with the same cards left in the store,
    // the same piles and the same reserve is as dead in any look. By a 128-bit key made from a
    // hash of the store up to the state's height (Below) and the rest of the state.
    TKnownTable DeadEnds;
    std::array<TKey, TDeck::Size + 1> Below{TKey{0x6D69726B617A0001ULL, 0x6D69726B617A0002ULL}};
    std::uint64_t Left = 0;

    static std::uint64_t Mix(std::uint64_t H, std::uint64_t V) {
        std::uint64_t State = H ^ (V * 0xD6E8FEB86659FD93ULL);
        return SplitMix(State);
    }
    TKey KeyOf(const TState& S) const {
        std::uint64_t Tops = 0, Places = 0;
        for (int p : OuterPiles) {
            Tops = Tops << 6 | S.Top[static_cast<std::size_t>(p)];
        }
        for (std::uint8_t C : S.Reserve) {
            Places = Places << 8 | C;
        }
        const TKey& B = Below[S.Height];
        return {Mix(Mix(B.A, Tops), Places), Mix(Mix(B.B, Places), Tops)};
    }
    bool Dead(const TState& S) const { return DeadEnds.Find(KeyOf(S)) == TKnownTable::LostLevel; }
    void MarkDead(const TState& S) { DeadEnds.Record(KeyOf(S), TKnownTable::LostLevel); }

    int InStore(std::uint8_t Card, int Height) const {
        const auto& W = Where[Card];
        return (W[0] < Height ? 1 : 0) + (W[1] < Height ? 1 : 0);
    }
    // Copies on no pile and not in what is left of the store: in the free stock or the reserve.
    int Free(const TState& S, std::uint8_t Card) const {
        int N = 2 - InStore(Card, S.Height);
        for (int p : SuitPiles[static_cast<std::size_t>(FaceSuit(Card))]) {
            N -= BuildStep(S.Top[static_cast<std::size_t>(p)]) >= FaceRank(Card) ? 1 : 0;
        }
        return N;
    }
    static std::uint8_t Wanted(std::uint8_t Top) {
        return static_cast<std::uint8_t>(FaceImage(FaceSuit(Top), (FaceRank(Top) + 1) % 13));
    }
    static bool Complete(std::uint8_t Top) { return FaceRank(Top) == KingRank - 1; }
    // A free card is played from the reserve when a copy is there: the same card, a place freer.
    static void TakeFree(TState& S, std::uint8_t Card) {
        auto At = std::find(S.Reserve.begin(), S.Reserve.end(), Card);
        if (At != S.Reserve.end()) {
            *At = NoCard;
            std::sort(S.Reserve.begin(), S.Reserve.end());
        }
    }
    // The plays that need no choice here, by the arguments of the real game's safe moves. The
    // store's top card that fits is played: whatever a line does with it, the place it would
    // take, or the pile the other way round, serves its twin instead. So is a free card whose
    // copy in the reserve can go (its place then kept for the twin), or whose twin pile is level
    // or ahead, or whose twin is not in the store, so that both copies serve either pile.
    void Settle(TState& S) const {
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
                        TakeFree(S, Card);
                        S.Top[At] = Card;
                        Again = true;
                    }
                }
            }
        }
    }

    // Parking first: a win here is usually found at once that way, and most looks end in one.
    TOutcome Explore(TState S) {
        Settle(S);
        bool Won = S.Height == 0;
        for (int p : OuterPiles) {
            Won = Won && Complete(S.Top[static_cast<std::size_t>(p)]);
        }
        if (Won) {
            return TOutcome::Won;
        }
        if (Dead(S)) {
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
            std::sort(Next.Reserve.begin(), Next.Reserve.end());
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
                TakeFree(Next, Card);
                Next.Top[At] = Card;
                if (Try(Next)) {
                    return TOutcome::Won;
                }
            }
        }
        if (Open) {
            return TOutcome::Open;
        }
        MarkDead(S);
        return TOutcome::Dead;
    }
};

// What one search run found from a position: a win, a proof that there is none, or neither
// within the departures from the preferred order it was allowed.
enum class TFound { Won, Lost, Open };

class TSearch {
public:
    TSearch(const TPosition& Root, const TSolveLimits& SearchLimits)
        : Limits(SearchLimits), Slots(SlotsOf(Root)),
          Known(Limits.MaxMemory - Limits.MaxMemory / 4), Relaxed(Root, Limits.MaxMemory / 4),
          Deadline(Limits.MaxTime.count() > 0 ? std::chrono::steady_clock::now() + Limits.MaxTime
                                              : std::chrono::steady_clock::time_point::max()) {}

    // One depth-first search that may take a move other than the first of a position at most
    // Allow times on any line. What it learns stays learned for the next run.
    TFound Run(const TPosition& Root, int Allow) {
        Line.clear();
        return Search(Root, KeyOf(Root), Allow, false);
    }

    std::vector<TMove> Line;
    std::uint64_t Nodes = 0;
    bool Stopped = false;

    bool OutOfTime() const {
        return (Limits.Cancel != nullptr && Limits.Cancel->load(std::memory_order_relaxed)) ||
               std::chrono::steady_clock::now() >= Deadline;
    }

private:
    const TSolveLimits& Limits;
    TSlots Slots;
    // Positions whose every line was searched and lost (the game has no cycles, so a position
    // reached again by another way is lost again), and positions searched without a win under
    // some allowance. One entry per node at most.
    TKnownTable Known;
    TRelaxed Relaxed;
    std::chrono::steady_clock::time_point Deadline;
    std::uint64_t NextClockLook = 0;

    bool OutOfBudget() {
        if (Nodes >= Limits.MaxNodes) {
            return true;
        }
        if (Nodes >= NextClockLook) {
            NextClockLook = Nodes + 1024;
            return OutOfTime();
        }
        return false;
    }

    TFound Search(const TPosition& P, const TKey& K, int Allow, bool Turned) {
        if (IsWon(P)) {
            return TFound::Won;
        }
        TMoveList L = MovesOf(P);
        for (int i = 0; i < L.Size; ++i) {
            const TMove& M = L.Moves[static_cast<std::size_t>(i)];
            if (((Limits.Rules & RuleSafeBaseMove) != 0 && IsSafe(P, M)) ||
                ((Limits.Rules & RuleSafeReserveMove) != 0 && IsSafeFromReserve(M))) {
                L.Moves[0] = M;
                L.Size = 1;
                break;
            }
        }
        // A position with one move is lost exactly when the next one is, and that one is looked
        // up in its turn: only branching positions go into the table.
        const bool Branches = L.Size > 1;
        if (Branches) {
            const std::uint16_t Level = Known.Find(K);
            if (Level == TKnownTable::LostLevel) {
                return TFound::Lost;
            }
            if (Level > Allow) {
                return TFound::Open; // searched already with this allowance or more
            }
        }
        if (OutOfBudget()) {
            Stopped = true;
            return TFound::Open;
        }
        ++Nodes;
        // Looked at after a turn, the one move that puts a card out of the easier game's reach
        // (any other is a move of its own), and only where there is a choice: with none, the
        // next position is looked at in its turn.
        if (Branches && Turned && (Limits.Rules & RuleLastPassRelaxation) != 0 &&
            Relaxed.Look(P, std::min(RelaxedBudget, Limits.MaxNodes - Nodes), Nodes) ==
                TRelaxed::TOutcome::Dead) {
            Known.Record(K, TKnownTable::LostLevel);
            return TFound::Lost;
        }
        bool Complete = true;
        for (int i = 0; i < L.Size; ++i) {
            const int Cost = i == 0 ? 0 : 1;
            if (Cost > Allow) {
                Complete = false;
                break;
            }
            const TMove& M = L.Moves[static_cast<std::size_t>(i)];
            TPosition Next = P;
            TKey NextKey = K;
            Apply(Next, M, Slots, NextKey);
            Line.push_back(M);
            const TFound F = Search(Next, NextKey, Allow - Cost, M.Kind == TMoveKind::Shoe);
            if (F == TFound::Won) {
                return F;
            }
            Line.pop_back();
            if (Stopped) {
                return TFound::Open;
            }
            Complete = Complete && F == TFound::Lost;
        }
        if (Branches) {
            Known.Record(K, Complete ? TKnownTable::LostLevel
                                     : static_cast<std::uint16_t>(std::min(Allow + 1, MaxLevel)));
        }
        return Complete ? TFound::Lost : TFound::Open;
    }

    static constexpr int MaxLevel = TKnownTable::LostLevel - 1;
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

std::optional<bool> LostEvenFaceUp(const TPosition& Position, std::uint64_t Budget) {
    std::uint64_t Work = 0;
    switch (TRelaxed(Position, DefaultSolveMemory / 4).Look(Position, Budget, Work)) {
    case TRelaxed::TOutcome::Won:
        return false;
    case TRelaxed::TOutcome::Dead:
        return true;
    case TRelaxed::TOutcome::Open:
        break;
    }
    return std::nullopt;
}

bool IsWon(const TPosition& Position) {
    return Position.ShoeIn[0] == 0 && Position.ShoeIn[1] == 0 && Position.StoreSize == 0 &&
           Position.Reserve[0] == NoCard;
}

// Most wins keep close to the preferred order of moves, but where they leave it may be anywhere
// along a line hundreds of moves long: a plain depth-first search that took one wrong turn early
// spends its whole budget below it. So the search runs again and again, each time allowed one
// more departure from that order on any line, and every run finds what the ones before it
// learned. A run that was never cut short by its allowance has covered every line, so its Lost
// is a proof.
TSolveResult Solve(const TPosition& From, const TSolveLimits& Limits) {
    TSearch Search(From, Limits);
    TSolveResult R;
    for (int Allow = 0; !Search.Stopped; ++Allow) {
        const TFound F = Search.Run(From, Allow);
        if (F == TFound::Won) {
            R.Verdict = TVerdict::Won;
            R.Line = std::move(Search.Line);
            break;
        }
        if (F == TFound::Lost) {
            R.Verdict = TVerdict::Lost;
            break;
        }
    }
    R.Nodes = Search.Nodes;
    return R;
}

} // namespace mirkaz
