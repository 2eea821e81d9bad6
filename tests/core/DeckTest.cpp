// The shoe: its order, the shuffle, and its three failures.
#include "Cardunit.h"
#include "Position.h"
#include "Random.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace mirkaz::test {
namespace {

// Collects the shoe's messages for as long as it lives.
struct TMessages {
    // Must stay declared before Scope: it is then built first and destroyed last, so the callback
    // always has a list to write to.
    std::vector<std::string> Texts;
    // The lambda captures nothing and gets the object through the pointer. Scope keeps this
    // address, so the object must stay where it was built.
    TMessageScope Scope{{[](void* Self, std::string_view Text) {
                             static_cast<TMessages*>(Self)->Texts.emplace_back(Text);
                         },
                         this}};
};

// Maps the text between the kind and the colon to the cards after it. For "shoe 42: Ac" the key
// starts at 5 and the colon is at 7, so its length is 7 - 4 - 1 = 2, giving "42". A repeated key
// replaces the earlier line.
std::map<std::string, std::vector<std::string>> GoldenLines(const std::string& Kind) {
    std::ifstream In(MIRKAZ_GOLDEN_DEALS);
    std::map<std::string, std::vector<std::string>> Lines;
    std::string Line;
    while (std::getline(In, Line)) {
        if (Line.rfind(Kind + " ", 0) != 0) {
            continue;
        }
        const auto Colon = Line.find(':');
        std::istringstream Words(Line.substr(Colon + 1));
        std::vector<std::string> Cards;
        for (std::string W; Words >> W;) {
            Cards.push_back(W);
        }
        Lines[Line.substr(Kind.size() + 1, Colon - Kind.size() - 1)] = Cards;
    }
    return Lines;
}

TEST(Deck, NewShoeDealsBothPacksInSuitAndRankOrder) {
    TDeck D;
    for (int n = 0; n < TDeck::Size; ++n) {
        const TCard C = D.Next();
        // Slot 60, for example, is the second pack's nine of clubs: 60 % 52 is 8, so the suit is
        // 0, and 60 % 13 gives rank 8.
        EXPECT_EQ(C.Suit, (n % 52) / 13) << n;
        EXPECT_EQ(C.Rank, n % 13) << n;
        // The returned card is already marked as gone from the shoe.
        EXPECT_FALSE(C.Present);
    }
    EXPECT_FALSE(D.HasCards());
}

TEST(Deck, ShuffleMatchesReferenceOrdersOnGlibc) {
    const auto Golden = GoldenLines("shoe");
    // Without this check a file that cannot be read would leave the loop empty and the test
    // passing.
    ASSERT_FALSE(Golden.empty()) << "no reference shoes in " << MIRKAZ_GOLDEN_DEALS;
    for (const auto& [Seed, Expected] : Golden) {
        TDeck D;
        SeedRandom(static_cast<unsigned>(std::stoul(Seed)));
        D.Shuffle();
        EXPECT_EQ(ShoeNames(D), Expected) << "seed " << Seed;
    }
}

TEST(Deck, ShuffleKeepsTwoOfEveryCardAndMakesAllPresent) {
    TDeck D;
    // Two cards are taken out first, so the shuffle has absent slots to make present again.
    D.Next();
    D.Take(50);
    // The last seed is too large for a signed 32-bit int.
    for (unsigned Seed : {0U, 1U, 42U, 4000000000U}) {
        SeedRandom(Seed);
        D.Shuffle();
        std::array<int, 52> Count{};
        for (const TCard& C : D.Cards) {
            EXPECT_TRUE(C.Present);
            ++Count[static_cast<std::size_t>(FaceImage(C.Suit, C.Rank))];
        }
        for (int N : Count) {
            EXPECT_EQ(N, 2);
        }
    }
}

TEST(Deck, NextOnEmptyShoeReportsAndReturnsSlotZero) {
    TMessages M;
    TDeck D;
    for (int n = 0; n < TDeck::Size; ++n) {
        D.Next();
    }
    // Dealing the last card is no failure; the message comes with the 105th request.
    EXPECT_TRUE(M.Texts.empty());
    const TCard C = D.Next();
    EXPECT_EQ(M.Texts, std::vector<std::string>{std::string(Texts::DeckEmpty)});
    EXPECT_EQ(CardName(C), "Ac");
    EXPECT_FALSE(C.Present);
    EXPECT_FALSE(D.HasCards());
}

TEST(Deck, TakeOfAbsentSlotReportsAndChangesNothing) {
    TMessages M;
    TDeck D;
    // Slot 17 is suit 17 / 13 = 1 and rank 17 % 13 = 4, the five of diamonds.
    const TCard First = D.Take(17);
    EXPECT_EQ(CardName(First), "5d");
    EXPECT_FALSE(First.Present);
    EXPECT_TRUE(M.Texts.empty());

    // Copied after the first Take, so the comparison shows that the failed one removed nothing
    // more.
    const TDeck Before = D;
    const TCard Again = D.Take(17);
    EXPECT_EQ(M.Texts, std::vector<std::string>{std::string(Texts::SlotEmpty)});
    EXPECT_EQ(CardName(Again), "5d");
    EXPECT_FALSE(Again.Present);
    EXPECT_EQ(ShoeNames(D), ShoeNames(Before));
}

TEST(Deck, PutBackFillsTheLowerFreeTwinSlot) {
    TMessages M;
    TDeck D;
    // In a new shoe a card's twin lies 52 slots further on. The higher slot is freed first to show
    // that the choice goes by position, not by the order of taking.
    D.Take(3 + 52); // the second pack's four of clubs
    D.Take(3);      // then the first's
    D.PutBack(Card("4c"));
    EXPECT_TRUE(D.Cards[3].Present);
    EXPECT_FALSE(D.Cards[55].Present);
    EXPECT_TRUE(M.Texts.empty());
}

TEST(Deck, PutBackWithBothTwinsPresentReportsAndChangesNothing) {
    TMessages M;
    TDeck D;
    D.Take(0);
    // Slot 0 is free but belongs to the ace of clubs. A card goes back only into a slot of its own
    // suit and rank, so this one is refused.
    D.PutBack(Card("Kd"));
    EXPECT_EQ(M.Texts, std::vector<std::string>{std::string(Texts::PutBackFailed)});
    EXPECT_FALSE(D.Cards[0].Present);
    EXPECT_EQ(ShoeNames(D).size(), 103U);
}

TEST(Deck, DealtCardPutBackIsDealtAgain) {
    SeedRandom(99);
    TDeck D;
    D.Shuffle();
    for (int k = 0; k < 30; ++k) {
        D.Next();
    }
    const TCard C = D.Next();
    D.PutBack(C);
    const TCard Again = D.Next();
    // Compared by suit and rank, not by slot: if the twin was dealt earlier, PutBack fills the
    // twin's lower slot.
    EXPECT_EQ(Again.Suit, C.Suit);
    EXPECT_EQ(Again.Rank, C.Rank);
}

} // namespace
} // namespace mirkaz::test
