// The news of each action, composed by comparing the table before and after it.
#include "Outcome.h"

#include "Describe.h"
#include "Texts.h"

namespace mirkaz {

namespace {

// Present alone decides: a pile is an array of 104 slots whatever it holds, so its size says
// nothing about its cards.
int CountCards(const TPile& Pile) {
    int N = 0;
    for (const TCard& C : Pile) {
        N += C.Present ? 1 : 0;
    }
    return N;
}

// Picture numbers below 52 are faces: 24 is suit 1, rank 11, since 24 / 13 = 1 and 24 % 13 = 11.
// Higher numbers, the shoe's pictures among them, read as an empty place.
std::string CardAt(const TScene& Scene, int Place) {
    const int Image = Scene.Images.at(static_cast<std::size_t>(Place));
    return Image < PicBack ? CardName(FaceSuit(Image), FaceRank(Image))
                           : std::string(Texts::PlaceEmpty);
}

// An empty sentence adds nothing and the first one gets no break before it, so callers can append
// without checking.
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
    // Stays -1 when no other place shows a new picture; then the move is told alone. The shoe is
    // left out of the search because cards are moved here only between piles.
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

// Place must be 0 to 18. The order of the tests matters: the shoe is judged by its count, then a
// changed picture means a card arrived, and only then do the picks tell the remaining cases apart.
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
    // A card was picked and nothing moved. A base pile that refuses the card clears the pick,
    // while a refusing reserve place leaves it, so the pick afterwards selects the wording.
    return std::string(After.Pick.empty() ? Texts::DoesNotFit : Texts::NotHere);
}

} // namespace

// The scene keeps its own texts and numbers, so it can be compared after the game has moved on.
TScene SceneOf(const TGame& Game, const std::array<std::string, 2>& Panels) {
    TScene S;
    for (int P = 0; P < PlaceCount; ++P) {
        const auto I = static_cast<std::size_t>(P);
        S.Names[I] = DescribePlace(Game, P);
        if (P == ShoePlace) {
            // Places has rows 0 to 17 only, so the shoe, place 18, must not be looked up there.
            S.Images[I] = Game.ShoeImage();
        } else {
            const TPlace& Pl = Places[I];
            S.Images[I] = Game.TopImage(Pl.Area, Pl.Pile);
        }
    }
    S.Pick = DescribePick(Game);
    S.ShoeCards = ShoeCount(Game);
    S.StoreCards = CountCards(Game.Table[AreaStore][0]);
    for (const TPile& Pile : Game.Table[AreaBase]) {
        S.BaseCards += CountCards(Pile);
    }
    S.Panels = Panels;
    return S;
}

// A requested deal counts even if the base total has not fallen, as may happen early in a game.
bool Dealt(const TScene& Before, const TScene& After, TCommand Action) {
    // Base piles only ever grow, except when a win has dealt the next game.
    return Action == TCommand::NewDeal || After.BaseCards < Before.BaseCards;
}

// A new game outranks everything else, since comparing piles across two deals would report moves
// nobody made. With a box shown, only changed panels are added, so the result may be empty.
std::string TellOutcome(const TScene& Before, const TScene& After, TCommand Action, int Place,
                        bool BoxShown) {
    const bool NewGame = Dealt(Before, After, Action);
    std::string News;
    if (NewGame) {
        News = Texts::NewGame;
    } else if (BoxShown) {
        // The box said what happened.
    } else if (Action == TCommand::Undo) {
        // A smaller store means its former top card was taken back, so that card is named from
        // Before and the uncovered one from After.
        News = After.StoreCards < Before.StoreCards
                   ? std::string(Texts::Undone) + CardAt(Before, StorePlace) +
                         std::string(Texts::SentenceBreak) + After.Names[StorePlace]
                   : After.Names[StorePlace];
    } else {
        News = TellClick(Before, After, Place);
    }
    for (std::size_t Panel = 0; Panel < After.Panels.size(); ++Panel) {
        // Unchanged panels stay silent, so the pass count is not repeated after every action.
        if (After.Panels[Panel] != Before.Panels[Panel]) {
            AddSentence(News, Spoken(After.Panels[Panel]));
        }
    }
    if (NewGame && !BoxShown) {
        AddSentence(News, After.Names.at(static_cast<std::size_t>(Place)));
    }
    return News;
}

// Counts are compared as well as pictures: with two packs, a dealt card may look just like the one
// it covers. A changed pick alone yields an empty string.
std::string TellBeforeBox(const TScene& Before, const TScene& AtBox, TCommand Action, int Place) {
    const bool Changed = Before.Images != AtBox.Images || Before.ShoeCards != AtBox.ShoeCards ||
                         Before.StoreCards != AtBox.StoreCards ||
                         Before.BaseCards != AtBox.BaseCards;
    return Changed ? TellOutcome(Before, AtBox, Action, Place) : std::string();
}

namespace {

bool EndsSentence(char C) {
    return C == '.' || C == '!' || C == '?';
}

void TrimRight(std::string& S) {
    while (!S.empty() && S.back() == ' ') {
        S.pop_back();
    }
}

} // namespace

// Trailing spaces and newlines go first, so a final newline adds no stop. The lambda below copies
// the view and must therefore come after this trimming.
std::string Spoken(std::string_view Text) {
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\n')) {
        Text.remove_suffix(1);
    }
    // The first character after I that is not a space, or none.
    const auto NextAfter = [Text](std::size_t I) {
        const std::size_t At = Text.find_first_not_of(' ', I + 1);
        return At == std::string_view::npos ? '\0' : Text[At];
    };
    const auto EndSentence = [](std::string& S) {
        TrimRight(S);
        // A closing bracket before a newline has already left a comma: "a (b)\nc" becomes "a, b, "
        // and then "a, b. c".
        if (!S.empty() && S.back() == ',') {
            S.back() = '.';
        } else if (!S.empty() && !EndsSentence(S.back())) {
            S += '.';
        }
    };
    std::string S;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        const char Next = NextAfter(I);
        if (C == '"' || C == '\'') {
            continue;
        }
        if (Text.substr(I, 3) == "..." || Text.substr(I, 3) == "…") {
            I += 2;
            while (I + 1 < Text.size() && Text[I + 1] == '.') {
                ++I;
            }
            continue;
        }
        // A colon and the newline after it both come here, but the second finds the stop in place
        // and adds only the space just trimmed.
        if (C == '\n' || (C == ':' && Next == '\n')) {
            EndSentence(S);
            S += ' ';
        } else if (C == ':' || C == '(' || C == ')' ||
                   (C == '-' && I > 0 && Text.substr(I - 1, 3) == " - ")) {
            // A colon before a number goes silently ("Осталось раздач 2"); the others pause.
            TrimRight(S);
            // No comma goes before another stop or at the end: "a (b)" becomes "a, b".
            if (!(C == ':' && Next >= '0' && Next <= '9') && Next != ',' && Next != '.' &&
                Next != '\0') {
                S += ", ";
            }
        } else if (C == '-') {
            // Reached by hyphens without spaces on both sides: "a-b" becomes "a b".
            S += ' ';
        } else if (C == ' ' && (S.empty() || S.back() == ' ' || Next == ',' || Next == '!' ||
                                Next == '?' || (Next == '.' && Text.substr(I + 1, 3) != "..."))) {
            // Padding, runs of spaces and a space before a stop go.
        } else {
            // Copying byte by byte keeps Cyrillic whole, because UTF-8 never uses ASCII bytes
            // inside a longer character.
            S += C;
        }
    }
    TrimRight(S);
    return S;
}

} // namespace mirkaz
