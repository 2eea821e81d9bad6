// The opening position of a new game.
#include "FakeWindow.h"
#include "Position.h"
#include "Random.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace mirkaz::test {
namespace {

// Checks how NewDeal shuffles and lays out the cards, and what it resets. The game takes its
// shuffle seed from a clock, so the tests set this variable, pass FixedClock to TGame and then
// deal. One test compares the result with recorded deals, another rebuilds the layout from the
// same shuffle by its own rules. The variable is shared by the tests, so each one that uses the
// clock must set it before dealing.
std::time_t FixedTime = 0;
// Reads the variable at the moment of the call, so the second is the one set last before the deal.
std::time_t FixedClock() {
    return FixedTime;
}

// One recorded deal. Base and Reserve hold one top card per place, while Store and Shoe hold whole
// piles in order.
struct TGoldenDeal {
    std::time_t Time;
    std::vector<std::string> Base, Reserve, Store, Shoe;
};

// Reads the lines starting with "deal " and sorts their words into the four lists. A section word
// switches the target list and the words after it are cards. A file that cannot be opened gives an
// empty result, which the caller has to reject.
std::vector<TGoldenDeal> GoldenDeals() {
    std::ifstream In(MIRKAZ_GOLDEN_DEALS);
    std::vector<TGoldenDeal> Deals;
    for (std::string Line; std::getline(In, Line);) {
        if (Line.rfind("deal ", 0) != 0) {
            continue;
        }
        std::istringstream Words(Line.substr(5));
        TGoldenDeal D{};
        std::string W;
        Words >> D.Time >> W; // "K:"
        // Null until the first section word, so anything before it is skipped. It points into D,
        // which is copied into the result only after the line has been read.
        std::vector<std::string>* Into = nullptr;
        while (Words >> W) {
            if (W == "base") {
                Into = &D.Base;
            } else if (W == "reserve") {
                Into = &D.Reserve;
            } else if (W == "store") {
                Into = &D.Store;
            } else if (W.rfind("shoe", 0) == 0) {
                Into = &D.Shoe;
            } else if (W != "|" && Into != nullptr) {
                Into->push_back(W);
            }
        }
        Deals.push_back(D);
    }
    return Deals;
}

// An empty pile gives "-" instead of being left out, so the index in the result stays the pile
// number.
std::vector<std::string> Tops(const TGame& G, int Area, int Count) {
    std::vector<std::string> Names;
    for (int p = 0; p < Count; ++p) {
        const auto Pile = PileNames(G, Area, p);
        Names.push_back(Pile.empty() ? "-" : Pile.back());
    }
    return Names;
}

// The recorded orders depend on the C library's random generator, so they hold only for the
// library they were recorded with.
TEST(Deal, MatchesReferenceDealsOnGlibc) {
    const auto Deals = GoldenDeals();
    ASSERT_FALSE(Deals.empty());
    for (const TGoldenDeal& D : Deals) {
        // Set before NewDeal, which reads the clock to seed the shuffle.
        FixedTime = D.Time;
        TFakeWindow W;
        TGame G(W, &FixedClock);
        G.NewDeal();
        EXPECT_EQ(Tops(G, AreaBase, BasePiles), D.Base) << D.Time;
        EXPECT_EQ(Tops(G, AreaReserve, ReservePlaces), D.Reserve) << D.Time;
        EXPECT_EQ(PileNames(G, AreaStore, 0), D.Store) << D.Time;
        EXPECT_EQ(ShoeNames(G.Deck), D.Shoe) << D.Time;
    }
}

// The layout rules, checked against the shuffled order itself for many seconds.
TEST(Deal, LaysOutKingsHeartsAceAndFirstNineOtherCards) {
    for (std::time_t T = 1000; T < 1400; ++T) {
        FixedTime = T;
        TFakeWindow W;
        TGame G(W, &FixedClock);
        // Repeats the game's shuffle on a separate new deck. NewDeal seeds the generator again
        // from the clock, so the numbers drawn here do not disturb it.
        SeedRandom(static_cast<unsigned>(T));
        TDeck Shuffled;
        Shuffled.Shuffle();
        G.NewDeal();

        std::array<int, 4> KingsSeen{};
        bool AceLaid = false;
        std::vector<std::string> Others;
        std::array<std::string, 9> Expected;
        // Two base piles for each suit's kings, in suit order. The first king met in the shuffle
        // takes the first pile: for hearts that is 4, the centre, and the second king goes to 7.
        static constexpr std::array<std::array<int, 2>, 4> Pairs{{{6, 8}, {3, 5}, {4, 7}, {0, 2}}};
        for (const TCard& C : Shuffled.Cards) {
            // Rank 12 is the king. Two packs hold two of each suit, so the counter never runs past
            // the pair.
            if (C.Rank == 12) {
                const auto Suit = static_cast<std::size_t>(C.Suit);
                Expected[static_cast<std::size_t>(
                    Pairs[Suit][static_cast<std::size_t>(KingsSeen[Suit]++)])] = CardName(C);
            } else if (!AceLaid && C.Suit == 2 && C.Rank == 0) {
                // Only the first ace of hearts goes to the base; its twin is dealt like any other
                // card.
                AceLaid = true;
                Expected[1] = "Ah";
            } else {
                Others.push_back(CardName(C));
            }
        }
        for (int p = 0; p < BasePiles; ++p) {
            EXPECT_EQ(PileNames(G, AreaBase, p),
                      std::vector<std::string>{Expected[static_cast<std::size_t>(p)]})
                << T;
        }
        // The first eight other cards fill the reserve in order, the ninth opens the store and the
        // rest stay in the shoe in shuffled order.
        EXPECT_EQ(Tops(G, AreaReserve, ReservePlaces),
                  std::vector<std::string>(Others.begin(), Others.begin() + 8))
            << T;
        EXPECT_EQ(PileNames(G, AreaStore, 0), std::vector<std::string>{Others[8]}) << T;
        EXPECT_EQ(ShoeNames(G.Deck), std::vector<std::string>(Others.begin() + 9, Others.end()))
            << T;
        // 104 cards less eight kings, one ace and nine others.
        EXPECT_EQ(ShoeNames(G.Deck).size(), 86U);
        EXPECT_EQ(CheckInvariants(G, nullptr), "");
    }
}

TEST(Deal, ResetsStateAndTellsTheWindow) {
    TFakeWindow W;
    TGame G(W);
    // Leaves a used state behind, with one pass left, the shoe out and a card picked, so the
    // resets below are visible.
    TPosition(G).Passes(1, true).Picked("5c", AreaReserve, 3);
    G.DstSuit = 2;
    G.HitArea = 1;
    G.NewDeal();
    EXPECT_EQ(G.RedealsLeft, 3);
    EXPECT_FALSE(G.DeckOut);
    EXPECT_EQ(G.SelSuit, -1);
    EXPECT_EQ(G.SelRank, -1);
    // Left as they were.
    EXPECT_EQ(G.DstSuit, 2);
    EXPECT_EQ(G.HitArea, 1);
    EXPECT_EQ(G.SrcArea, AreaReserve);
    // The whole list is compared, so both the order of the calls and the absence of further ones
    // are fixed.
    EXPECT_EQ(W.Calls, (std::vector<std::string>{"undo:0", "repaint",
                                                 "status1:" + std::string(Texts::MovePossible),
                                                 "status0: Осталось раздач: 3"}));
    EXPECT_EQ(G.ShoeImage(), PicBack);
}

TEST(Deal, NextDealShufflesThePreviousOrder) {
    FixedTime = 5;
    TFakeWindow W;
    TGame G(W, &FixedClock);
    G.NewDeal();
    G.NewDeal(); // same second, so the same swaps, but applied to the order the last game left

    SeedRandom(5);
    TDeck Expected;
    // Mirrors the two deals: the generator is seeded again, but the deck keeps its order. Starting
    // the second shuffle from a new deck would give the first order again.
    Expected.Shuffle();
    SeedRandom(5);
    Expected.Shuffle();
    std::vector<std::string> Order, ExpectedOrder;
    // Peek goes through all 104 slots, including those of cards already dealt to the table.
    for (int i = 0; i < TDeck::Size; ++i) {
        Order.push_back(CardName(G.Deck.Peek(i)));
        ExpectedOrder.push_back(CardName(Expected.Peek(i)));
    }
    EXPECT_EQ(Order, ExpectedOrder);
}

TEST(Deal, NewGameCommandDiscardsTheGameAtOnce) {
    TFakeWindow W;
    TGame G(W);
    G.NewDeal();
    // The point lies on the shoe.
    G.FormMouseUp(TMouseButton::mbLeft, 480, 100); // turn a card: Undo becomes available
    ASSERT_TRUE(W.UndoEnabled);
    W.Clear();
    G.mnuNewGameClick();
    EXPECT_FALSE(W.UndoEnabled);
    // No message box may appear, even though a game is in progress.
    EXPECT_TRUE(W.Messages.empty());
    EXPECT_EQ(ShoeNames(G.Deck).size(), 86U);
    EXPECT_EQ(W.Repaints, 2);
}

} // namespace
} // namespace mirkaz::test
