// Clicks: the shoe and its passes, picking and placing, refusals, and Undo.
#include "Cursor.h"
#include "FakeWindow.h"
#include "Position.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace mirkaz::test {
namespace {

using Names = std::vector<std::string>;

// Lays a position, clicks as a player would and reads the piles back as card names. The members
// depend on each other in the order W, G, Pos, so that order has to stay.
class Play : public ::testing::Test {
public:
    TFakeWindow W;
    TGame G{W};
    TPosition Pos{G};

    void Left(int X, int Y) { G.FormMouseUp(TMouseButton::mbLeft, X, Y); }
    // Clicks the centre of a place, well away from the borders, so tests of the rules do not
    // depend on where a rectangle ends.
    void ClickPlace(int Place) {
        const TPoint C = PlaceCentre(Place);
        Left(C.X, C.Y);
    }
    void ClickShoe() { ClickPlace(ShoePlace); }
    void ClickStore() { ClickPlace(StorePlace); }
    // Base piles are the first places, so a pile's number is its place number, the centre pile
    // included.
    void ClickBase(int Pile) { ClickPlace(Pile); }
    // Reserve places follow the nine base piles: reserve place 6 is place 15.
    void ClickReserve(int Place) { ClickPlace(BasePiles + Place); }
    // Names run from the bottom to the top, so the last one is the card that can be picked. The
    // store is the only pile of its area, hence the constant 0.
    Names Store() const { return PileNames(G, AreaStore, 0); }
    Names Base(int Pile) const { return PileNames(G, AreaBase, Pile); }
    Names Reserve(int Place) const { return PileNames(G, AreaReserve, Place); }
    // Here the first name is the card that will be turned next.
    Names Shoe() const { return ShoeNames(G.Deck); }
    // Every reserve place taken by a card that fits nowhere on the opening base piles.
    void FullReserve() {
        // Eight names for reserve places 0 to 7. The opening piles show kings and aces, which take
        // an ace or a two, so no queen or jack can leave the reserve and free a place.
        int Place = 0;
        for (const char* Name : {"Qs", "Qs", "Qd", "Qd", "Qc", "Qc", "Jh", "Jh"}) {
            Pos.Reserve(Place++, Name);
        }
    }
    // The panel text for N passes. Zero has a text of its own, Texts::NoPassesLeft.
    std::string PassesText(int N) const {
        return std::string(Texts::PassesLeft) + std::to_string(N);
    }
};

TEST_F(Play, ShoeRegionIsStrictOnEveryBorder) {
    struct Case {
        int X, Y;
        bool Turns;
    };
    // The last column and row that count are 515 and 145, the first ones 446 and 51; one pixel
    // further out on each side misses. That leaves 70 by 95 pixels that turn a card.
    for (const Case& C : {Case{446, 51, true}, Case{515, 145, true}, Case{445, 98, false},
                          Case{516, 98, false}, Case{480, 50, false}, Case{480, 146, false}}) {
        // Laid anew for each case, so a card turned by the case before is not taken for this
        // one's.
        TPosition(G).OpeningBase().Shoe({"5d"});
        Left(C.X, C.Y);
        EXPECT_EQ(Store(), C.Turns ? Names{"5d"} : Names{}) << C.X << "," << C.Y;
    }
}

TEST_F(Play, EveryPileRectangleIsHitInsideAndMissedOnItsBorder) {
    Pos.OpeningBase().Shoe({"2s"});
    for (int Row = 0; Row < HitPlaces; ++Row) {
        const TPlace& P = Places[static_cast<std::size_t>(Row)];
        if (Row == CentrePile) {
            continue; // has its own test: it answers with a message
        }
        // Two opposite inner corners hit, then the left, right, top and bottom borders miss. The
        // offsets 1 to 70 and 1 to 95 give the same size as the shoe's region.
        for (auto [X, Y, Hit] :
             {std::tuple{P.X + 1, P.Y + 1, true}, std::tuple{P.X + 70, P.Y + 95, true},
              std::tuple{P.X, P.Y + 40, false}, std::tuple{P.X + 71, P.Y + 40, false},
              std::tuple{P.X + 30, P.Y, false}, std::tuple{P.X + 30, P.Y + 96, false}}) {
            // Drops the pick left by the click before, which could otherwise move a card or change
            // how this click is answered.
            G.SelSuit = G.SelRank = -1;
            Left(X, Y);
            // A miss has to set both fields back to -1. The two hits come first, so a value left
            // over from them would show up here.
            EXPECT_EQ(G.HitArea, Hit ? P.Area : -1) << Row << " at " << X << "," << Y;
            EXPECT_EQ(G.HitPile, Hit ? P.Pile : -1) << Row << " at " << X << "," << Y;
        }
    }
    EXPECT_TRUE(W.Messages.empty());
}

TEST_F(Play, StoreClickPicksItsTopBeforeAnyPileTest) {
    // An older pick from the reserve is in place, to show that the store click replaces it.
    Pos.OpeningBase().Store({"3d", "Ac"}).Picked("7h", AreaReserve, 2);
    // A mark that must still be there after the click, since the store is handled without the pile
    // test.
    G.HitArea = 1;
    W.UndoEnabled = true;
    Left(446, 162);
    // Suits and ranks count from 0: clubs are suit 0 and the ace is rank 0, so the king is rank
    // 12.
    EXPECT_EQ(G.SelSuit, 0);
    EXPECT_EQ(G.SelRank, 0);
    EXPECT_EQ(G.SrcArea, AreaStore);
    EXPECT_EQ(G.SrcPile, 0);
    EXPECT_EQ(G.HitArea, 1) << "the store is not a hit-test pile";
    EXPECT_FALSE(W.UndoEnabled);
}

TEST_F(Play, StoreCardGoesOnBasePileOfItsSuitOneRankUp) {
    // Four cards from Kd are the king, the ace, 2 and 3, so the pile waits for 4d, the top of the
    // store.
    Pos.OpeningBase().BaseRun(3, "Kd", 4).Store({"9c", "4d"}).Shoe({"2s"});
    ClickStore();
    ClickBase(3);
    EXPECT_EQ(Base(3), (Names{"Kd", "Ad", "2d", "3d", "4d"}));
    EXPECT_EQ(Store(), Names{"9c"});
    EXPECT_EQ(G.SelSuit, -1);
    EXPECT_EQ(G.DstRank, -1);
}

TEST_F(Play, AceGoesOnKingOfItsSuit) {
    // The ace follows the king: the rank goes from 12 round to 0, not on to 13.
    Pos.OpeningBase().Store({"Ac"}).Shoe({"2s"});
    ClickStore();
    ClickBase(8);
    EXPECT_EQ(Base(8), (Names{"Kc", "Ac"}));
    EXPECT_TRUE(Store().empty());
}

TEST_F(Play, CardsThatDoNotFitStayAndThePickEnds) {
    struct Case {
        const char* Card;
        int Pile;
    };
    // Among these, 2c on the clubs king and 3h on Ah leave out a rank, Ad on the clubs king has
    // the right rank but the wrong suit, and Kc on Kc repeats the rank.
    for (const Case& C :
         {Case{"2c", 8}, Case{"Ad", 8}, Case{"2h", 7}, Case{"3h", 1}, Case{"Kc", 6}}) {
        TPosition(G).OpeningBase().Store({C.Card}).Shoe({"2s"});
        ClickStore();
        ClickBase(C.Pile);
        EXPECT_EQ(Store(), Names{C.Card}) << C.Card;
        EXPECT_EQ(Base(C.Pile).size(), 1U) << C.Card;
        EXPECT_EQ(G.SelSuit, -1);
    }
}

TEST_F(Play, ReserveCardIsPickedAndPlayed) {
    Pos.OpeningBase().Reserve(6, "2h").Reserve(2, "9s").Shoe({"2s"});
    ClickReserve(6);
    ClickReserve(2); // another reserve place keeps the pick
    EXPECT_EQ(G.SrcArea, AreaReserve);
    EXPECT_EQ(G.SrcPile, 6);
    ClickBase(1);
    EXPECT_EQ(Base(1), (Names{"Ah", "2h"}));
    EXPECT_TRUE(Reserve(6).empty());
    EXPECT_EQ(Reserve(2), Names{"9s"});
}

TEST_F(Play, StoreCardGoesToAnEmptyReservePlaceOnly) {
    Pos.OpeningBase().Reserve(0, "Jd").Store({"5c", "8h"}).Shoe({"2s"});
    ClickStore();
    ClickReserve(0);
    EXPECT_EQ(Reserve(0), Names{"Jd"});
    // Rank 7 is the 8. Because a refusal by an occupied place keeps the pick, the next click can
    // put the card on free place 4 without going back to the store.
    EXPECT_EQ(G.SelRank, 7) << "the pick stays";
    ClickReserve(4);
    EXPECT_EQ(Reserve(4), Names{"8h"});
    EXPECT_EQ(Store(), Names{"5c"});
    EXPECT_EQ(G.SelSuit, -1);
}

TEST_F(Play, ReserveCardNeverGoesToAnotherReservePlace) {
    Pos.OpeningBase().Reserve(1, "Jd").Store({"5c"}).Shoe({"2s"});
    ClickReserve(1);
    ClickReserve(5);
    EXPECT_EQ(Reserve(1), Names{"Jd"});
    EXPECT_TRUE(Reserve(5).empty());
    // The click on a free place must not fall back to moving the store's top card either.
    EXPECT_EQ(Store(), Names{"5c"});
}

TEST_F(Play, BaseCardIsNeverTakenOffItsPile) {
    Pos.OpeningBase().BaseRun(0, "Ks", 3).Shoe({"2s"});
    ClickBase(0);
    EXPECT_EQ(G.SelSuit, -1) << "the same click drops the pick";
    ClickReserve(3);
    EXPECT_EQ(Base(0), (Names{"Ks", "As", "2s"}));
    EXPECT_TRUE(Reserve(3).empty());
}

TEST_F(Play, CentreRefusesEvenWithNothingPicked) {
    for (bool WithPick : {false, true}) {
        // Ah would follow Kh by suit and rank, so only the centre's own rule can keep it out.
        TPosition(G).OpeningBase().Store({"Ah"}).Shoe({"2s"});
        // The second round must not count the first one's box, since the whole list of messages is
        // compared.
        W.Clear();
        if (WithPick) {
            ClickStore();
        }
        ClickBase(CentrePile);
        EXPECT_EQ(W.Messages, Names{std::string(Texts::CentreRefused)});
        EXPECT_EQ(G.SelSuit, -1);
        EXPECT_EQ(G.SelRank, -1);
        EXPECT_EQ(Store(), Names{"Ah"});
        EXPECT_EQ(Base(CentrePile), Names{"Kh"});
    }
}

TEST_F(Play, StalePickMovesNothing) {
    Pos.OpeningBase().Store({"Ac"}).Shoe({"9d"});
    ClickStore();
    ClickShoe(); // covers the picked ace
    EXPECT_EQ(G.SelRank, 0) << "the pick survives the shoe click";
    // Pile 6 shows the clubs king and would take the ace. The move fails because the picked card
    // is no longer the top of the store, and 9d, which is, does not go in its stead.
    ClickBase(6);
    EXPECT_EQ(Base(6), Names{"Kc"});
    EXPECT_EQ(Store(), (Names{"Ac", "9d"}));
    EXPECT_EQ(G.SelSuit, -1);
}

TEST_F(Play, PickSurvivesUndoButCardThatWentBackToTheShoeDoesNotMove) {
    Pos.OpeningBase().Shoe({"Ac", "5d"});
    ClickShoe();
    ClickStore();
    // The store click has already disabled the menu item, but calling the handler directly still
    // takes the ace back to the front of the shoe, which leaves the pick without its card.
    G.mnuUndoClick();
    ClickBase(6);
    EXPECT_EQ(Base(6), Names{"Kc"});
    EXPECT_EQ(Shoe(), (Names{"Ac", "5d"}));
}

TEST_F(Play, EmptyPlacesPickThePlaceholderAndNothingMovesFromThem) {
    Pos.OpeningBase()
        .BaseRun(0, "Ks", 12)
        .Shoe({"2s"}); // pile 0 waits for the spades king... never
    ClickReserve(2);
    EXPECT_EQ(G.SrcArea, AreaReserve);
    // An empty place reads as suit 3, rank 12, the same values as the king of spades. It is a pick
    // like another, so the moves themselves have to refuse it.
    EXPECT_EQ(G.SelSuit, 3);
    EXPECT_EQ(G.SelRank, 12);
    ClickBase(0);
    EXPECT_EQ(Base(0).size(), 12U);

    ClickStore(); // empty store
    EXPECT_EQ(G.SrcArea, AreaStore);
    EXPECT_EQ(G.SelRank, 12);
    // A free reserve place normally takes a card picked from the store, so this is where a
    // placeholder could slip in as a real card.
    ClickReserve(2);
    EXPECT_TRUE(Reserve(2).empty());
    // Looks only for reports that mention a pile; other remarks about this laid position do not
    // fail the test.
    EXPECT_EQ(CheckInvariants(G, nullptr).find("pile"), std::string::npos);
}

TEST_F(Play, RightClickRepaintsAndKeepsThePick) {
    Pos.OpeningBase().Store({"4s"}).Shoe({"2s"});
    ClickStore();
    G.HitArea = 0;
    W.UndoEnabled = true;
    W.Clear();
    // The point is the centre of the store, where a left click would pick the card. The right
    // button only repaints and sets the hit area back to -1.
    G.FormMouseUp(TMouseButton::mbRight, 480, 209);
    EXPECT_EQ(W.Repaints, 1);
    EXPECT_EQ(G.HitArea, -1);
    EXPECT_EQ(G.SelRank, 3);
    EXPECT_TRUE(W.UndoEnabled);
    EXPECT_EQ(Store(), Names{"4s"});
}

TEST_F(Play, MiddleButtonPlaysLikeTheLeft) {
    Pos.OpeningBase().Shoe({"2s"});
    G.FormMouseUp(TMouseButton::mbMiddle, 480, 98);
    EXPECT_EQ(Store(), Names{"2s"});
}

TEST_F(Play, ThreePassesThroughTheShoe) {
    Pos.OpeningBase().Shoe({"7c", "9d"});
    // With no free reserve place and two cards that fit nowhere, the last run-out is a loss.
    FullReserve();
    ClickShoe();
    EXPECT_EQ(G.RedealsLeft, 3);
    ClickShoe(); // the last card: the run-out counts at once
    EXPECT_TRUE(G.DeckOut);
    EXPECT_EQ(G.RedealsLeft, 2);
    EXPECT_EQ(W.Panel[0], PassesText(2));
    EXPECT_EQ(W.Panel[1], Texts::ClickShoeToRedeal);
    EXPECT_EQ(G.ShoeImage(), PicShoeRedeal);

    // A redeal costs nothing; the count drops when the shoe runs out. It goes 3 to 2 above, then 2
    // to 1 and 1 to 0 here, which makes two redeals and three passes.
    for (int Pass = 2; Pass >= 1; --Pass) {
        ClickShoe(); // redeal: the store back into the shoe in its order
        EXPECT_FALSE(G.DeckOut);
        EXPECT_EQ(G.RedealsLeft, Pass);
        EXPECT_EQ(Shoe(), (Names{"7c", "9d"}));
        EXPECT_TRUE(Store().empty());
        EXPECT_EQ(W.Panel[1], Texts::MovePossible);
        ClickShoe();
        ClickShoe();
        EXPECT_EQ(G.RedealsLeft, Pass - 1);
    }
    EXPECT_EQ(W.Panel[0], Texts::NoPassesLeft);
    EXPECT_EQ(G.ShoeImage(), PicShoeSpent);
    // The whole list is compared, so this also shows that the first two run-outs brought no box.
    EXPECT_EQ(W.Messages, Names{std::string(Texts::MessageLost)})
        << "the last run-out runs the end-of-game test in the same click";

    W.Clear();
    ClickShoe(); // nothing left to turn: repaint and judge again
    EXPECT_EQ(G.RedealsLeft, 0);
    EXPECT_EQ(Store(), (Names{"7c", "9d"}));
    EXPECT_EQ(W.Repaints, 1);
    EXPECT_EQ(W.Messages, Names{std::string(Texts::MessageLost)});
}

TEST_F(Play, RedealOfAnEmptyStoreLeavesTheShoeEmptyAndTheNextClickIsARunOut) {
    Pos.OpeningBase().Passes(2, true).Reserve(0, "Qs");
    // With nothing to gather, the first click only ends the run-out state. The second finds no
    // card to turn, which counts as a new run-out and takes the passes from 2 to 1.
    ClickShoe();
    EXPECT_FALSE(G.DeckOut);
    EXPECT_EQ(G.RedealsLeft, 2);
    ClickShoe();
    EXPECT_TRUE(G.DeckOut);
    EXPECT_EQ(G.RedealsLeft, 1);
}

TEST_F(Play, UndoPutsTheLastTurnedCardBackToBeTurnedAgain) {
    Pos.OpeningBase().Shoe({"7c", "9d", "3s"});
    ClickShoe();
    ClickShoe();
    G.mnuUndoClick();
    EXPECT_EQ(Store(), Names{"7c"});
    // The card goes back to the front of the shoe, ahead of 3s, so the next click turns the same
    // 9d.
    EXPECT_EQ(Shoe(), (Names{"9d", "3s"}));
    EXPECT_FALSE(W.UndoEnabled);
    ClickShoe();
    EXPECT_EQ(Store(), (Names{"7c", "9d"}));
}

TEST_F(Play, UndoOfAnEmptyStoreChangesNothing) {
    Pos.OpeningBase().Shoe({"7c"});
    G.mnuUndoClick();
    EXPECT_EQ(Shoe(), Names{"7c"});
    EXPECT_TRUE(W.Messages.empty());
}

TEST_F(Play, UndoAfterARunOutRedealsAtTheNextTurn) {
    Pos.OpeningBase().Shoe({"7c", "9d"}).Reserve(0, "Qs");
    ClickShoe();
    ClickShoe();
    ASSERT_EQ(G.RedealsLeft, 2);
    G.mnuUndoClick();
    // Undo brings the card back but leaves the run-out state and the pass count alone. That is why
    // the shoe shows a card back while DeckOut is still true, and why the next turn does not
    // charge a second pass.
    EXPECT_TRUE(G.DeckOut);
    EXPECT_EQ(G.ShoeImage(), PicBack);
    ClickShoe(); // turns the 9 and, the shoe being out again, redeals everything at once
    EXPECT_EQ(G.RedealsLeft, 2);
    EXPECT_FALSE(G.DeckOut);
    EXPECT_EQ(Shoe(), (Names{"7c", "9d"}));
    EXPECT_TRUE(Store().empty());
}

TEST_F(Play, UndoAfterTheLastRunOutOnlyTurnsTheCardAgain) {
    Pos.OpeningBase().Shoe({"9d"}).Passes(1, false);
    FullReserve();
    ClickShoe();
    ASSERT_EQ(G.RedealsLeft, 0);
    ASSERT_EQ(W.Messages.size(), 1U);
    G.mnuUndoClick();
    // Clears the first loss box, so that the one below is known to come from the repeated turn.
    // With no passes left that turn neither redeals nor takes the count below 0.
    W.Clear();
    ClickShoe();
    EXPECT_EQ(Store(), Names{"9d"});
    EXPECT_EQ(G.RedealsLeft, 0);
    EXPECT_EQ(W.Messages, Names{std::string(Texts::MessageLost)});
}

// Which clicks make "Отмена" available, which take it away, and which leave it alone.
TEST_F(Play, UndoAvailability) {
    // EnabledBefore is the opposite of the expected state where the click should change it, and
    // the same state where the click should leave it alone.
    struct Case {
        const char* What;
        std::function<void(Play&)> Click;
        bool EnabledBefore;
        bool EnabledAfter;
    };
    const std::vector<Case> Cases{
        {"turn a card", [](Play& T) { T.ClickShoe(); }, false, true},
        {"shoe turning nothing",
         [](Play& T) {
             // Empties the shoe without touching the pass state, so the click has no card to turn.
             // Undo stays available, because the store's last card has not changed.
             T.G.Deck.Cards.fill(TCard());
             T.ClickShoe();
         },
         true, true},
        {"store", [](Play& T) { T.ClickStore(); }, true, false},
        {"reserve", [](Play& T) { T.ClickReserve(1); }, true, false},
        {"base", [](Play& T) { T.ClickBase(2); }, true, false},
        {"centre", [](Play& T) { T.ClickBase(CentrePile); }, true, false},
        {"nothing", [](Play& T) { T.Left(10, 10); }, true, true},
        {"right", [](Play& T) { T.G.FormMouseUp(TMouseButton::mbRight, 480, 98); }, true, true},
        {"undo", [](Play& T) { T.G.mnuUndoClick(); }, true, false},
        {"deal", [](Play& T) { T.G.NewDeal(); }, true, false},
    };
    for (const Case& C : Cases) {
        TPosition(G).OpeningBase().Shoe({"7c", "9d"}).Store({"4h"});
        // Set after the position is laid and right before the click, so that only the click can
        // change it.
        W.UndoEnabled = C.EnabledBefore;
        C.Click(*this);
        EXPECT_EQ(W.UndoEnabled, C.EnabledAfter) << C.What;
    }
}

} // namespace
} // namespace mirkaz::test
