// The C interface the page and the hint worker call: one game, its keyboard place, its hint, and
// the table in words and picture numbers, handed over as JSON.
#include "ByEar.h"
#include "Cursor.h"
#include "Describe.h"
#include "Game.h"
#include "Hint.h"
#include "Outcome.h"
#include "Solver.h"
#include "Texts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace mirkaz;

namespace {

void Quote(std::string& To, std::string_view Text) {
    To += '"';
    for (const char C : Text) {
        switch (C) {
        case '"':
            To += "\\\"";
            break;
        case '\\':
            To += "\\\\";
            break;
        case '\n':
            To += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(C) < 0x20) {
                static constexpr char Hex[] = "0123456789abcdef";
                To += "\\u00";
                To += Hex[(C >> 4) & 0xf];
                To += Hex[C & 0xf];
            } else {
                To += C;
            }
        }
    }
    To += '"';
}

// What the player sees at one moment: each place's picture and name, the panels as shown and as
// a screen reader is given them, the menu's Undo, and the keyboard's frame.
struct TView {
    std::array<int, PlaceCount> Images{};
    std::array<std::string, PlaceCount> Names;
    std::array<std::string, 2> Panels;
    std::array<std::string, 2> SaidPanels;
    bool Undo = false;
    int Cursor = ShoePlace;
    bool Frame = false;

    void AppendJson(std::string& To) const {
        To += "{\"images\":[";
        for (int P = 0; P < PlaceCount; ++P) {
            To += (P > 0 ? "," : "") + std::to_string(Images[static_cast<std::size_t>(P)]);
        }
        To += "],\"names\":[";
        for (int P = 0; P < PlaceCount; ++P) {
            To += P > 0 ? "," : "";
            Quote(To, Names[static_cast<std::size_t>(P)]);
        }
        To += "],\"panels\":[";
        Quote(To, Panels[0]);
        To += ',';
        Quote(To, Panels[1]);
        To += "],\"saidPanels\":[";
        Quote(To, SaidPanels[0]);
        To += ',';
        Quote(To, SaidPanels[1]);
        To += "],\"undo\":";
        To += Undo ? "true" : "false";
        To += ",\"cursor\":" + std::to_string(Cursor) + ",\"frame\":" + (Frame ? "true" : "false");
        To += '}';
    }
};

struct TBox {
    std::string Caption;
    std::string Text;
    // What the action did up to the box: a modal box shuts out the news around it, so a screen
    // reader is given it with the box's text.
    std::string News;
    TView View; // the table as it stood when the box came up, kept behind it until it closes
};

// The news is in spoken words already; a line break ends its last sentence, as Spoken reads it.
std::string SaidBoxText(const std::string& News, std::string_view Text) {
    return Spoken(News.empty() ? std::string(Text) : News + '\n' + std::string(Text));
}

class TWebGame final : public TGameWindow {
public:
    TWebGame() : Game(*this) { Game.NewDeal(); }

    TGame Game;
    THinter Hinter;
    int Cursor = ShoePlace;
    bool KeyboardActive = false;
    std::string_view HintWords;

    TView View() const {
        TView V;
        for (int P = 0; P < PlaceCount; ++P) {
            const auto I = static_cast<std::size_t>(P);
            if (P == ShoePlace) {
                V.Images[I] = Game.ShoeImage();
            } else {
                V.Images[I] = Game.TopImage(Places[I].Area, Places[I].Pile);
            }
            V.Names[I] =
                std::string(P == Cursor ? HintWords : std::string_view()) + DescribePlace(Game, P);
        }
        V.Panels = Panels;
        V.SaidPanels = {Spoken(Panels[0]), Spoken(Panels[1])};
        V.Undo = UndoEnabled;
        V.Cursor = Cursor;
        V.Frame = KeyboardActive;
        return V;
    }

    // Runs an action of the game and tells what it did: the boxes it showed, each with the table
    // behind it, then the table as the action left it and the news of it.
    template <class TAct>
    std::string Told(TCommand Command, int Place, TAct Action, bool Quiet = false) {
        HintWords = {};
        Boxes.clear();
        Telling = TTelling{SceneOf(Game, Panels), Command, Place, Quiet};
        try {
            Action();
        } catch (const std::bad_alloc&) {
            ShowMessage(Texts::OutOfMemory);
        }
        const TScene After = SceneOf(Game, Panels);
        const std::string News =
            TellOutcome(Telling->Before, After, Command, Place, !Boxes.empty());
        const bool NewGame = Dealt(Telling->Before, After, Command);
        Telling.reset();
        return Outcome(Quiet ? std::string() : News, NewGame);
    }

    // A box that no action of the game brought up (the rules, the author).
    std::string Shown(std::string_view Caption, std::string_view Text) {
        Boxes.push_back({std::string(Caption), std::string(Text), {}, View()});
        return Outcome({});
    }

    // The frame brought to Place by a key. A screen reader reads a place as the focus comes to it,
    // but not one that has it already: a place framed again is said as news.
    std::string Frame(int Place) {
        const bool Moved = Place != Cursor;
        HintWords = {};
        Cursor = Place;
        KeyboardActive = true;
        return Outcome(Moved ? std::string() : DescribePlace(Game, Place));
    }

    // NewGame: the action dealt a game, which the page may take as the moment to move to a newer
    // version of itself.
    std::string Outcome(std::string_view News, bool NewGame = false) {
        std::string Json = "{\"boxes\":[";
        for (std::size_t i = 0; i < Boxes.size(); ++i) {
            Json += i > 0 ? ",{\"caption\":" : "{\"caption\":";
            Quote(Json, Boxes[i].Caption);
            Json += ",\"text\":";
            Quote(Json, Boxes[i].Text);
            Json += ",\"saidCaption\":";
            Quote(Json, Spoken(Boxes[i].Caption));
            Json += ",\"saidText\":";
            Quote(Json, SaidBoxText(Boxes[i].News, Boxes[i].Text));
            Json += ",\"view\":";
            Boxes[i].View.AppendJson(Json);
            Json += '}';
        }
        Json += "],\"view\":";
        View().AppendJson(Json);
        Json += ",\"news\":";
        Quote(Json, News);
        Json += NewGame ? ",\"dealt\":true}" : ",\"dealt\":false}";
        Boxes.clear();
        return Json;
    }

    // TGameWindow. The page paints from View once the action is over; the boxes wait in order.
    void RepaintTable() override {}
    void SetStatusText(int Panel, std::string_view Text) override {
        Panels.at(static_cast<std::size_t>(Panel)) = Text;
    }
    void EnableUndo(bool Enabled) override { UndoEnabled = Enabled; }
    void ShowMessage(std::string_view Text) override {
        std::string News;
        if (Telling) {
            // What the action did up to its box is told with the box, as the desktop tells it just
            // before; what follows the box is told from here.
            TScene AtBox = SceneOf(Game, Panels);
            if (!Telling->Quiet) {
                News = TellBeforeBox(Telling->Before, AtBox, Telling->Command, Telling->Place);
            }
            Telling->Before = std::move(AtBox);
        }
        Boxes.push_back({std::string(Texts::Title), std::string(Text), std::move(News), View()});
    }

private:
    struct TTelling {
        TScene Before;
        TCommand Command;
        int Place;
        bool Quiet;
    };

    std::array<std::string, 2> Panels;
    bool UndoEnabled = false;
    std::vector<TBox> Boxes;
    std::optional<TTelling> Telling; // the action being told, while it runs
};

std::unique_ptr<TWebGame> Web;
// Each answer lives until the next call of the same kind.
std::string Answer;
TPosition PositionBuffer;
std::vector<std::int32_t> SolveWords;

const char* Reply(std::string Json) {
    Answer = std::move(Json);
    return Answer.c_str();
}

// The place whose picture holds a point of the table, by the game's own strict borders; -1 none.
int PlaceAt(int X, int Y) {
    for (int P = 0; P < PlaceCount; ++P) {
        const TPoint C = PlaceCorner(P);
        if (Inside(C.X, C.Y, X, Y)) {
            return P;
        }
    }
    return -1;
}

std::string HintJson(const std::optional<THint>& Hint) {
    if (!Hint) {
        return "null";
    }
    const char* Kind = Hint->Kind == THint::TKind::Proved  ? "proved"
                       : Hint->Kind == THint::TKind::Guess ? "guess"
                                                           : "lost";
    return std::string("{\"kind\":\"") + Kind + "\",\"place\":" + std::to_string(Hint->Place) + "}";
}

} // namespace

extern "C" {

// Starts the game: seeds from the clock and deals, as the window does when it opens.
void mirkaz_start() {
    Web = std::make_unique<TWebGame>();
}

// The rules (0) or the author (1), each in its box.
const char* mirkaz_help(int Which) {
    return Reply(Which == 0 ? Web->Shown(Texts::RulesCaption, Texts::Rules)
                            : Web->Shown(Texts::Title, Texts::Author));
}

// The hint's limits: the node budget and time cap of a search, then those of thinking on.
const char* mirkaz_hint_limits() {
    return Reply("{\"nodes\":" + std::to_string(DefaultNodeBudget) +
                 ",\"millis\":" + std::to_string(HintTimeCap.count()) +
                 ",\"thinkOnNodes\":" + std::to_string(HintThinkOnNodes) + ",\"thinkOnMillis\":" +
                 std::to_string(std::chrono::milliseconds(HintThinkOnCap).count()) +
                 ",\"unknown\":" + std::to_string(static_cast<int>(TVerdict::Unknown)) + "}");
}

const char* mirkaz_view() {
    std::string Json;
    Web->View().AppendJson(Json);
    return Reply(std::move(Json));
}

// A mouse-up at a point of the table in its own pixels; Button 0 left, 1 right, 2 middle. The
// news is told of the place under the point, or of the framed place.
const char* mirkaz_click(int Button, int X, int Y) {
    const TMouseButton B = Button == 1   ? TMouseButton::mbRight
                           : Button == 2 ? TMouseButton::mbMiddle
                                         : TMouseButton::mbLeft;
    const int Hit = PlaceAt(X, Y);
    Web->KeyboardActive = false;
    // A right click only repaints, and a click beside every place does nothing: no news.
    const bool Quiet = B == TMouseButton::mbRight || Hit < 0;
    return Reply(Web->Told(
        TCommand::Click, Hit >= 0 ? Hit : Web->Cursor,
        [B, X, Y] { Web->Game.FormMouseUp(B, X, Y); }, Quiet));
}

// Space or Enter on the framed place, or a press from assistive technology on any place: a left
// click at its centre.
const char* mirkaz_press(int Place, int FromKeyboard) {
    if (Place < 0 || Place >= PlaceCount) {
        return Reply(Web->Outcome({}));
    }
    if (FromKeyboard != 0) {
        Web->KeyboardActive = true;
    }
    return Reply(Web->Told(TCommand::Click, Place, [Place] {
        const TPoint At = PlaceCentre(Place);
        Web->Game.FormMouseUp(TMouseButton::mbLeft, At.X, At.Y);
    }));
}

const char* mirkaz_undo() {
    return Reply(Web->Told(TCommand::Undo, Web->Cursor, [] { Web->Game.mnuUndoClick(); }));
}

const char* mirkaz_new_game() {
    return Reply(Web->Told(TCommand::NewDeal, Web->Cursor, [] { Web->Game.mnuNewGameClick(); }));
}

// A page that has just taken over from an older version of itself as the player dealt anew there:
// the frame where the player had it, and the new deal told as the older page would have told it.
const char* mirkaz_take_over(int Place, int Framed) {
    if (Place >= 0 && Place < PlaceCount) {
        Web->Cursor = Place;
    }
    Web->KeyboardActive = Framed != 0;
    return mirkaz_new_game();
}

// The keyboard's frame: an arrow (0 left, 1 right, 2 up, 3 down), or a step round all places.
// An arrow at the table's edge says the place again.
const char* mirkaz_cursor_move(int Direction) {
    static constexpr std::array<TDirection, 4> Directions{TDirection::Left, TDirection::Right,
                                                          TDirection::Up, TDirection::Down};
    return Reply(Web->Frame(
        MoveCursor(Web->Cursor, Directions.at(static_cast<std::size_t>(Direction & 3)))));
}

const char* mirkaz_cursor_cycle(int Step) {
    return Reply(Web->Frame(CyclePlace(Web->Cursor, Step)));
}

// A jump of the frame: Kind 0 to base pile Number (1 to 8), 1 to reserve place Number, 2 to the
// store, 3 to the shoe.
const char* mirkaz_jump(int Kind, int Number) {
    static constexpr std::array<TJump, 4> Kinds{TJump::Base, TJump::Reserve, TJump::Store,
                                                TJump::Shoe};
    const int Place = JumpPlace(Kinds.at(static_cast<std::size_t>(Kind & 3)), Number);
    return Reply(Place >= 0 && Place < PlaceCount ? Web->Frame(Place) : Web->Outcome({}));
}

// Enter on the framed place: a picked card sent to the pile that takes it, otherwise the place
// pressed as Space presses it.
const char* mirkaz_enter() {
    Web->KeyboardActive = true;
    const int Target = EnterPlace(Web->Game, Web->Cursor);
    if (Target < 0) {
        Web->HintWords = {};
        return Reply(Web->Outcome(Texts::NowhereToGo));
    }
    return mirkaz_press(Target, 1);
}

// T: a card turned from the shoe, wherever the frame is.
const char* mirkaz_turn() {
    return mirkaz_press(ShoePlace, 1);
}

// Escape: the pick dropped, and said so.
const char* mirkaz_escape() {
    Web->HintWords = {};
    const std::string News = TellDrop(Web->Game);
    Web->Game.DropPick();
    return Reply(Web->Outcome(News));
}

// What a listening player asks for: 0 what each base pile needs, 1 the reserve, 2 the pick.
const char* mirkaz_tell(int What) {
    Web->HintWords = {};
    return Reply(Web->Outcome(What == 0   ? TellBaseNeeds(Web->Game)
                              : What == 1 ? TellReserve(Web->Game)
                                          : TellPick(Web->Game)));
}

// Focus came to a place by other means (a screen reader's own navigation): the frame follows.
const char* mirkaz_cursor_set(int Place) {
    if (Place >= 0 && Place < PlaceCount && Place != Web->Cursor) {
        Web->HintWords = {};
        Web->Cursor = Place;
    }
    return mirkaz_view();
}

// Any key or click: a hint's words have been heard and are said no more. 1 when they were there.
int mirkaz_drop_hint_words() {
    const bool Had = !Web->HintWords.empty();
    Web->HintWords = {};
    return Had ? 1 : 0;
}

// The hint kept from an earlier search, if it covers the game as it stands; "null" otherwise.
const char* mirkaz_hint_kept() {
    return Reply(HintJson(Web->Hinter.Kept(Web->Game)));
}

// The game's position for a search, as bytes the worker copies.
const std::uint8_t* mirkaz_position() {
    PositionBuffer = PositionOf(Web->Game);
    return reinterpret_cast<const std::uint8_t*>(&PositionBuffer);
}

int mirkaz_position_size() {
    return static_cast<int>(sizeof(TPosition));
}

// In the worker: searches from a position; the answer is the words [count, verdict, nodes low,
// nodes high, then kind, pile, card for each move], or count -1 when the search ran out of memory.
const std::int32_t* mirkaz_solve(const std::uint8_t* From, double MaxNodes, double MaxMillis) {
    TPosition Position;
    std::memcpy(&Position, From, sizeof Position);
    TSolveLimits Limits;
    Limits.MaxNodes = static_cast<std::uint64_t>(MaxNodes);
    Limits.MaxTime = std::chrono::milliseconds(static_cast<long long>(MaxMillis));
    SolveWords.clear();
    try {
        const TSolveResult Result = Solve(Position, Limits);
        SolveWords.reserve(4 + 3 * Result.Line.size());
        SolveWords.push_back(static_cast<std::int32_t>(4 + 3 * Result.Line.size()));
        SolveWords.push_back(static_cast<std::int32_t>(Result.Verdict));
        SolveWords.push_back(static_cast<std::int32_t>(Result.Nodes & 0xffffffffU));
        SolveWords.push_back(static_cast<std::int32_t>(Result.Nodes >> 32));
        for (const TMove& M : Result.Line) {
            SolveWords.push_back(static_cast<std::int32_t>(M.Kind));
            SolveWords.push_back(M.Pile);
            SolveWords.push_back(M.Card);
        }
    } catch (const std::bad_alloc&) {
        SolveWords.assign(1, -1);
    }
    return SolveWords.data();
}

// Back on the page: a finished search from From turned into a hint for the game as it stands,
// or "null" when the game has moved on. Count 0 stands for a search that found nothing yet.
const char* mirkaz_hint_take(const std::uint8_t* From, const std::int32_t* Words, int Count) {
    TPosition Position;
    std::memcpy(&Position, From, sizeof Position);
    TSolveResult Result;
    if (Count >= 4) {
        Result.Verdict = static_cast<TVerdict>(Words[1]);
        Result.Nodes = static_cast<std::uint32_t>(Words[2]) |
                       (std::uint64_t{static_cast<std::uint32_t>(Words[3])} << 32);
        for (int i = 4; i + 2 < Count; i += 3) {
            Result.Line.push_back({static_cast<TMoveKind>(Words[i]), Words[i + 1],
                                   static_cast<std::uint8_t>(Words[i + 2])});
        }
    }
    try {
        return Reply(HintJson(Web->Hinter.Take(Web->Game, Position, std::move(Result))));
    } catch (const std::bad_alloc&) {
        return Reply("null");
    }
}

// Shows a hint: the frame goes to its place, named with the hint's words until the next key or
// click; a lost deal is told in a box. Said: the words and name when the frame was there already.
const char* mirkaz_hint_show(const char* Kind, int Place) {
    const std::string_view K(Kind);
    if (K == "lost") {
        Web->ShowMessage(Texts::HintLost);
        return Reply(Web->Outcome({}));
    }
    if (Place < 0 || Place >= PlaceCount) {
        return Reply(Web->Outcome({})); // no click checked out: better no hint than a wrong one
    }
    const bool Moved = Web->Cursor != Place;
    Web->Cursor = Place;
    Web->KeyboardActive = true;
    Web->HintWords = K == "proved" ? Texts::HintProved : Texts::HintGuess;
    return Reply(
        Web->Outcome(Moved ? std::string() : Web->View().Names[static_cast<std::size_t>(Place)]));
}

// A hint's search could not be made: told in a box, as the desktop tells it.
const char* mirkaz_hint_failed() {
    Web->ShowMessage(Texts::HintFailed);
    return Reply(Web->Outcome({}));
}

} // extern "C"
