// The keyboard cursor's moves and the table in words.
#include "Cursor.h"
#include "Describe.h"
#include "FakeWindow.h"
#include "Position.h"

#include <gtest/gtest.h>

#include <set>

namespace mirkaz::test {
namespace {

// Place numbers by what the eye sees.
constexpr int R0 = 9, R1 = 10, R3 = 12, R4 = 13, R5 = 14, R7 = 16;
// The reserve names above count from 0, as the game's piles do: R0 is place 9 and is spoken as
// reserve 1.
constexpr int Store = StorePlace, Shoe = ShoePlace;

TEST(Cursor, ArrowsGoToTheNearestPlaceThatWay) {
    // To equals From where there is nothing further in that direction.
    struct Case {
        int From;
        TDirection Direction;
        int To;
    };
    using enum TDirection;
    // The cases describe the table: the base is a three by three grid, places 9 to 12 stand in a
    // column on its left and 13 to 16 on its right, with the shoe above the store at the far
    // right. Columns of four meet rows of three, so the bottom row reaches 11 and 15 rather than
    // the last reserve places.
    const Case Cases[] = {
        {R0, Right, 0},
        {0, Left, R0},
        {0, Right, 1},
        {1, Down, 4},
        {4, Down, 7},
        {7, Up, 4},
        {2, Right, R4},
        {5, Right, R5},
        {R4, Right, Shoe},
        {R5, Right, Store},
        {Shoe, Down, Store},
        {Store, Up, Shoe},
        {Shoe, Left, R4},
        {Store, Left, R5},
        {R1, Down, 11},
        {R0, Down, R1},
        {3, Left, R1},
        {8, Right, 15},
        {6, Left, 11},
        // At the edges the cursor stays.
        {R0, Left, R0},
        {R0, Up, R0},
        {R3, Down, R3},
        {Shoe, Right, Shoe},
        {Shoe, Up, Shoe},
        {R7, Down, R7},
    };
    for (const Case& C : Cases) {
        // The direction is cast because a scoped enum cannot be written to a stream.
        EXPECT_EQ(MoveCursor(C.From, C.Direction), C.To)
            << C.From << " going " << static_cast<int>(C.Direction);
    }
}

// Walks one full cycle forward and checks at each step that going back returns to the place just
// left.
TEST(Cursor, TabCyclesThroughEveryPlaceBothWays) {
    std::set<int> Seen;
    int At = R0;
    for (int i = 0; i < PlaceCount; ++i) {
        Seen.insert(At);
        const int Next = CyclePlace(At, 1);
        EXPECT_EQ(CyclePlace(Next, -1), At);
        At = Next;
    }
    EXPECT_EQ(At, R0);
    // Being back at R0 is not enough, as a shorter cycle could also end there. The count of
    // distinct places rules that out.
    EXPECT_EQ(Seen.size(), static_cast<std::size_t>(PlaceCount));
    // The step back from the first place wraps to the last, which is the store.
    EXPECT_EQ(CyclePlace(R0, -1), Store);
}

// Other tests click at PlaceCentre, so a centre outside its own region would make them click
// somewhere else.
TEST(Cursor, CentreOfAPlaceIsInsideItsClickRegion) {
    for (int Place = 0; Place < PlaceCount; ++Place) {
        const TPoint Corner = PlaceCorner(Place), Centre = PlaceCentre(Place);
        EXPECT_TRUE(Inside(Corner.X, Corner.Y, Centre.X, Centre.Y)) << Place;
    }
}

TEST(Describe, PlacesAndPicksInRussian) {
    TFakeWindow W;
    TGame G(W);
    // The last name given to Store is its top card, so the queen is read out and the three below
    // it is not.
    TPosition(G).OpeningBase().Reserve(2, "7h").Store({"3c", "Qs"}).Shoe({"2d"});
    EXPECT_EQ(DescribePlace(G, R0 + 2), "Резерв 3, семёрка червей");
    EXPECT_EQ(DescribePlace(G, R0), "Резерв 1, пусто");
    EXPECT_EQ(DescribePlace(G, 5), "Основание 5, король бубен");
    // Piles 3 and 5 are spoken as 4 and 5: the centre pile between them takes no number.
    EXPECT_EQ(DescribePlace(G, 3), "Основание 4, король бубен");
    EXPECT_EQ(DescribePlace(G, 1), "Основание 2, туз червей");
    EXPECT_EQ(DescribePlace(G, CentrePile), "Мирказ, король червей");
    EXPECT_EQ(DescribePlace(G, Store), "Склад, дама пик");
    EXPECT_EQ(DescribePlace(G, Shoe), "Колода, 1 карта, раздача 1 из 3");

    EXPECT_EQ(DescribePick(G), "");
    // Picks the store's queen; the next click then parks it on the empty reserve 1 and so ends the
    // pick.
    G.FormMouseUp(TMouseButton::mbLeft, PlaceCentre(Store).X, PlaceCentre(Store).Y);
    EXPECT_EQ(DescribePick(G), "Выбрано, дама пик");
    G.FormMouseUp(TMouseButton::mbLeft, PlaceCentre(R0).X, PlaceCentre(R0).Y);
    EXPECT_EQ(DescribePick(G), "");
    EXPECT_EQ(DescribePlace(G, R0), "Резерв 1, дама пик");
    G.FormMouseUp(TMouseButton::mbLeft, PlaceCentre(R4).X, PlaceCentre(R4).Y); // empty: placeholder
    EXPECT_EQ(DescribePick(G), "") << "nothing real is picked from an empty place";

    // With the shoe run out, the words depend on the passes left: one left offers a redeal, none
    // left says so.
    TPosition(G).OpeningBase().Passes(1, true);
    EXPECT_EQ(DescribePlace(G, Shoe), "Колода, пересдача");
    EXPECT_EQ(DescribePlace(G, Store), "Склад, пусто");
    TPosition(G).OpeningBase().Passes(0, true);
    EXPECT_EQ(DescribePlace(G, Shoe), "Колода, пересдач нет");
}

// The shoe is named with its cards and its pass through every pass of a game, including a card
// taken back after the shoe ran out, which is turned again in the pass that ran out.
TEST(Describe, TheShoeTellsItsCardsAndItsPass) {
    TFakeWindow W;
    TGame G(W, [] { return std::time_t{7}; });
    G.NewDeal();
    // Two packs make 104 cards; nine lie on the base, eight in the reserve and one on the store,
    // which leaves 86.
    EXPECT_EQ(DescribePlace(G, Shoe), "Колода, 86 карт, раздача 1 из 3");
    const auto Turn = [&G] {
        G.FormMouseUp(TMouseButton::mbLeft, PlaceCentre(Shoe).X, PlaceCentre(Shoe).Y);
    };
    // No card is moved to the base or the reserve here, so each pass just turns the shoe onto the
    // store.
    for (int Pass = 1; Pass <= PassCount; ++Pass) {
        const std::string Of = "раздача " + std::to_string(Pass) + " из 3";
        // Stops at 22 because 22, 21 and 1 need different endings of the Russian word for card.
        while (ShoeCount(G) > 22) {
            Turn();
        }
        EXPECT_EQ(DescribePlace(G, Shoe), "Колода, 22 карты, " + Of);
        Turn();
        EXPECT_EQ(DescribePlace(G, Shoe), "Колода, 21 карта, " + Of);
        while (ShoeCount(G) > 1) {
            Turn();
        }
        EXPECT_EQ(DescribePlace(G, Shoe), "Колода, 1 карта, " + Of);
        Turn();
        EXPECT_EQ(DescribePlace(G, Shoe),
                  Pass < PassCount ? "Колода, пересдача" : "Колода, пересдач нет");
        // Taking back the last card must restore the count and keep the pass number, although the
        // shoe had already been announced as empty.
        G.mnuUndoClick();
        EXPECT_EQ(DescribePlace(G, Shoe), "Колода, 1 карта, " + Of);
        Turn(); // turns it, and with a pass left gathers the store back at once
    }
    EXPECT_EQ(DescribePlace(G, Shoe), "Колода, пересдач нет");
}

TEST(Describe, CardsAreCountedInRussian) {
    // The last digit picks the ending: 1 takes one form, 2 to 4 another, the rest a third. Numbers
    // ending in 11 to 14 break this and take the third, so 111 differs from 101; 0 takes it too.
    const std::pair<int, const char*> Cases[] = {
        {1, "1 карта"},     {2, "2 карты"},     {4, "4 карты"},    {5, "5 карт"},
        {11, "11 карт"},    {12, "12 карт"},    {14, "14 карт"},   {20, "20 карт"},
        {21, "21 карта"},   {22, "22 карты"},   {37, "37 карт"},   {86, "86 карт"},
        {101, "101 карта"}, {104, "104 карты"}, {111, "111 карт"}, {0, "0 карт"}};
    for (const auto& [Count, Words] : Cases) {
        EXPECT_EQ(CardsInWords(Count), Words);
    }
}

TEST(Describe, EveryCardHasItsName) {
    // Suits count from 0 as clubs, diamonds, hearts and spades. Ranks count from 0 for the ace, so
    // 9 is the ten and 10 the jack.
    EXPECT_EQ(mirkaz::CardName(0, 0), "туз треф");
    EXPECT_EQ(mirkaz::CardName(1, 9), "десятка бубен");
    EXPECT_EQ(mirkaz::CardName(3, 10), "валет пик");
    EXPECT_EQ(mirkaz::CardName(2, 3), "четвёрка червей");
}

} // namespace
} // namespace mirkaz::test
