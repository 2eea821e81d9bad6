// Playing by ear: where a pick goes, and the base piles, the reserve and the pick read at once.
#include "ByEar.h"

#include "Cursor.h"
#include "Describe.h"
#include "Texts.h"

#include <utility>
#include <vector>

namespace mirkaz {

namespace {

// The place the picked card came from; -1 with nothing picked, or with a pick no key sends on.
int PickPlace(const TGame& Game) {
    // The selection is tested before the source because ClearPick resets only the card and leaves
    // SrcArea and SrcPile at their old values.
    if (Game.SelSuit < 0 || Game.SelRank < 0) {
        return -1;
    }
    if (Game.SrcArea == AreaStore) {
        return StorePlace;
    }
    // SrcPile counts from 0 while JumpPlace takes the spoken number, hence the + 1: reserve pile 2
    // is number 3, which is place 11.
    return Game.SrcArea == AreaReserve ? JumpPlace(TJump::Reserve, Game.SrcPile + 1) : -1;
}

// "1", "1 и 3", "1, 3 и 5".
std::string ListNumbers(const std::vector<int>& Numbers) {
    std::string List;
    for (std::size_t I = 0; I < Numbers.size(); ++I) {
        if (I > 0) {
            // The word for "and" goes only before the last number, and a list of one gets no
            // separator at all.
            List += I + 1 == Numbers.size() ? Texts::ListAnd : Texts::NameSeparator;
        }
        List += std::to_string(Numbers[I]);
    }
    return List;
}

int BaseTop(const TGame& Game, int Number) {
    // Number must be 1 to 8: for anything else JumpPlace gives -1, which turns into a huge index
    // and makes at() throw.
    return Game.TopImage(AreaBase,
                         Places.at(static_cast<std::size_t>(JumpPlace(TJump::Base, Number))).Pile);
}

} // namespace

bool HoldsPick(const TGame& Game, int Place) {
    const int From = PickPlace(Game);
    if (From < 0 || From != Place) {
        return false;
    }
    const TPlace& P = Places.at(static_cast<std::size_t>(From));
    // The source may have changed since the pick, for instance by a turn from the shoe onto the
    // store, so its top is compared with the picked face. The two copies of a card look alike
    // here.
    return Game.TopImage(P.Area, P.Pile) == FaceImage(Game.SelSuit, Game.SelRank);
}

int EnterPlace(const TGame& Game, int Place) {
    if (!HoldsPick(Game, Place)) {
        return Place;
    }
    for (int Number = 1; Number <= OuterBasePiles; ++Number) {
        const int Top = BaseTop(Game, Number);
        // The empty test comes first because PicEmpty is no face that could be split into suit and
        // rank.
        if (Top != PicEmpty && Fits(Game.SelSuit, Game.SelRank, FaceSuit(Top), FaceRank(Top))) {
            return JumpPlace(TJump::Base, Number);
        }
    }
    // The source is tested in the loop's condition, so a card picked from the reserve skips the
    // loop: FormMouseUp moves no card from one reserve place to another.
    for (int Number = 1; Number <= ReservePlaces && Game.SrcArea == AreaStore; ++Number) {
        if (!Game.PileHasCards(AreaReserve, Number - 1)) {
            return JumpPlace(TJump::Reserve, Number);
        }
    }
    return -1;
}

std::string TellBaseNeeds(const TGame& Game) {
    std::vector<std::pair<int, std::vector<int>>> Needs; // a card, and the piles that take it
    std::vector<int> Done;
    for (int Number = 1; Number <= OuterBasePiles; ++Number) {
        const int Top = BaseTop(Game, Number);
        if (Top == PicEmpty) {
            continue;
        }
        // A pile built up from a king runs ace, two and so on, so a queen completes it and nothing
        // more is asked for.
        if (FaceRank(Top) == 11) {
            Done.push_back(Number);
            continue;
        }
        // The remainder wraps the king round to the ace: 12 + 1 gives 0, while an ace, 0, asks for
        // the two, 1.
        const int Next = FaceImage(FaceSuit(Top), (FaceRank(Top) + 1) % 13);
        // Piles waiting for the same card share one entry, and a new card goes to the end, which
        // keeps the piles' order. After a deal the spades kings on piles 0 and 2 both ask for the
        // ace of spades, giving one entry with numbers 1 and 3.
        auto It = Needs.begin();
        while (It != Needs.end() && It->first != Next) {
            ++It;
        }
        if (It == Needs.end()) {
            Needs.push_back({Next, {Number}});
        } else {
            It->second.push_back(Number);
        }
    }
    std::string Said;
    for (const auto& [Card, Numbers] : Needs) {
        // An empty Said marks the first card, which gets the opening words; later ones get a
        // separator.
        Said += Said.empty() ? Texts::BaseNeeds : Texts::NameSeparator;
        Said += CardName(FaceSuit(Card), FaceRank(Card)) + std::string(Texts::OnPiles) +
                ListNumbers(Numbers);
    }
    if (!Done.empty()) {
        if (!Said.empty()) {
            Said += Texts::SentenceBreak;
        }
        const bool One = Done.size() == 1;
        Said += std::string(One ? Texts::PlaceBase : Texts::PilesDone) + ListNumbers(Done) +
                std::string(One ? Texts::OneDone : Texts::AllDone);
    }
    return Said;
}

std::string TellReserve(const TGame& Game) {
    std::string Said(Texts::ReserveAll);
    bool Any = false;
    for (int Number = 1; Number <= ReservePlaces; ++Number) {
        const int Image = Game.TopImage(AreaReserve, Number - 1);
        // The whole list is built even if no place holds a card; Any then decides whether it or
        // the short sentence is returned.
        Any = Any || Image != PicEmpty;
        Said += std::string(Texts::NameSeparator) + std::to_string(Number) + ' ' +
                (Image == PicEmpty ? std::string(Texts::PlaceEmpty)
                                   : CardName(FaceSuit(Image), FaceRank(Image)));
    }
    return Any ? Said : std::string(Texts::ReserveEmpty);
}

std::string TellPick(const TGame& Game) {
    const std::string Pick = DescribePick(Game);
    const int From = PickPlace(Game);
    // Both tests are needed: DescribePick is empty when the source pile has run out, and PickPlace
    // refuses a source other than the store or the reserve.
    if (Pick.empty() || From < 0) {
        return std::string(Texts::NothingPicked);
    }
    return From == StorePlace
               ? Pick + std::string(Texts::FromStore)
               : Pick + std::string(Texts::FromReserve) + std::to_string(PlaceNumber(From));
}

// Must be asked before the pick is cleared, since it reads the selection that DropPick wipes out.
std::string TellDrop(const TGame& Game) {
    return std::string(DescribePick(Game).empty() ? Texts::NothingPicked : Texts::PickDropped);
}

} // namespace mirkaz
