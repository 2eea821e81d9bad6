// Whether a move remains once the shoe is spent, and the verdict when none does.
#include "FakeWindow.h"
#include "Position.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <functional>

namespace mirkaz::test {
namespace {

using Names = std::vector<std::string>;

// Checks the end of a game at two levels: CheckMoves and CheckResult called directly, and whole
// clicks through FormMouseUp that lead to a verdict. Pos lays out a position in G, and the outcome
// is read from W, which records the message boxes and the panel texts, and from the piles. G
// refers to W and Pos to G, so their order of declaration matters.
class Verdict : public ::testing::Test {
public:
    // These are public because the case builders below reach them through a Verdict reference,
    // which protected access would refuse even inside a test derived from this class.
    TFakeWindow W;
    TGame G{W};
    TPosition Pos{G};

    // Fills the places from 0 upwards, one card each; a shorter list leaves the last places free.
    void FullReserve(const Names& Cards) {
        for (std::size_t i = 0; i < Cards.size(); ++i) {
            Pos.Reserve(static_cast<int>(i), Cards[i]);
        }
    }
};

TEST_F(Verdict, CheckMoves) {
    struct Case {
        const char* What;
        std::function<void(Verdict&)> Build;
        bool Move;
    };
    // Queens and jacks go on a jack or a ten of the base, and the opening base shows neither.
    const Names NothingFits{"Qs", "Qs", "Qd", "Qd", "Qc", "Qc", "Jh", "Jh"};
    const std::vector<Case> Cases{
        {"all empty", [](Verdict&) {}, false},
        {"only a reserve card, fitting nowhere", [](Verdict& T) { T.Pos.Reserve(5, "Qs"); }, true},
        {"store card fitting nowhere, a reserve place free",
         [&](Verdict& T) {
             // Seven cards leave one place free, and moving 9d there counts as a move although it
             // fits no base pile.
             T.FullReserve({"Qs", "Qs", "Qd", "Qd", "Qc", "Qc", "Jh"});
             T.Pos.Store({"9d"});
         },
         true},
        {"store card fitting nowhere, reserve full",
         [&](Verdict& T) {
             T.FullReserve(NothingFits);
             T.Pos.Store({"9d"});
         },
         false},
        {"store ace on the Mirkaz and on pile 7",
         [&](Verdict& T) {
             T.FullReserve(NothingFits);
             T.Pos.Store({"Ah"});
         },
         true},
        {"store ace on the Mirkaz alone",
         [&](Verdict& T) {
             T.FullReserve(NothingFits);
             // Pile 7 has already grown past its king, so the ace can't go there and only the
             // Mirkaz is left.
             T.Pos.BaseRun(7, "Kh", 5).Store({"Ah"});
         },
         true},
        {"store two on the hearts ace",
         [&](Verdict& T) {
             T.FullReserve(NothingFits);
             T.Pos.Store({"2h"});
         },
         true},
        {"a reserve card fits, store full of misfits",
         [&](Verdict& T) {
             T.FullReserve({"Qs", "Qs", "Qd", "Qd", "Qc", "Ac", "Jh", "Jh"});
             T.Pos.Store({"9d"});
         },
         true},
        {"shoe not empty: cards in it do not count",
         [&](Verdict& T) {
             // The As would fit on the Ks of base pile 0, yet the answer stays false.
             T.FullReserve(NothingFits);
             T.Pos.Store({"9d"}).Shoe({"As"});
         },
         false},
        {"pile 8 complete, nothing fits",
         [&](Verdict& T) {
             T.FullReserve({"Qs", "Qs", "Qd", "Qd", "5c", "5c", "Jh", "Jh"});
             T.Pos.BaseRun(8, "Kc", 13).Store({"9d", "7s"}).Passes(0, true);
         },
         false},
    };
    for (const Case& C : Cases) {
        // All cases share one game, so each begins by laying the opening base again.
        TPosition(G).OpeningBase();
        C.Build(*this);
        EXPECT_EQ(G.CheckMoves(), C.Move) << C.What;
        // The panel follows the answer alone: the last case has no redeal left and still gets the
        // redeal text.
        EXPECT_EQ(W.Panel[1], C.Move ? Texts::MovePossible : Texts::ClickShoeToRedeal) << C.What;
    }
}

// CheckMoves finds no move on a complete table, just as in a lost game, so the win has to come
// from CheckResult.
TEST_F(Verdict, CompleteTableWinsAndDealsANewGame) {
    Pos.AllBaseComplete();
    std::string PanelWhenShown;
    // The panel is read while the box is open, because the new deal follows as soon as it closes.
    W.OnMessage = [&](std::string_view) { PanelWhenShown = W.Panel[1]; };
    EXPECT_FALSE(G.CheckMoves());
    EXPECT_EQ(W.Panel[1], Texts::ClickShoeToRedeal);
    G.CheckResult();
    EXPECT_EQ(W.Messages, Names{std::string(Texts::MessageWon)});
    EXPECT_EQ(PanelWhenShown, Texts::StatusWon);
    EXPECT_EQ(ShoeNames(G.Deck).size(), 86U) << "a new game is dealt once the box is closed";
    EXPECT_EQ(G.RedealsLeft, 3);
}

// Pile 3 lacks only its queen. The first click picks Qd up from the store, the second drops it on
// the pile; one card left there shows that a new game was dealt.
TEST_F(Verdict, WinningMoveEndsTheGameInTheSameClick) {
    Pos.AllBaseComplete()
        .Base(3, {"Kd", "Ad", "2d", "3d", "4d", "5d", "6d", "7d", "8d", "9d", "10d", "Jd"})
        .Store({"Qd"})
        .Passes(0, true);
    G.FormMouseUp(TMouseButton::mbLeft, 480, 209);
    G.FormMouseUp(TMouseButton::mbLeft, 160, 240);
    EXPECT_EQ(W.Messages, Names{std::string(Texts::MessageWon)});
    EXPECT_EQ(G.DeckOut, false);
    EXPECT_EQ(PileNames(G, AreaBase, 3).size(), 1U);
}

// No redeal is left, 9d and the 5c cards fit nowhere, and a full reserve leaves the store card no
// place to go.
TEST_F(Verdict, LossLeavesTheTableAndIsRepeatedByLaterClicks) {
    Pos.OpeningBase().Store({"9d"}).Passes(0, true);
    for (int r = 0; r < ReservePlaces; ++r) {
        Pos.Reserve(r, "5c");
    }
    std::string PanelWhenShown;
    W.OnMessage = [&](std::string_view) { PanelWhenShown = W.Panel[1]; };
    G.FormMouseUp(TMouseButton::mbLeft, 85, 98); // reserve place 0: picks, then judges
    EXPECT_EQ(W.Messages, Names{std::string(Texts::MessageLost)});
    EXPECT_EQ(PanelWhenShown, Texts::StatusLost);
    EXPECT_EQ(PileNames(G, AreaStore, 0), Names{"9d"});
    EXPECT_EQ(PileNames(G, AreaReserve, 0), Names{"5c"});

    G.FormMouseUp(TMouseButton::mbLeft, 480, 98);  // the spent shoe
    G.FormMouseUp(TMouseButton::mbLeft, 160, 146); // base pile 0
    // One box came from the first click and one from each of the two clicks since.
    EXPECT_EQ(W.Messages.size(), 3U);
    G.FormMouseUp(TMouseButton::mbLeft, 480, 209); // the store judges nothing
    G.FormMouseUp(TMouseButton::mbLeft, 236, 247); // nor does the Mirkaz
    EXPECT_EQ(W.Messages.size(), 4U);
    EXPECT_EQ(W.Messages.back(), Texts::CentreRefused);
}

// Same table as in the loss above, but with one redeal left, so the same click must stay silent.
TEST_F(Verdict, NoVerdictWhileTheStoreCanStillBeRedealt) {
    Pos.OpeningBase().Store({"9d"}).Passes(1, true);
    for (int r = 0; r < ReservePlaces; ++r) {
        Pos.Reserve(r, "5c");
    }
    G.FormMouseUp(TMouseButton::mbLeft, 85, 98);
    EXPECT_TRUE(W.Messages.empty());
}

} // namespace
} // namespace mirkaz::test
