// Names of cards and places in Russian.
#include "Describe.h"

#include "Cursor.h"
#include "Texts.h"

namespace mirkaz {

// Both lookups are checked, so the -1 of an empty selection throws instead of reading outside the
// tables.
std::string CardName(int Suit, int Rank) {
    return std::string(Texts::RankNames.at(static_cast<std::size_t>(Rank))) + " " +
           std::string(Texts::SuitNames.at(static_cast<std::size_t>(Suit)));
}

namespace {

// Asks for the image and not for PeekTop, which would give an empty pile the name of base pile 0's
// first card.
std::string TopName(const TGame& Game, int Area, int Pile) {
    const int Image = Game.TopImage(Area, Pile);
    return Image == PicEmpty ? std::string(Texts::PlaceEmpty)
                             : CardName(FaceSuit(Image), FaceRank(Image));
}

} // namespace

// The reverse of JumpPlace for base and reserve places; the two must change together, or a spoken
// number and its key would part.
int PlaceNumber(int Place) {
    if (Place == ShoePlace) {
        return 0;
    }
    const TPlace& P = Places.at(static_cast<std::size_t>(Place));
    if (P.Area == AreaReserve) {
        return P.Pile + 1;
    }
    if (P.Area == AreaBase && P.Pile != CentrePile) {
        // Piles after the centre already match their spoken number: pile 3 is number 4, and pile 5
        // is number 5.
        return P.Pile < CentrePile ? P.Pile + 1 : P.Pile;
    }
    return 0;
}

std::string PlaceLabel(int Place) {
    if (Place == ShoePlace) {
        return std::string(Texts::PlaceShoe);
    }
    const TPlace& P = Places.at(static_cast<std::size_t>(Place));
    if (P.Area == AreaStore) {
        return std::string(Texts::PlaceStore);
    }
    if (P.Area == AreaReserve) {
        return std::string(Texts::PlaceReserve) + std::to_string(PlaceNumber(Place));
    }
    // The area has to be settled first, since a reserve pile can have the same index as the
    // centre.
    if (P.Pile == CentrePile) {
        return std::string(Texts::PlaceMirkaz);
    }
    return std::string(Texts::PlaceBase) + std::to_string(PlaceNumber(Place));
}

int ShoeCount(const TGame& Game) {
    int N = 0;
    // Dealt cards keep their slots with Present off, so the flags are counted, not the array's
    // size.
    for (const TCard& C : Game.Deck.Cards) {
        N += C.Present ? 1 : 0;
    }
    return N;
}

// With three passes the first gives 3 + 1 - 3 = 1. When the shoe runs out, RedealsLeft is 2 and
// DeckOut takes off one more, still 1; the redeal clears DeckOut and the result becomes 2.
int PassNumber(const TGame& Game) {
    // The count of passes left drops as the shoe runs out, before the next pass begins.
    return PassCount + 1 - Game.RedealsLeft - (Game.DeckOut ? 1 : 0);
}

std::string CardsInWords(int Count) {
    const int Last = Count % 10, Tens = Count % 100 / 10;
    // Russian has three count forms, and the teens take the last whatever their final digit: 21
    // uses form 0, 3 and 104 form 1, 11 and 37 form 2.
    const std::size_t Form = Tens == 1 ? 2 : Last == 1 ? 0 : Last >= 2 && Last <= 4 ? 1 : 2;
    return std::to_string(Count) + std::string(Texts::CardCounts.at(Form));
}

std::string DescribePlace(const TGame& Game, int Place) {
    std::string What;
    if (Place == ShoePlace) {
        const int Image = Game.ShoeImage();
        // The back is shown only while the shoe holds cards, so the count spoken here is at least
        // 1.
        if (Image == PicBack) {
            What = CardsInWords(ShoeCount(Game)) + std::string(Texts::NameSeparator) +
                   std::string(Texts::ThePass) + std::to_string(PassNumber(Game)) +
                   std::string(Texts::OfPasses) + std::to_string(PassCount);
        } else {
            What = Image == PicShoeRedeal ? Texts::ShoeRedeal : Texts::ShoeSpent;
        }
    } else {
        const TPlace& P = Places.at(static_cast<std::size_t>(Place));
        What = TopName(Game, P.Area, P.Pile);
    }
    return PlaceLabel(Place) + std::string(Texts::NameSeparator) + What;
}

std::string DescribePick(const TGame& Game) {
    if (Game.SelSuit < 0 || Game.SelRank < 0 || !Game.PileHasCards(Game.SrcArea, Game.SrcPile)) {
        return {};
    }
    return std::string(Texts::Picked) + CardName(Game.SelSuit, Game.SelRank);
}

} // namespace mirkaz
