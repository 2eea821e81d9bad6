// The deal, the rules of every click, the redeal and undo, and the end-of-game verdict.
#include "Game.h"

#include "Random.h"
#include "Texts.h"

#include <string>

namespace mirkaz {

namespace {

// The table's type is deduced, so one helper serves const and changing methods alike. Indexes are
// not checked; callers pass valid ones.
template <class TTableRef> auto& PileOf(TTableRef& Table, int Area, int Pile) {
    return Table[static_cast<std::size_t>(Area)][static_cast<std::size_t>(Pile)];
}

// The top card is the present slot with the highest number.
template <class TPileRef> auto TopOf(TPileRef& Pile) -> decltype(&Pile[0]) {
    // Slots fill from the front, so the search runs from the back; a null result means an empty
    // pile.
    for (auto It = Pile.rbegin(); It != Pile.rend(); ++It) {
        if (It->Present) {
            return &*It;
        }
    }
    return nullptr;
}

// Each suit's two kings go to a pair of base piles: the first while it is empty, then the other.
constexpr std::array<std::array<int, 2>, 4> KingPiles{{{6, 8}, {3, 5}, {4, 7}, {0, 2}}};

// The one base pile that KingPiles leaves out; it starts with an ace of hearts instead of a king.
constexpr int HeartsAcePile = 1;

} // namespace

// Seeds the generator but deals nothing: the table stays empty until NewDeal, which seeds again.
TGame::TGame(TGameWindow& GameWindow, TClock GameClock) : Window(GameWindow), Clock(GameClock) {
    SeedRandom(static_cast<unsigned>(Clock()));
}

// Copies the whole position but reports to the window given here. Unlike the other constructor it
// does not seed, so making a copy leaves the generator's sequence alone.
TGame::TGame(const TGame& Other, TGameWindow& GameWindow)
    : Table(Other.Table), Deck(Other.Deck), RedealsLeft(Other.RedealsLeft), DeckOut(Other.DeckOut),
      SelSuit(Other.SelSuit), SelRank(Other.SelRank), SrcArea(Other.SrcArea),
      SrcPile(Other.SrcPile), DstSuit(Other.DstSuit), DstRank(Other.DstRank),
      HitArea(Other.HitArea), HitPile(Other.HitPile), Window(GameWindow), Clock(Other.Clock) {}

std::time_t TGame::SystemClock() {
    return std::time(nullptr);
}

// The caller must keep the result in a named variable, since the old sink comes back when the
// scope dies. Scopes may nest, as when a won game deals anew from within a click.
TMessageScope TGame::RouteMessages() {
    return TMessageScope({[](void* Context, std::string_view Text) {
                              static_cast<TGameWindow*>(Context)->ShowMessage(Text);
                          },
                          &Window});
}

const TCard* TGame::TopSlot(int Area, int Pile) const {
    return TopOf(PileOf(Table, Area, Pile));
}

// An empty pile reads as the first card of base pile 0, which after any deal is a spades king.
TCard TGame::PeekTop(int Area, int Pile) const {
    const TCard* Top = TopSlot(Area, Pile);
    return Top != nullptr ? *Top : Table[0][0][0];
}

// Unlike PeekTop, this tells an empty pile apart from one that shows a king of spades.
int TGame::TopImage(int Area, int Pile) const {
    const TCard* Top = TopSlot(Area, Pile);
    return Top != nullptr ? FaceImage(Top->Suit, Top->Rank) : PicEmpty;
}

TCard TGame::GetTop(int Area, int Pile, bool Peek) {
    TCard* Top = TopOf(PileOf(Table, Area, Pile));
    if (Top == nullptr) {
        return Table[0][0][0];
    }
    // Peek becomes the slot's Present flag: true leaves the card lying, false takes it off. The
    // copy returned carries the same flag.
    Top->Present = Peek;
    return *Top;
}

void TGame::PutCard(int Area, int Pile, bool FromDeck, const TCard& Card) {
    // Tested before Deck.Next is called, which on an empty shoe would put up a message and still
    // return a card.
    if (FromDeck && !Deck.HasCards()) {
        return;
    }
    for (TCard& S : PileOf(Table, Area, Pile)) {
        if (!S.Present) {
            if (FromDeck) {
                S = Deck.Next();
            } else {
                S.Suit = Card.Suit;
                S.Rank = Card.Rank;
            }
            // Needed for a dealt card as well, because Deck.Next returns it with Present already
            // off.
            S.Present = true;
            return;
        }
    }
}

void TGame::MoveCard(int SrcA, int SrcP, int DstA, int DstP) {
    // Without this check GetTop would hand over base pile 0's first card, and the target would
    // gain a card taken from nowhere.
    if (!PileHasCards(SrcA, SrcP)) {
        return;
    }
    PutCard(DstA, DstP, false, GetTop(SrcA, SrcP, false));
}

bool TGame::PileHasCards(int Area, int Pile) const {
    // The first slot is enough: cards are added at the first free slot and taken from the top, so
    // a pile has no gaps.
    return PileOf(Table, Area, Pile)[0].Present;
}

void TGame::NewDeal() {
    auto Scope = RouteMessages();
    SelSuit = SelRank = -1;
    Window.EnableUndo(false);
    DeckOut = false;
    RedealsLeft = PassCount;
    // Seeding right before the shuffle makes the deal depend on the clock's value alone, so a
    // fixed clock repeats it.
    SeedRandom(static_cast<unsigned>(Clock()));
    Deck.Shuffle();
    for (auto& Area : Table) {
        for (auto& Pile : Area) {
            for (TCard& S : Pile) {
                S.Present = false;
            }
        }
    }
    // Kings and the first ace of hearts are pulled from the shoe before anything is dealt from it,
    // or they could land in the reserve. The shoe keeps 104 - 8 - 1 - 8 - 1 = 86 cards after the
    // deal.
    for (int i = 0; i < TDeck::Size; ++i) {
        const TCard C = Deck.Peek(i);
        if (C.Rank == 12) {
            Deck.Take(i);
            const auto& Pair = KingPiles[static_cast<std::size_t>(C.Suit)];
            // The first spades king finds pile 0 empty and goes there; the second finds it taken
            // and goes to pile 2.
            PutCard(AreaBase, PileHasCards(AreaBase, Pair[0]) ? Pair[1] : Pair[0], false, C);
        }
        // Once the pile is filled, the second ace of hearts fails this test and stays in the shoe.
        if (!PileHasCards(AreaBase, HeartsAcePile) && C.Suit == 2 && C.Rank == 0) {
            Deck.Take(i);
            PutCard(AreaBase, HeartsAcePile, false, C);
        }
    }
    for (int r = 0; r < ReservePlaces; ++r) {
        PutCard(AreaReserve, r, true);
    }
    PutCard(AreaStore, 0, true);
    DrawTable();
    SetPassesLeftText();
}

void TGame::SetPassesLeftText() {
    Window.SetStatusText(0, std::string(Texts::PassesLeft) + std::to_string(RedealsLeft));
}

// SrcArea and SrcPile keep their old values, so code must look at the selection before it trusts
// them.
void TGame::ClearPick() {
    SelSuit = SelRank = DstSuit = DstRank = -1;
}

bool TGame::SourceStillHoldsPick() const {
    const TCard Top = PeekTop(SrcArea, SrcPile);
    return Top.Suit == SelSuit && Top.Rank == SelRank;
}

void TGame::FormMouseUp(TMouseButton Button, int X, int Y) {
    auto Scope = RouteMessages();
    // A right click only redraws; the pick and the undo state survive it.
    if (Button == TMouseButton::mbRight) {
        DrawTable();
        HitArea = -1;
        return;
    }
    if (Inside(ShoeX, ShoeY, X, Y)) {
        ClickShoe();
        return;
    }
    // The store is never a target: a click here replaces any earlier pick with the store's top
    // card, which stays where it is until a later click moves it.
    const TPlace& Store = Places[StorePlace];
    if (Inside(Store.X, Store.Y, X, Y)) {
        Window.EnableUndo(false);
        const TCard Top = GetTop(AreaStore, 0, true);
        SelSuit = Top.Suit;
        SelRank = Top.Rank;
        SrcArea = AreaStore;
        SrcPile = 0;
        return;
    }

    HitArea = HitPile = -1;
    for (int Row = 0; Row < HitPlaces; ++Row) {
        const TPlace& P = Places[static_cast<std::size_t>(Row)];
        if (Inside(P.X, P.Y, X, Y)) {
            HitArea = P.Area;
            HitPile = P.Pile;
            break;
        }
    }
    // A click on bare table changes neither the pick nor the undo state.
    if (HitArea == -1) {
        return;
    }

    const TCard Hit = GetTop(HitArea, HitPile, true);
    // With nothing picked, the clicked card becomes the pick; otherwise it is the target that Fits
    // judges.
    if (SelSuit == -1 && SelRank == -1) {
        SelSuit = Hit.Suit;
        SelRank = Hit.Rank;
        SrcArea = HitArea;
        SrcPile = HitPile;
    } else {
        DstSuit = Hit.Suit;
        DstRank = Hit.Rank;
    }
    Window.EnableUndo(false);

    if (HitArea == AreaBase) {
        if (HitPile == CentrePile) {
            SelSuit = SelRank = -1;
            Window.ShowMessage(Texts::CentreRefused);
            return;
        }
        // Both halves of the building rule test the source again: the picked card may have been
        // covered by a turn from the shoe or taken back by Undo since it was picked.
        if (Fits(SelSuit, SelRank, DstSuit, DstRank) && SourceStillHoldsPick()) {
            MoveCard(SrcArea, SrcPile, AreaBase, HitPile);
            DrawTable();
        }
        // The pick is dropped whether or not the card moved, so a click on a base pile never
        // leaves a selection behind.
        ClearPick();
    } else if (!(SelSuit == -1 && SelRank == -1) && SrcArea != AreaReserve &&
               !PileHasCards(AreaReserve, HitPile)) {
        // The source can be fixed as the store, because base clicks drop their pick and reserve
        // picks are excluded above. Other clicks on the reserve leave the pick standing.
        MoveCard(AreaStore, 0, AreaReserve, HitPile);
        DrawTable();
        ClearPick();
    }
    Window.EnableUndo(false);
    // Comes last because a win deals a new game, and because DrawTable would overwrite the status
    // text set by the test.
    EndOfGameTest();
}

void TGame::ClickShoe() {
    // Not an either-or with the next test: turning the last card goes on into the empty-shoe
    // branch within the same click.
    if (Deck.HasCards()) {
        PutCard(AreaStore, 0, true);
        DrawTable();
        Window.EnableUndo(true);
    }
    if (!Deck.HasCards()) {
        // DeckOut is tested before it is set below, so the click that turns the last card only
        // uses up the pass. With 3 passes left it makes that 2, and the following click brings the
        // store back.
        if (DeckOut && RedealsLeft >= 1) {
            for (TCard& S : Table[AreaStore][0]) {
                if (S.Present) {
                    S.Present = false;
                    // PutBack switches on a slot of the same suit and rank and nothing is
                    // shuffled, so the next pass keeps the shoe's order, less the cards played.
                    Deck.PutBack(S);
                }
            }
            DeckOut = false;
            DrawTable();
            return;
        }
        if (!DeckOut) {
            DeckOut = true;
            RedealsLeft -= 1;
            SetPassesLeftText();
        }
    }
    DrawTable();
    if (RedealsLeft == 0) {
        EndOfGameTest();
    }
}

void TGame::EndOfGameTest() {
    // No verdict while a turn or a redeal could still bring the player a card from the store.
    if (!Deck.HasCards() && (!PileHasCards(AreaStore, 0) || RedealsLeft == 0)) {
        if (!CheckMoves()) {
            CheckResult();
        }
    }
}

void TGame::UndoMove() {
    auto Scope = RouteMessages();
    if (PileHasCards(AreaStore, 0)) {
        // The card returns to a slot no later than the one it was dealt from, and all slots before
        // that are used up, so the next turn brings the same card again.
        Deck.PutBack(GetTop(AreaStore, 0, false));
    }
}

void TGame::mnuUndoClick() {
    UndoMove();
    DrawTable();
    // Only a turn from the shoe switches undo on, so it goes back one step at most.
    Window.EnableUndo(false);
}

void TGame::mnuNewGameClick() {
    NewDeal();
    DrawTable();
}

void TGame::DropPick() {
    ClearPick();
}

bool TGame::CheckMoves() {
    bool StoreHasCard = PileHasCards(AreaStore, 0);
    bool Move = false;
    if (!Deck.HasCards() && !StoreHasCard) {
        for (int r = 0; r < ReservePlaces && !Move; ++r) {
            Move = PileHasCards(AreaReserve, r);
        }
    }
    // A store card can always go to a free reserve place, whatever its suit and rank.
    for (int r = 0; r < ReservePlaces && StoreHasCard && !Move; ++r) {
        Move = !PileHasCards(AreaReserve, r);
    }
    // Which cards could still go onto a base pile: the store's top, then each reserve card.
    std::array<TCard, BasePiles> BaseTops;
    for (int p = 0; p < BasePiles; ++p) {
        BaseTops[static_cast<std::size_t>(p)] = PeekTop(AreaBase, p);
    }
    auto FitsSomewhere = [&BaseTops](const TCard& C) {
        for (const TCard& Top : BaseTops) {
            if (Fits(C.Suit, C.Rank, Top.Suit, Top.Rank)) {
                return true;
            }
        }
        return false;
    };
    if (!Move && StoreHasCard) {
        Move = FitsSomewhere(PeekTop(AreaStore, 0));
    }
    for (int r = 0; r < ReservePlaces && !Move; ++r) {
        // The pile is checked first, since PeekTop would offer base pile 0's first card for an
        // empty place.
        Move = PileHasCards(AreaReserve, r) && FitsSomewhere(PeekTop(AreaReserve, r));
    }
    Window.SetStatusText(1, Move ? Texts::MovePossible : Texts::ClickShoeToRedeal);
    return Move;
}

void TGame::CheckResult() {
    // Won means a king in the centre and a queen, the last card of a full run, on each of the
    // other base piles; the loop stops at the first pile that fails.
    bool Won = PeekTop(AreaBase, CentrePile).Rank == 12;
    for (int p = 0; p < BasePiles && Won; ++p) {
        Won = p == CentrePile || PeekTop(AreaBase, p).Rank == 11;
    }
    if (!Won) {
        Window.SetStatusText(1, Texts::StatusLost);
        Window.ShowMessage(Texts::MessageLost);
        return;
    }
    Window.SetStatusText(1, Texts::StatusWon);
    Window.ShowMessage(Texts::MessageWon);
    // Dealt only after the message, so the finished table is still there when the win is
    // announced. A lost game stays as it is.
    NewDeal();
}

void TGame::DrawTable() {
    Window.RepaintTable();
    DrawStatus();
}

// With the shoe empty and no passes left, panel 1 is not touched and is left to the end-of-game
// test, while panel 0 swaps its count for words.
void TGame::DrawStatus() {
    if (Deck.HasCards()) {
        Window.SetStatusText(1, Texts::MovePossible);
    } else if (RedealsLeft >= 1) {
        Window.SetStatusText(1, Texts::ClickShoeToRedeal);
    } else {
        Window.SetStatusText(0, Texts::NoPassesLeft);
    }
}

int TGame::ShoeImage() const {
    if (Deck.HasCards()) {
        return PicBack;
    }
    // RedealsLeft drops as soon as the shoe runs out, so here it already counts only the redeals
    // still to come.
    return RedealsLeft >= 1 ? PicShoeRedeal : PicShoeSpent;
}

} // namespace mirkaz
