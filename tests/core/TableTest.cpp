// Piles: the top card, putting and moving cards.
#include "FakeWindow.h"
#include "Position.h"

#include <gtest/gtest.h>

namespace mirkaz::test {
namespace {

// Drives a game's pile operations directly, without clicks, and checks the cards left in the piles
// and the shoe. Pos lays cards into G, the test calls G, and PileNames or ShoeNames read the
// result back. G is built on W and Pos on G, so the members must stay declared in this order. Each
// test gets a fresh fixture.
class Table : public ::testing::Test {
protected:
    TFakeWindow W;
    TGame G{W};
    TPosition Pos{G};
};

// A face number is suit times 13 plus rank, with clubs first and the ace as 0: Qh is 2 * 13 + 11 =
// 37 and Ks is 3 * 13 + 12 = 51.
TEST_F(Table, TopImageIsFaceNumberOrEmptyPicture) {
    Pos.Reserve(2, "Qh").Store({"3c", "Ks"});
    EXPECT_EQ(G.TopImage(AreaReserve, 2), 37);
    EXPECT_EQ(G.TopImage(AreaReserve, 0), PicEmpty);
    EXPECT_EQ(G.TopImage(AreaStore, 0), 51);
}

// The last argument decides: true leaves the card on the pile, false takes it off.
TEST_F(Table, GetTopTakesTheTopOrPeeks) {
    Pos.Store({"3c", "9d"});
    EXPECT_EQ(CardName(G.GetTop(AreaStore, 0, true)), "9d");
    EXPECT_EQ(PileNames(G, AreaStore, 0), (std::vector<std::string>{"3c", "9d"}));
    EXPECT_EQ(CardName(G.GetTop(AreaStore, 0, false)), "9d");
    EXPECT_EQ(PileNames(G, AreaStore, 0), std::vector<std::string>{"3c"});
}

// Even a taking call removes nothing here, neither from the empty pile nor from base pile 0, so
// callers can't tell an empty pile by the card returned.
TEST_F(Table, EmptyPileReadsAsFirstCardOfBasePileZero) {
    Pos.OpeningBase();
    for (bool Peek : {true, false}) {
        EXPECT_EQ(CardName(G.GetTop(AreaStore, 0, Peek)), "Ks");
        EXPECT_EQ(CardName(G.GetTop(AreaReserve, 5, Peek)), "Ks");
    }
    EXPECT_TRUE(PileNames(G, AreaStore, 0).empty());
    EXPECT_EQ(PileNames(G, AreaBase, 0), std::vector<std::string>{"Ks"});
}

TEST_F(Table, PutCardFromShoeDealsItsNextCard) {
    Pos.Shoe({"7h", "2c"}).Store({"Jd"});
    G.PutCard(AreaStore, 0, true);
    EXPECT_EQ(PileNames(G, AreaStore, 0), (std::vector<std::string>{"Jd", "7h"}));
    EXPECT_EQ(ShoeNames(G.Deck), std::vector<std::string>{"2c"});
}

TEST_F(Table, PutCardFromEmptyShoeDoesNothingAndSaysNothing) {
    Pos.Store({"Jd"});
    G.PutCard(AreaStore, 0, true);
    EXPECT_EQ(PileNames(G, AreaStore, 0), std::vector<std::string>{"Jd"});
    EXPECT_TRUE(W.Messages.empty());
}

// The shoe must still hold 7h afterwards: a full pile has to be noticed before a card is dealt, or
// that card would be lost.
TEST_F(Table, PutCardOnFullPileDoesNothing) {
    Pos.Shoe({"7h"});
    for (int k = 0; k < TDeck::Size; ++k) {
        G.PutCard(AreaStore, 0, false, Card("2s"));
    }
    G.PutCard(AreaStore, 0, false, Card("3s"));
    G.PutCard(AreaStore, 0, true);
    EXPECT_EQ(PileNames(G, AreaStore, 0), std::vector<std::string>(TDeck::Size, "2s"));
    EXPECT_EQ(ShoeNames(G.Deck), std::vector<std::string>{"7h"});
}

TEST_F(Table, MoveCardMovesWhateverIsOnTop) {
    Pos.Store({"4c", "8s"}).Reserve(1, "Ad");
    G.MoveCard(AreaStore, 0, AreaReserve, 1);
    EXPECT_EQ(PileNames(G, AreaReserve, 1), (std::vector<std::string>{"Ad", "8s"}));
    EXPECT_EQ(PileNames(G, AreaStore, 0), std::vector<std::string>{"4c"});
}

// GetTop answers Ks for an empty pile, so a move that relied on it alone would put a second king
// on the target.
TEST_F(Table, MoveCardFromEmptyPileChangesNothing) {
    Pos.OpeningBase().Reserve(3, "Ad");
    G.MoveCard(AreaStore, 0, AreaReserve, 3);
    G.MoveCard(AreaReserve, 0, AreaBase, 6);
    EXPECT_EQ(PileNames(G, AreaReserve, 3), std::vector<std::string>{"Ad"});
    EXPECT_EQ(PileNames(G, AreaBase, 6), std::vector<std::string>{"Kc"});
    EXPECT_FALSE(G.PileHasCards(AreaStore, 0));
    EXPECT_FALSE(G.PileHasCards(AreaReserve, 0));
    EXPECT_TRUE(G.PileHasCards(AreaReserve, 3));
}

} // namespace
} // namespace mirkaz::test
