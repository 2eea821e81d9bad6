// Names of cards and places in Russian.
#include "Describe.h"

#include "Cursor.h"
#include "Texts.h"

namespace mirkaz {

std::string CardName(int Suit, int Rank) {
    return std::string(Texts::RankNames.at(static_cast<std::size_t>(Rank))) + " " +
           std::string(Texts::SuitNames.at(static_cast<std::size_t>(Suit)));
}

namespace {

std::string TopName(const TGame& Game, int Area, int Pile) {
    const int Image = Game.TopImage(Area, Pile);
    return Image == PicEmpty ? std::string(Texts::PlaceEmpty)
                             : CardName(FaceSuit(Image), FaceRank(Image));
}

} // namespace

std::string DescribePlace(const TGame& Game, int Place) {
    if (Place == ShoePlace) {
        const int Image = Game.ShoeImage();
        const std::string_view State = Image == PicBack         ? Texts::ShoeHasCards
                                       : Image == PicShoeRedeal ? Texts::ShoeRedeal
                                                                : Texts::ShoeSpent;
        return std::string(Texts::PlaceShoe) + ": " + std::string(State);
    }
    const TPlace& P = Places.at(static_cast<std::size_t>(Place));
    std::string Label;
    if (P.Area == AreaStore) {
        Label = Texts::PlaceStore;
    } else if (P.Area == AreaReserve) {
        Label = std::string(Texts::PlaceReserve) + std::to_string(P.Pile + 1);
    } else if (P.Pile == CentrePile) {
        Label = Texts::PlaceMirkaz;
    } else {
        Label = std::string(Texts::PlaceBase) +
                std::to_string(P.Pile < CentrePile ? P.Pile + 1 : P.Pile);
    }
    return Label + ": " + TopName(Game, P.Area, P.Pile);
}

std::string DescribePick(const TGame& Game) {
    if (Game.SelSuit < 0 || Game.SelRank < 0 || !Game.PileHasCards(Game.SrcArea, Game.SrcPile)) {
        return {};
    }
    return std::string(Texts::Picked) + CardName(Game.SelSuit, Game.SelRank);
}

} // namespace mirkaz
