// The news of each action, composed by comparing the table before and after it.
#include "Outcome.h"

#include "Describe.h"
#include "Texts.h"

namespace mirkaz {

namespace {

int CountCards(const TPile& Pile) {
    int N = 0;
    for (const TCard& C : Pile) {
        N += C.Present ? 1 : 0;
    }
    return N;
}

std::string CardAt(const TScene& Scene, int Place) {
    const int Image = Scene.Images.at(static_cast<std::size_t>(Place));
    return Image < PicBack ? CardName(FaceSuit(Image), FaceRank(Image))
                           : std::string(Texts::PlaceEmpty);
}

void AddSentence(std::string& To, std::string_view Sentence) {
    if (Sentence.empty()) {
        return;
    }
    if (!To.empty()) {
        To += Texts::SentenceBreak;
    }
    To += Sentence;
}

// A card that left one place for the clicked one: where it went, then what shows where it was.
std::string TellMove(const TScene& Before, const TScene& After, int To) {
    int From = -1;
    for (int P = 0; P < PlaceCount; ++P) {
        const auto I = static_cast<std::size_t>(P);
        if (P != To && P != ShoePlace && Before.Images[I] != After.Images[I]) {
            From = P;
        }
    }
    const bool ToBase = Places.at(static_cast<std::size_t>(To)).Area == AreaBase;
    std::string News = CardAt(After, To) + std::string(ToBase ? Texts::ToBase : Texts::ToReserve) +
                       std::to_string(PlaceNumber(To));
    if (From >= 0) {
        AddSentence(News, After.Names[static_cast<std::size_t>(From)]);
    }
    return News;
}

std::string TellClick(const TScene& Before, const TScene& After, int Place) {
    const auto At = static_cast<std::size_t>(Place);
    if (Place == ShoePlace) {
        if (After.ShoeCards > Before.ShoeCards) {
            return std::string(Texts::Redealt);
        }
        if (After.ShoeCards < Before.ShoeCards) {
            return CardAt(After, StorePlace);
        }
        return After.Names[At];
    }
    if (Place != StorePlace && Before.Images[At] != After.Images[At]) {
        return TellMove(Before, After, Place);
    }
    if (Place == StorePlace) {
        return After.Pick.empty() ? After.Names[At] : After.Pick; // an empty store has no card
    }
    if (!After.Pick.empty() && After.Pick != Before.Pick) {
        return After.Pick;
    }
    if (Before.Pick.empty()) {
        return std::string(Texts::NothingPicked);
    }
    return std::string(After.Pick.empty() ? Texts::DoesNotFit : Texts::NotHere);
}

} // namespace

TScene SceneOf(const TGame& Game, const std::array<std::string, 2>& Panels) {
    TScene S;
    for (int P = 0; P < PlaceCount; ++P) {
        const auto I = static_cast<std::size_t>(P);
        S.Names[I] = DescribePlace(Game, P);
        if (P == ShoePlace) {
            S.Images[I] = Game.ShoeImage();
        } else {
            const TPlace& Pl = Places[I];
            S.Images[I] = Game.TopImage(Pl.Area, Pl.Pile);
        }
    }
    S.Pick = DescribePick(Game);
    for (const TCard& C : Game.Deck.Cards) {
        S.ShoeCards += C.Present ? 1 : 0;
    }
    S.StoreCards = CountCards(Game.Table[AreaStore][0]);
    for (const TPile& Pile : Game.Table[AreaBase]) {
        S.BaseCards += CountCards(Pile);
    }
    S.Panels = Panels;
    return S;
}

std::string TellOutcome(const TScene& Before, const TScene& After, TCommand Action, int Place,
                        bool BoxShown) {
    // Base piles only ever grow, except when a win has dealt the next game.
    const bool Dealt = Action == TCommand::NewDeal || After.BaseCards < Before.BaseCards;
    std::string News;
    if (Dealt) {
        News = Texts::NewGame;
    } else if (BoxShown) {
        // The box said what happened.
    } else if (Action == TCommand::Undo) {
        News = After.StoreCards < Before.StoreCards
                   ? std::string(Texts::Undone) + CardAt(Before, StorePlace) +
                         std::string(Texts::SentenceBreak) + After.Names[StorePlace]
                   : After.Names[StorePlace];
    } else {
        News = TellClick(Before, After, Place);
    }
    for (std::size_t Panel = 0; Panel < After.Panels.size(); ++Panel) {
        if (After.Panels[Panel] != Before.Panels[Panel]) {
            AddSentence(News, SpokenStatus(After.Panels[Panel]));
        }
    }
    if (Dealt && !BoxShown) {
        AddSentence(News, After.Names.at(static_cast<std::size_t>(Place)));
    }
    return News;
}

std::string SpokenStatus(std::string_view Text) {
    std::string S(Text);
    const auto First = S.find_first_not_of(' ');
    S.erase(0, First == std::string::npos ? S.size() : First);
    while (!S.empty() && (S.back() == ' ' || S.back() == '.')) {
        S.pop_back();
    }
    for (std::size_t Colon = S.find(':'); Colon != std::string::npos; Colon = S.find(':')) {
        S.erase(Colon, 1);
    }
    return S;
}

} // namespace mirkaz
