// Playing by ear: the jump keys' places, Enter's pile for a picked card, dropping a pick, and the
// table read at once.
#include "ByEar.h"
#include "CaseName.h"
#include "Cursor.h"
#include "Describe.h"
#include "FakeWindow.h"
#include "LinePlayer.h"
#include "Position.h"
#include "RandomPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mirkaz::test {
namespace {

// Checks the keyboard-and-speech helpers against a real TGame whose window is a TFakeWindow, so
// nothing is drawn. Tables come either from TPosition, which lays chosen cards, or from NewDeal
// under a fixed clock, which makes a failure repeatable. EnterPlace is tested twice: against a
// list of laid-out cases, and against the game's own clicks on copies during random play. The
// remaining tests click places, then compare the game's state or the exact Russian sentence. Picks
// persist between clicks, so the order of clicks within a test matters.
constexpr int Store = StorePlace, Shoe = ShoePlace;
// Reserve places follow the nine base piles, numbered 0 to 8, so spoken reserve number n is place
// 8 + n: reserve 5 is place 13. The names here follow the spoken numbers, counted from 1.
constexpr int R1 = 9, R2 = 10, R5 = 13; // reserve places 1, 2 and 5

// Places turns a place number into the area and pile that the game itself uses. The shoe is no
// pile of the table, so callers that walk all places read it through ShoeImage instead.
int TopOf(const TGame& G, int Place) {
    const TPlace& P = Places[static_cast<std::size_t>(Place)];
    return G.TopImage(P.Area, P.Pile);
}

TEST(ByEar, JumpKeysGoToThePlacesTheyName) {
    // Comparing labels rather than place numbers ties each key to what the player hears. There are
    // nine base piles but eight numbers, because the centre pile 4 has its own name: number 4 is
    // pile 3 and number 5 is pile 5.
    for (int Number = 1; Number <= 8; ++Number) {
        EXPECT_EQ(PlaceLabel(JumpPlace(TJump::Base, Number)),
                  "Основание " + std::to_string(Number));
        EXPECT_EQ(PlaceLabel(JumpPlace(TJump::Reserve, Number)),
                  "Резерв " + std::to_string(Number));
    }
    EXPECT_EQ(JumpPlace(TJump::Store), Store);
    EXPECT_EQ(JumpPlace(TJump::Shoe), Shoe);
    // 0 and 9 lie just outside the range on either side. A key outside it must give -1, not the
    // centre pile or a place of the neighbouring area.
    for (const int Outside : {0, 9, -1}) {
        EXPECT_EQ(JumpPlace(TJump::Base, Outside), -1) << Outside;
        EXPECT_EQ(JumpPlace(TJump::Reserve, Outside), -1) << Outside;
    }
}

// One table and the answer expected from EnterPlace. The cursor's place is given separately from
// the pick, since the two may differ and the answer depends on both.
struct TEnterCase {
    const char* What;
    // Runs after OpeningBase, so a case adds just the cards and the pick that matter to it.
    std::function<void(TPosition&)> Lay;
    int At;       // the framed place
    int Expected; // the place Enter clicks, or -1
};

// Holds a fresh window and game for each case. W must stay declared before G, because members are
// built in that order and G is built from W.
class Enter : public ::testing::TestWithParam<TEnterCase> {
public:
    TFakeWindow W;
    TGame G{W};
};

// Base pile 3 of the grid is "Основание 4" (a diamonds king), 6 and 8 are clubs kings, 7 the
// hearts king beside the Mirkaz.
TEST_P(Enter, ClicksThePileThatTakesThePickedCard) {
    const TEnterCase& C = GetParam();
    TPosition Pos(G);
    Pos.OpeningBase();
    C.Lay(Pos);
    // EnterPlace only names a place and the test clicks nothing, so an expected value of Store or
    // R1 means that an ordinary click there is the right action.
    EXPECT_EQ(EnterPlace(G, C.At), C.Expected);
}

// Together the cases fix the order of choice: a base pile first, then, for a store card alone, the
// first empty reserve place, then -1. If the cursor is away from the pick, or the pick is not a
// real top card, the framed place itself is returned.
INSTANTIATE_TEST_SUITE_P(
    Every, Enter,
    ::testing::Values(
        TEnterCase{"nothing picked: the framed place itself", [](TPosition& P) { P.Store({"Ac"}); },
                   Store, Store},
        TEnterCase{"the store's card onto the first base pile it builds on",
                   [](TPosition& P) { P.Store({"Ac"}).Picked("Ac", AreaStore, 0); }, Store, 6},
        TEnterCase{"away from the picked card, Enter is a click",
                   [](TPosition& P) { P.Store({"Ac"}).Picked("Ac", AreaStore, 0); }, R1, R1},
        TEnterCase{"a reserve card onto its base pile",
                   [](TPosition& P) { P.Reserve(4, "Ad").Picked("Ad", AreaReserve, 4); }, R5, 3},
        TEnterCase{"the hearts ace passes the Mirkaz for the hearts king",
                   [](TPosition& P) { P.Store({"Ah"}).Picked("Ah", AreaStore, 0); }, Store, 7},
        TEnterCase{
            "a store card no base pile takes goes to the first empty reserve place",
            [](TPosition& P) { P.Reserve(0, "5s").Store({"9d"}).Picked("9d", AreaStore, 0); },
            Store, R2},
        TEnterCase{"a reserve card no base pile takes stays",
                   [](TPosition& P) { P.Reserve(4, "9d").Picked("9d", AreaReserve, 4); }, R5, -1},
        TEnterCase{"a store card with no place free stays",
                   [](TPosition& P) {
                       // Eight equal fives could not come from two packs, but what counts here is
                       // that no reserve place is free. The nine of diamonds fits no opening base
                       // pile either, so nothing is left to name.
                       for (int r = 0; r < ReservePlaces; ++r) {
                           P.Reserve(r, "5s");
                       }
                       P.Store({"9d"}).Picked("9d", AreaStore, 0);
                   },
                   Store, -1},
        TEnterCase{"a picked card covered since by a turn: a click on the store",
                   [](TPosition& P) {
                       // The last name listed is the top card, so the nine covers the picked ace.
                       // The ace would fit base pile 6, yet it can no longer be moved, and Enter
                       // must not name that pile.
                       P.Store({"Ac", "9d"}).Picked("Ac", AreaStore, 0);
                   },
                   Store, Store},
        TEnterCase{"the placeholder of an empty reserve place is no card",
                   [](TPosition& P) { P.Picked("Ks", AreaReserve, 0); }, R1, R1}),
    TCaseName());

// Through random play, Enter on the picked card agrees with the rules as the game's own clicks
// apply them: its pile takes the card, and when it names none, no click anywhere would move it.
TEST(ByEar, EnterAgreesWithTheGamesClicks) {
    TFakeWindow W;
    // The clock's constant and the player's seed 23 fix the whole run, so the step number printed
    // by a failure finds the same position again.
    TGame G(W, [] { return std::time_t{17}; });
    G.NewDeal();
    TRandomPlayer Player(23);
    // Count the picks Enter could place and those it could not. They show at the end that both
    // branches really ran.
    int Sent = 0, Kept = 0;
    std::vector<int> Checked; // the last position checked: a pick often outlives many actions
    for (int i = 0; i < 30000; ++i) {
        // A fingerprint of what decides the answer: the pick, its source and the top image of each
        // place. If it equals the last one checked, the costly trial clicks are skipped.
        std::vector<int> Now{G.SelSuit, G.SelRank, G.SrcArea, G.SrcPile};
        for (int Place = 0; Place < PlaceCount; ++Place) {
            Now.push_back(Place == ShoePlace ? G.ShoeImage() : TopOf(G, Place));
        }
        // Neither Now nor Checked changes inside this loop, so the last condition skips the whole
        // check or none of it.
        for (int Place = 0; Place < PlaceCount && Now != Checked; ++Place) {
            if (!HoldsPick(G, Place)) {
                continue;
            }
            const TPlace& From = Places[static_cast<std::size_t>(Place)];
            const int Card = TopOf(G, Place);
            const int Target = EnterPlace(G, Place);
            // Takes the window calls of the trial copies, keeping them out of W.
            TFakeWindow Quiet;
            if (Target >= 0) {
                // The click is tried on a copy, so the random game goes on as if nothing had been
                // asked.
                TGame Copy(G, Quiet);
                ClickPlace(Copy, Target);
                const TPlace& To = Places[static_cast<std::size_t>(Target)];
                ASSERT_EQ(Copy.TopImage(To.Area, To.Pile), Card) << i << ": " << Target;
                // The target's top image alone could be the card's twin from the other pack, there
                // before the click. The source pile being one card shorter shows that the card
                // really moved.
                ASSERT_EQ(PileNames(Copy, From.Area, From.Pile).size() + 1,
                          PileNames(G, From.Area, From.Pile).size());
                if (To.Area == AreaReserve) {
                    ASSERT_EQ(From.Area, AreaStore) << "only a store card is parked";
                }
                ++Sent;
            } else {
                // Every trial starts from a new copy, so an earlier click cannot change the pick
                // or the table for a later one.
                for (int To = 0; To < HitPlaces; ++To) {
                    TGame Copy(G, Quiet);
                    ClickPlace(Copy, To);
                    ASSERT_EQ(Copy.TopImage(From.Area, From.Pile), Card) << i << ": " << To;
                }
                ++Kept;
            }
        }
        // Done after the checks, as the move empties Now, which the loop above still compares.
        Checked = std::move(Now);
        const TAction A = Player.Next(G);
        if (A.Kind == TActionKind::Click) {
            G.FormMouseUp(A.Button, A.X, A.Y);
        } else if (A.Kind == TActionKind::Undo) {
            G.mnuUndoClick();
        } else {
            G.mnuNewGameClick();
        }
    }
    // Without these floors the test would also pass if HoldsPick were false throughout and no
    // assertion in the loop ever ran.
    EXPECT_GT(Sent, 100);
    EXPECT_GT(Kept, 100);
}

TEST(ByEar, DroppingAPickChangesNothingElse) {
    TFakeWindow W;
    TGame G(W, [] { return std::time_t{7}; });
    G.NewDeal();
    // Compares piles, passes, source, hit place and shoe order. The Sel and Dst fields are left
    // out on purpose: DropPick sets them to -1, and they are checked one by one below.
    const auto Same = [](const TGame& A, const TGame& B) {
        for (int Area = 0; Area < AreaCount; ++Area) {
            for (int Pile = 0; Pile < BasePiles; ++Pile) {
                if (PileNames(A, Area, Pile) != PileNames(B, Area, Pile)) {
                    return false;
                }
            }
        }
        return A.RedealsLeft == B.RedealsLeft && A.DeckOut == B.DeckOut && A.SrcArea == B.SrcArea &&
               A.SrcPile == B.SrcPile && A.HitArea == B.HitArea && A.HitPile == B.HitPile &&
               ShoeNames(A.Deck) == ShoeNames(B.Deck);
    };
    // The store comes twice, so its pick is dropped both on the first round and after a reserve
    // pick has been made and dropped.
    for (const int Place : {Store, R1, Store}) {
        // Turning a card first gives each round a different table and puts a card on the store.
        ClickPlace(G, Shoe);
        ClickPlace(G, Place);
        ASSERT_NE(G.SelSuit, -1);
        TFakeWindow Before;
        // The copy must be taken after the pick and before the drop, with a window of its own. W
        // is cleared next, so any call found later comes from DropPick.
        const TGame Kept(G, Before);
        W.Clear();
        G.DropPick();
        EXPECT_TRUE(Same(G, Kept));
        EXPECT_EQ(G.SelSuit, -1);
        EXPECT_EQ(G.SelRank, -1);
        EXPECT_EQ(G.DstSuit, -1);
        EXPECT_EQ(G.DstRank, -1);
        EXPECT_TRUE(W.Calls.empty()) << "the window is not called";
        EXPECT_EQ(DescribePick(G), "");
        // With no pick, a click on a reserve place picks its card instead of parking the store's.
        const std::vector<std::string> StoreBefore = PileNames(G, AreaStore, 0);
        ClickPlace(G, R2);
        EXPECT_EQ(PileNames(G, AreaStore, 0), StoreBefore);
        // Clears the pick just made on R2, so the next round starts with nothing picked.
        G.DropPick();
    }
}

TEST(ByEar, TheBasePilesNeedsReadAtOnce) {
    TFakeWindow W;
    TGame G(W);
    TPosition(G).OpeningBase();
    // Piles waiting for the same card share one phrase. An ace follows a king, so the two spades
    // kings both ask for the ace; pile 2 opens with the hearts ace and asks for the two. The
    // Mirkaz is not mentioned.
    EXPECT_EQ(TellBaseNeeds(G), "Нужны туз пик на 1 и 3, двойка червей на 2, туз бубен на 4 и 5, "
                                "туз треф на 6 и 8, туз червей на 7");
    // Builds four piles up to the named card. Spades run from the king through the ace to the
    // queen, which makes all thirteen, so pile 1 is reported as complete; clubs up to the three
    // ask for the four.
    TPosition(G).OpeningBase().BaseTo(0, "Qs").BaseTo(1, "10h").BaseTo(5, "Jd").BaseTo(6, "3c");
    EXPECT_EQ(TellBaseNeeds(G), "Нужны валет червей на 2, туз пик на 3, туз бубен на 4, "
                                "дама бубен на 5, четвёрка треф на 6, туз червей на 7, "
                                "туз треф на 8. Основание 1 собрано");
    // Cuts one finished pile back by a single card, so seven piles are complete and the sentence
    // takes its plural form.
    TPosition(G).AllBaseComplete().BaseTo(6, "Jc");
    EXPECT_EQ(TellBaseNeeds(G), "Нужны дама треф на 6. Основания 1, 2, 3, 4, 5, 7 и 8 собраны");
}

TEST(ByEar, TheReserveAndThePickReadAtOnce) {
    TFakeWindow W;
    TGame G(W);
    // The store's card must not show up in the reserve's sentence. An empty reserve is told in two
    // words, not as eight empty places.
    TPosition(G).OpeningBase().Store({"3c"});
    EXPECT_EQ(TellReserve(G), "Резерв пуст");
    EXPECT_EQ(TellPick(G), "Ничего не выбрано");
    EXPECT_EQ(TellDrop(G), "Ничего не выбрано");

    TPosition(G).OpeningBase().Store({"3c"}).Reserve(0, "Qc").Reserve(4, "Ad").Reserve(7, "2h");
    EXPECT_EQ(TellReserve(G), "Резерв, 1 дама треф, 2 пусто, 3 пусто, 4 пусто, 5 туз бубен, "
                              "6 пусто, 7 пусто, 8 двойка червей");
    ClickPlace(G, R5);
    EXPECT_EQ(TellPick(G), "Выбрано, туз бубен, из резерва 5");
    // TellDrop speaks and also drops the pick, so the next click starts with nothing picked.
    EXPECT_EQ(TellDrop(G), "Выбор снят");
    ClickPlace(G, Store);
    EXPECT_EQ(TellPick(G), "Выбрано, тройка треф, со склада");
    G.DropPick();
    EXPECT_EQ(TellPick(G), "Ничего не выбрано");
    ClickPlace(G, R2); // an empty place: nothing real is picked
    EXPECT_EQ(TellPick(G), "Ничего не выбрано");
    EXPECT_EQ(TellDrop(G), "Ничего не выбрано");
}

} // namespace
} // namespace mirkaz::test
