// One game of Mirkaz: the table, the shoe, the state of play and the rules of every click.
#pragma once

#include "Cardunit.h"
#include "GameWindow.h"
#include "Layout.h"

#include <array>
#include <ctime>

namespace mirkaz {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Passes through the shoe in one game: the first and two redeals.
inline constexpr int PassCount = 3;

using TPile = std::array<TCard, TDeck::Size>;
using TTable = std::array<std::array<TPile, BasePiles>, AreaCount>;

class TGame {
public:
    using TClock = std::time_t (*)();

    explicit TGame(TGameWindow& Window, TClock Clock = &SystemClock);
    // The same game, state and all, reporting to another window; the deal's generator is left as
    // it is, so a copy made to try a click out changes nothing outside itself.
    TGame(const TGame& Other, TGameWindow& Window);

    // The table [area][pile][slot]; a pile's cards are its present slots, an unbroken run from
    // slot 0 with the top card last.
    TTable Table{};
    TDeck Deck;

    // The state of play; -1 marks none.
    int RedealsLeft = 0;
    bool DeckOut = false;
    int SelSuit = 0, SelRank = 0;
    int SrcArea = 0, SrcPile = 0;
    int DstSuit = 0, DstRank = 0;
    int HitArea = 0, HitPile = 0;

    // Piles.
    int TopImage(int Area, int Pile) const;
    TCard GetTop(int Area, int Pile, bool Peek);
    void PutCard(int Area, int Pile, bool FromDeck, const TCard& Card = {});
    void MoveCard(int SrcA, int SrcP, int DstA, int DstP);
    bool PileHasCards(int Area, int Pile) const;

    // Play.
    void NewDeal();
    void FormMouseUp(TMouseButton Button, int X, int Y);
    void UndoMove();
    void mnuUndoClick();
    void mnuNewGameClick();
    // Forgets the picked card and the aimed one, as a click on a base pile does once it has
    // acted; nothing else changes and the window is not called.
    void DropPick();

    // The verdict once the shoe is spent.
    bool CheckMoves();
    void CheckResult();

    // Asks the window to repaint, then applies the status rules of the shoe.
    void DrawTable();
    // The status rules of the shoe; the window calls this on every paint.
    void DrawStatus();
    // The picture on the shoe: the back, or the mark for a spent shoe with or without a pass.
    int ShoeImage() const;

    static std::time_t SystemClock();

private:
    TGameWindow& Window;
    TClock Clock;

    TCard PeekTop(int Area, int Pile) const;
    const TCard* TopSlot(int Area, int Pile) const;
    bool SourceStillHoldsPick() const;
    void SetPassesLeftText();
    void ClearPick();
    void ClickShoe();
    void EndOfGameTest();
    TMessageScope RouteMessages();
};

// The building rule of the base piles: same suit, one rank up, or an ace on a king.
inline constexpr bool Fits(int Suit, int Rank, int TopSuit, int TopRank) {
    return Suit == TopSuit && (TopRank + 1 == Rank || (Rank == 0 && TopRank == 12));
}

} // namespace mirkaz
