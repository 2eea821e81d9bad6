// The solver's model of a position: its moves, their order, the moves a rule makes at once, the
// promises that leave out lines another line does as well, and the keys that name positions.
#include "SolverParts.h"

#include "Game.h"

#include <bit>

namespace mirkaz {

namespace solver {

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

bool LastPass(const TPosition& P) {
    return P.RedealsLeft <= 0 || (P.RedealsLeft == 1 && !P.DeckOut);
}

namespace {

bool FitsOn(std::uint8_t Card, std::uint8_t Top) {
    return Fits(FaceSuit(Card), FaceRank(Card), FaceSuit(Top), FaceRank(Top));
}

// Which of the four pairs of piles a pile belongs to; -1 for the Mirkaz.
constexpr std::array<int, BasePiles> PairOf{3, 2, 3, 1, -1, 1, 0, 2, 0};

// One random key for every fact a node is made of; a node's key is the xor of its facts. Made as
// the program starts rather than at compile time: 98 KB of random keys would otherwise be shipped
// in the program, where they do not compress (the browser's download above all).
struct TZobrist {
    std::array<TKey, TDeck::Size> Slot{};
    std::array<std::array<TKey, CardKinds>, TDeck::Size> Store{};
    std::array<std::array<TKey, 2>, CardKinds> Reserve{};
    // A pair of piles by its two tops, the lower card first: which pile holds which is no matter.
    std::array<std::array<std::array<TKey, CardKinds>, 2>, 4> Pair{};
    std::array<std::array<TKey, TDeck::Size>, 4> Barred{};
    TKey NoTurn{};
};

TZobrist MakeZobrist() {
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
    for (auto& Pair : Z.Pair) {
        for (auto& Row : Pair) {
            for (TKey& K : Row) {
                K = Next();
            }
        }
    }
    for (auto& Row : Z.Barred) {
        for (TKey& K : Row) {
            K = Next();
        }
    }
    Z.NoTurn = Next();
    return Z;
}

const TZobrist Zobrist = MakeZobrist();

// The pass and whether it has run out, each value of its own: a position with more passes left
// may be won where the same cards with fewer are lost, so no two may share a key.
TKey PhaseKey(const TPosition& P) {
    std::uint64_t S = 0x5061737365734CULL ^ static_cast<std::uint64_t>(P.RedealsLeft) << 1 ^
                      (P.DeckOut ? 1U : 0U);
    return {SplitMix(S), SplitMix(S)};
}

TKey PairKey(const TPosition& P, int Pair) {
    const auto& Piles = SuitPiles[static_cast<std::size_t>(Pair)];
    const std::uint8_t A = P.BaseTop[static_cast<std::size_t>(Piles[0])];
    const std::uint8_t B = P.BaseTop[static_cast<std::size_t>(Piles[1])];
    const auto& Z = Zobrist.Pair[static_cast<std::size_t>(Pair)];
    TKey K = Z[0][std::min(A, B) % CardKinds];
    K ^= Z[1][std::max(A, B) % CardKinds];
    return K;
}

int ReserveCount(const TPosition& P, std::uint8_t Card) {
    return static_cast<int>(std::count(P.Reserve.begin(), P.Reserve.end(), Card));
}

TKey PositionKey(const TPosition& P) {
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
    for (int Pair = 0; Pair < 4; ++Pair) {
        K ^= PairKey(P, Pair);
    }
    return K;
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
    const int Pair = PairOf[At];
    if (Pair >= 0) {
        K ^= PairKey(P, Pair);
    }
    P.BaseTop[At] = Card;
    ++P.BaseHeight[At];
    if (Pair >= 0) {
        K ^= PairKey(P, Pair);
    }
}

// The shoe click exactly as the game plays it: turn a card if there is one; then, with the shoe
// empty, redeal when the last pass ran out already and one is left, else end the pass. True when
// it redealt.
bool ClickShoe(TPosition& P, const TSlots& Slots, TKey& K) {
    K ^= PhaseKey(P);
    bool Redealt = false;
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
            Redealt = true;
        } else if (!P.DeckOut) {
            P.DeckOut = true;
            P.RedealsLeft -= 1;
        }
    }
    K ^= PhaseKey(P);
    return Redealt;
}

// The plain move, as the game makes it.
void ApplyMove(TPosition& P, const TMove& M, const TSlots& Slots, TKey& K) {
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
        *std::find(P.Reserve.begin(), P.Reserve.end(), NoCard) = Card;
        SortReserve(P.Reserve);
        return;
    }
    case TMoveKind::ReserveToBase: {
        *std::find(P.Reserve.rbegin(), P.Reserve.rend(), M.Card) = NoCard;
        SortReserve(P.Reserve);
        K ^= Zobrist.Reserve[M.Card][static_cast<std::size_t>(ReserveCount(P, M.Card))];
        PutOnBase(P, M.Pile, M.Card, K);
        return;
    }
    }
}

bool ShoeClickChanges(const TPosition& P) {
    return FirstSlotIn(P) >= 0 || !P.DeckOut || P.RedealsLeft >= 1;
}

// For every card, the piles it fits on (bit p for pile p), worked out once per position.
using TWantedBy = std::array<std::uint16_t, CardKinds>;

TWantedBy WantedByOf(const TPosition& P) {
    TWantedBy W{};
    for (int p = 0; p < BasePiles; ++p) {
        const std::uint8_t Top = P.BaseTop[static_cast<std::size_t>(p)];
        if (p == CentrePile || Top >= CardKinds) {
            continue;
        }
        const std::uint8_t Card = Wanted(Top);
        if (FitsOn(Card, Top)) {
            W[Card] = static_cast<std::uint16_t>(W[Card] | 1U << p);
        }
    }
    return W;
}

void BaseMovesOf(const TWantedBy& W, std::uint8_t Card, TMoveKind Kind, TMoveList& Out) {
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

// How far from its pile a store card may be and still be parked before the next turn, in the
// passes before the last: with half the reserve free or more, and with less.
constexpr int ParkAhead = 3;
constexpr int ParkAheadTight = 2;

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

// The pile of a pair that is ahead of the other, or -1 when the two are level.
int AheadPile(const TPosition& P, int Pair) {
    const auto& Piles = SuitPiles[static_cast<std::size_t>(Pair)];
    const int A = BuildStep(P.BaseTop[static_cast<std::size_t>(Piles[0])]);
    const int B = BuildStep(P.BaseTop[static_cast<std::size_t>(Piles[1])]);
    return A == B ? -1 : (A > B ? Piles[0] : Piles[1]);
}

void SetBarred(TPromises& W, int Pair, std::uint8_t Place, TKey& K) {
    auto& At = W.Barred[static_cast<std::size_t>(Pair)];
    if (At != NoPlace) {
        K ^= Zobrist.Barred[static_cast<std::size_t>(Pair)][At];
    }
    At = Place;
    if (At != NoPlace) {
        K ^= Zobrist.Barred[static_cast<std::size_t>(Pair)][At];
    }
}

void SetNoTurn(TPromises& W, bool NoTurn, TKey& K) {
    if (W.NoTurn != NoTurn) {
        K ^= Zobrist.NoTurn;
        W.NoTurn = NoTurn;
    }
}

// How many copies of each card lie in the shoe or the reserve: in the last pass, all a pile can
// be built from while the store below some card is out of reach.
std::array<int, CardKinds> LooseCards(const TPosition& P) {
    std::array<int, CardKinds> Loose{};
    for (int s = 0; s < TDeck::Size; ++s) {
        if (SlotIn(P, s)) {
            ++Loose[P.ShoeCards[static_cast<std::size_t>(s)] % CardKinds];
        }
    }
    for (const std::uint8_t C : P.Reserve) {
        if (C < CardKinds) {
            ++Loose[C];
        }
    }
    return Loose;
}

// Whether the pile can be built up to just below the card from loose cards alone.
bool PileReaches(const TPosition& P, const std::array<int, CardKinds>& Loose, int Pile,
                 std::uint8_t Card) {
    const std::uint8_t Top = P.BaseTop[static_cast<std::size_t>(Pile)];
    if (FaceSuit(Top) != FaceSuit(Card) || BuildStep(Top) >= FaceRank(Card)) {
        return false;
    }
    for (int r = BuildStep(Top) + 1; r < FaceRank(Card); ++r) {
        if (Loose[static_cast<std::size_t>(FaceImage(FaceSuit(Card), r))] == 0) {
            return false;
        }
    }
    return true;
}

bool CanReachBase(const TPosition& P, const std::array<int, CardKinds>& Loose, std::uint8_t Card) {
    const auto& Piles = SuitPiles[static_cast<std::size_t>(FaceSuit(Card))];
    return PileReaches(P, Loose, Piles[0], Card) || PileReaches(P, Loose, Piles[1], Card);
}

bool CanReachBase(const TPosition& P, std::uint8_t Card) {
    return CanReachBase(P, LooseCards(P), Card);
}

// Whether parking the store's card, which cannot reach the base, can start a dig that ends: down
// the store, a card that fits a pile, or one that can reach the base once parked, before the
// places run out. The cards parked on the way count as loose for those below them.
bool DigCanEnd(const TPosition& P, std::array<int, CardKinds> Loose, const TWantedBy& Fit) {
    int Free = static_cast<int>(std::count(P.Reserve.begin(), P.Reserve.end(), NoCard));
    for (int i = P.StoreSize - 1;; --i) {
        --Free;
        ++Loose[P.Store[static_cast<std::size_t>(i)]];
        if (i == 0) {
            return true;
        }
        const std::uint8_t Under = P.Store[static_cast<std::size_t>(i - 1)];
        if (Fit[Under] != 0) {
            return true;
        }
        if (Free == 0) {
            return false;
        }
        if (CanReachBase(P, Loose, Under)) {
            return true;
        }
    }
}

// In the last pass, whether waiting for the twin gains nothing: the twin lies under the card in
// the store, so the pile ahead cannot take it before this copy has left the store, and this copy,
// barred from that pile and from the reserve, leaves only for the pile behind once it has caught
// up. A line that waits so is matched by playing the card now: until the pile behind takes this
// copy the two lines differ only in where it lies, and from then on they are the same with the
// two piles the other way round.
bool WaitGainsNothing(const TPosition& P, std::uint8_t Card) {
    const int Top = P.StoreSize - 1;
    return std::find(P.Store.begin(), P.Store.begin() + Top, Card) != P.Store.begin() + Top;
}

} // namespace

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

TKey KeyOf(const TNode& N) {
    TKey K = PositionKey(N.P);
    const TPromises& W = N.Promises;
    for (std::size_t Pair = 0; Pair < W.Barred.size(); ++Pair) {
        if (W.Barred[Pair] != NoPlace) {
            K ^= Zobrist.Barred[Pair][W.Barred[Pair]];
        }
    }
    if (W.NoTurn) {
        K ^= Zobrist.NoTurn;
    }
    return K;
}

// The order moves are tried in, which prunes nothing: base moves, reserve cards first since they
// free a place as well; then parking the store's card before turning when it will fit soon (the
// more free places, the longer it may wait), else after. In the last pass a card left on the
// store may be buried for good, so there parking always comes first.
TMoveList MovesOf(const TPosition& P) {
    TMoveList L;
    const TWantedBy W = WantedByOf(P);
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

// Waiting for the twin. When the store's card X fits only the pile A that is ahead of the other
// pile B of its suit, a line that does not play it there now but plays this copy there later,
// before it goes back into the shoe, does no better than playing it now: the copy only waits in
// the store meanwhile, where taking it away early opens as much or more, and A takes nothing
// else in between (only a card of X's kind fits it). Nor does a line that parks this copy: from
// the reserve, playing it onto A at once loses nothing, and that is playing it there later. So
// the moves tried instead bar this copy from A and from the reserve, and A waits for the twin
// while this copy waits in the store for B to catch up. The bar is dropped once the copy goes
// back into the shoe (a redeal may then swap it with its twin), and once B draws level, so that
// the rules which play a card on either of two level piles never meet it.
//
// Digging to need. In the last pass, a line that parks store cards and then turns, the last card
// parked still in the reserve when the store has been worked back down to where it lay, does no
// better than the line that leaves that card in the store, under the cards turned onto it, and
// parks it once they are gone: until then it has a place more, and after that the two agree. In
// the last pass the store must be worked back down, so a dig goes only as deep as a card the
// line will use; a card parked last before a turn must reach the base first. One that cannot,
// since its pile needs a card that lies only under it in the store, is parked only on the way
// down to another: no turn follows it, and where the places run out before the dig could end,
// it is not parked at all.
TMoveList MovesOf(const TNode& N, unsigned Rules) {
    const TPosition& P = N.P;
    const TPromises& W = N.Promises;
    const TMoveList All = MovesOf(P);
    const int Top = P.StoreSize - 1;
    bool BarredTop = false;
    for (const std::uint8_t Place : W.Barred) {
        BarredTop = BarredTop || (Place != NoPlace && Place == Top);
    }
    // A parking after which no turn may follow and the dig cannot end leads nowhere.
    bool DeadDig = false;
    if ((Rules & RuleDigToNeed) != 0 && Top >= 0 && P.Reserve.back() == NoCard && LastPass(P)) {
        const auto Loose = LooseCards(P);
        DeadDig = !CanReachBase(P, Loose, P.Store[static_cast<std::size_t>(Top)]) &&
                  !DigCanEnd(P, Loose, WantedByOf(P));
    }
    TMoveList L;
    for (int i = 0; i < All.Size; ++i) {
        const TMove& M = All.Moves[static_cast<std::size_t>(i)];
        if ((M.Kind == TMoveKind::Shoe && W.NoTurn) ||
            (M.Kind == TMoveKind::StoreToReserve && DeadDig)) {
            continue;
        }
        if (BarredTop && (M.Kind == TMoveKind::StoreToReserve ||
                          (M.Kind == TMoveKind::StoreToBase &&
                           M.Pile == AheadPile(P, PairOf[static_cast<std::size_t>(M.Pile)])))) {
            continue;
        }
        L.Add(M);
    }
    return L;
}

std::optional<TMove> ForcedMove(const TNode& N, const TMoveList& L, unsigned Rules) {
    for (int i = 0; i < L.Size; ++i) {
        const TMove& M = L.Moves[static_cast<std::size_t>(i)];
        if (((Rules & RuleSafeBaseMove) != 0 && IsSafe(N.P, M)) ||
            ((Rules & RuleSafeReserveMove) != 0 && IsSafeFromReserve(M))) {
            return M;
        }
    }
    // In the last pass a copy that waits for the twin only waits in vain where the twin lies under
    // it; and the twin of a barred copy goes onto the pile at once, which could otherwise never
    // be finished, no copy coming back from the shoe.
    if ((Rules & RuleWaitForTwin) != 0 && LastPass(N.P)) {
        const int Pile = WaitingPile(N.P, L);
        const int Pair = Pile >= 0 ? PairOf[static_cast<std::size_t>(Pile)] : -1;
        if (Pile >= 0 &&
            (N.Promises.Barred[static_cast<std::size_t>(Pair)] != NoPlace ||
             WaitGainsNothing(N.P, N.P.Store[static_cast<std::size_t>(N.P.StoreSize - 1)]))) {
            return TMove{TMoveKind::StoreToBase, Pile,
                         N.P.Store[static_cast<std::size_t>(N.P.StoreSize - 1)]};
        }
    }
    return std::nullopt;
}

int WaitingPile(const TPosition& P, const TMoveList& L) {
    for (int i = 0; i < L.Size; ++i) {
        const TMove& M = L.Moves[static_cast<std::size_t>(i)];
        if (M.Kind == TMoveKind::StoreToBase) {
            const int Pair = PairOf[static_cast<std::size_t>(M.Pile)];
            if (Pair >= 0 && AheadPile(P, Pair) == M.Pile) {
                return M.Pile;
            }
        }
    }
    return -1;
}

void WaitForTwin(TNode& N, int Pile, TKey& K) {
    const int Pair = PairOf[static_cast<std::size_t>(Pile)];
    // One copy barred at a time; a second bar would only prune more.
    if (N.Promises.Barred[static_cast<std::size_t>(Pair)] == NoPlace) {
        SetBarred(N.Promises, Pair, static_cast<std::uint8_t>(N.P.StoreSize - 1), K);
    }
}

void Apply(TNode& N, const TMove& M, const TSlots& Slots, TKey& K, unsigned Rules) {
    TPosition& P = N.P;
    TPromises& W = N.Promises;
    const int Top = P.StoreSize - 1;
    const int Pair = M.Pile >= 0 ? PairOf[static_cast<std::size_t>(M.Pile)] : -1;
    const int Ahead = Pair >= 0 ? AheadPile(P, Pair) : -1;
    ApplyMove(P, M, Slots, K);
    switch (M.Kind) {
    case TMoveKind::Shoe:
        // A redeal sends every barred copy back into the shoe.
        if (P.StoreSize == 0) {
            for (int q = 0; q < 4; ++q) {
                SetBarred(W, q, NoPlace, K);
            }
        }
        return;
    case TMoveKind::StoreToReserve:
        SetNoTurn(W, (Rules & RuleDigToNeed) != 0 && LastPass(P) && !CanReachBase(P, M.Card), K);
        return;
    case TMoveKind::StoreToBase:
        SetNoTurn(W, false, K);
        break;
    case TMoveKind::ReserveToBase:
        break;
    }
    // The bar ends once the barred copy is on the base, the pile ahead has taken the twin, or the
    // two piles are level.
    const std::uint8_t Bar = Pair >= 0 ? W.Barred[static_cast<std::size_t>(Pair)] : NoPlace;
    if (Bar != NoPlace && ((M.Kind == TMoveKind::StoreToBase && Bar == Top) || M.Pile == Ahead ||
                           AheadPile(P, Pair) < 0)) {
        SetBarred(W, Pair, NoPlace, K);
    }
}

} // namespace solver

using namespace solver;

namespace {

constexpr std::uint8_t CardOf(const TCard& C) {
    return static_cast<std::uint8_t>(FaceImage(C.Suit, C.Rank));
}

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
    SortReserve(P.Reserve);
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
    ApplyMove(P, Move, SlotsOf(From), Unused);
    return P;
}

bool IsWon(const TPosition& Position) {
    return Position.ShoeIn[0] == 0 && Position.ShoeIn[1] == 0 && Position.StoreSize == 0 &&
           Position.Reserve[0] == NoCard;
}

} // namespace mirkaz
