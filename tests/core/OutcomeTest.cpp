// What a listening player hears after each action: every kind of news, checked word for word.
#include "Outcome.h"
#include "CaseName.h"
#include "Cursor.h"
#include "Describe.h"
#include "FakeWindow.h"
#include "Position.h"
#include "RandomPlayer.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace mirkaz::test {
namespace {

constexpr int Shoe = ShoePlace, Store = StorePlace;
// The base piles take places 0 to 8, so the reserve place with index n is place 9 + n. A card laid
// with Reserve(0) is clicked as R1 = 9 and heard as "резерв 1"; one laid with Reserve(2) is
// clicked as R3 = 11 and heard as "Резерв 3".
constexpr int R1 = 9, R3 = 11; // reserve places 1 and 3 (left column)

// Panel texts as the window holds them, leading space and trailing dots included. Panel news comes
// from comparing two scenes, so these must match what the game itself writes; a text that differed
// would be heard as a change in cases that expect only a card.
const std::array<std::string, 2> Playing{" Осталось раздач: 3", " Ход возможен..."};
const std::array<std::string, 2> RedealDue{" Осталось раздач: 2",
                                           " Щёлкните на колоде для пересдачи..."};
const std::array<std::string, 2> Spent{" Пересдач больше нет", " Ход возможен..."};

// One action from a laid position. Lay adds to the opening base piles, Panels is what the window
// shows just before the action, and an empty Heard means that nothing is said after the box.
struct TCase {
    const char* What;
    std::function<void(TPosition&)> Lay;
    std::array<std::string, 2> Panels;
    TCommand Action;
    int Place;
    const char* Heard;
};

class Outcome : public ::testing::TestWithParam<TCase> {
public:
    // G is built on W, so W has to stay declared first: members are constructed in this order and
    // destroyed in reverse.
    TFakeWindow W;
    TGame G{W};

    TScene Scene() const { return SceneOf(G, W.Panel); }
    // Place steers only a click. Undo and a new deal go through their menu handlers, but their
    // cases still carry a Place because TellOutcome takes one: the new deal case passes the shoe
    // and hears it described at the end.
    void Act(TCommand Action, int Place) {
        if (Action == TCommand::Undo) {
            G.mnuUndoClick();
        } else if (Action == TCommand::NewDeal) {
            G.mnuNewGameClick();
        } else {
            const TPoint C = PlaceCentre(Place);
            G.FormMouseUp(TMouseButton::mbLeft, C.X, C.Y);
        }
    }
};

TEST_P(Outcome, IsToldNewsFirst) {
    const TCase& C = GetParam();
    TPosition Pos(G);
    // The base goes down first and Lay second, so that a case can replace a pile, as the win case
    // does with pile 5. The panels follow, and only then is the first scene taken, which must
    // happen before the action or there would be no difference to tell.
    Pos.OpeningBase();
    C.Lay(Pos);
    W.Panel = C.Panels;
    const TScene Before = Scene();
    Act(C.Action, C.Place);
    // The last argument says whether the action showed a box. The fixture is new for each case, so
    // boxes of other cases are not counted.
    EXPECT_EQ(TellOutcome(Before, Scene(), C.Action, C.Place, !W.Messages.empty()), C.Heard);
}

// Base pile 3 of the grid is "Основание 4" (a diamonds king), pile 8 "Основание 8" (clubs).
INSTANTIATE_TEST_SUITE_P(
    Every, Outcome,
    ::testing::Values(
        TCase{"a card turned",
              [](TPosition& P) {
                  // The shoe is turned from its first name, so 7h comes up. The 2d left behind
                  // keeps the shoe from running out; the panels stay as they were and the card is
                  // the only news.
                  P.Store({"3c"}).Shoe({"7h", "2d"});
              },
              Playing, TCommand::Click, Shoe, "семёрка червей"},
        TCase{"the last card turned: the panels' news follows",
              [](TPosition& P) { P.Store({"3c"}).Shoe({"7h"}); }, Playing, TCommand::Click, Shoe,
              "семёрка червей. Осталось раздач 2. Щёлкните на колоде для пересдачи"},
        TCase{"the store gathered back",
              [](TPosition& P) {
                  // Two passes left and the shoe already run out. A pass is counted at the run-out
                  // and not at the redeal, so the first panel still says 2 and only the second one
                  // has news.
                  P.Store({"3c", "5d"}).Passes(2, true);
              },
              RedealDue, TCommand::Click, Shoe, "Пересдача. Ход возможен"},
        TCase{"a spent shoe turns nothing", [](TPosition& P) { P.Store({"3c"}).Passes(0, true); },
              Spent, TCommand::Click, Shoe, "Колода, пересдач нет"},
        TCase{"the store's card picked",
              [](TPosition& P) {
                  // The last name is the top of the store: Qs is picked and the 3c under it is not
                  // mentioned.
                  P.Store({"3c", "Qs"}).Shoe({"2d"});
              },
              Playing, TCommand::Click, Store, "Выбрано, дама пик"},
        TCase{"the same card picked again",
              [](TPosition& P) { P.Store({"Qs"}).Shoe({"2d"}).Picked("Qs", AreaStore, 0); },
              Playing, TCommand::Click, Store, "Выбрано, дама пик"},
        TCase{"an empty store has nothing to pick", [](TPosition& P) { P.Shoe({"2d"}); }, Playing,
              TCommand::Click, Store, "Склад, пусто"},
        TCase{"a reserve card picked", [](TPosition& P) { P.Reserve(2, "Ad").Shoe({"2d"}); },
              Playing, TCommand::Click, R3, "Выбрано, туз бубен"},
        TCase{"played from the store: where it went, then the store",
              [](TPosition& P) {
                  // The ace is already picked, so one click plays it on the clubs king and
                  // uncovers 3c, the store's new top. Pile 8 is spoken as 8 while pile 3 is spoken
                  // as 4, because the spoken numbers pass over the centre.
                  P.Store({"3c", "Ac"}).Shoe({"2d"}).Picked("Ac", AreaStore, 0);
              },
              Playing, TCommand::Click, 8, "туз треф на основание 8. Склад, тройка треф"},
        TCase{"played from the reserve, which is left empty",
              [](TPosition& P) { P.Reserve(2, "Ad").Shoe({"2d"}).Picked("Ad", AreaReserve, 2); },
              Playing, TCommand::Click, 3, "туз бубен на основание 4. Резерв 3, пусто"},
        TCase{"parked in the reserve",
              [](TPosition& P) { P.Store({"9d"}).Shoe({"2d"}).Picked("9d", AreaStore, 0); },
              Playing, TCommand::Click, R1, "девятка бубен в резерв 1. Склад, пусто"},
        TCase{"a card that does not fit",
              [](TPosition& P) { P.Store({"Qs"}).Shoe({"2d"}).Picked("Qs", AreaStore, 0); },
              Playing, TCommand::Click, 3, "Не подходит, выбор снят"},
        TCase{"a base pile with nothing picked", [](TPosition& P) { P.Shoe({"2d"}); }, Playing,
              TCommand::Click, 3, "Ничего не выбрано"},
        TCase{"an occupied reserve place keeps the pick",
              [](TPosition& P) {
                  // Reserve(0) is the place that R1 clicks. The answer differs from that of a card
                  // that does not fit on a base pile, since here the pick is kept and there it is
                  // dropped.
                  P.Store({"9d"}).Reserve(0, "5s").Shoe({"2d"}).Picked("9d", AreaStore, 0);
              },
              Playing, TCommand::Click, R1, "Сюда нельзя"},
        TCase{"Undo takes the turned card back",
              [](TPosition& P) {
                  P.Store({"3c", "7h"}).Shoe({"2d"});
              },
              Playing, TCommand::Undo, Shoe, "Отмена, семёрка червей. Склад, тройка треф"},
        TCase{"Undo refills a run-out shoe: the panel's news follows",
              [](TPosition& P) {
                  // With 7h back in the shoe there is a card to turn again, so the second panel
                  // changes from the redeal prompt. Undo gives no pass back: the first panel stays
                  // at 2 and is not repeated.
                  P.Store({"3c", "7h"}).Passes(2, true);
              },
              RedealDue, TCommand::Undo, Shoe,
              "Отмена, семёрка червей. Склад, тройка треф. Ход возможен"},
        TCase{"a new deal and the framed place", [](TPosition& P) { P.Passes(1, false); },
              std::array<std::string, 2>{" Осталось раздач: 1", " Ход возможен..."},
              TCommand::NewDeal, Shoe,
              "Новая игра. Осталось раздач 3. Колода, 86 карт, раздача 1 из 3"},
        TCase{"the win box, then the next deal's news",
              [](TPosition& P) {
                  // BaseRun has to come after AllBaseComplete, to reopen one finished pile. Twelve
                  // cards from Kd are the king, the ace and 2 to jack, so Qd is the thirteenth and
                  // wins. The next deal follows in the same click, and the second panel reads the
                  // same before and after, so only the pass count is told.
                  P.AllBaseComplete()
                      .BaseRun(5, "Kd", 12)
                      .Store({"Qd"})
                      .Passes(0, true)
                      .Picked("Qd", AreaStore, 0);
              },
              Spent, TCommand::Click, 5, "Новая игра. Осталось раздач 3"},
        TCase{"the Mirkaz's refusal box says it all",
              [](TPosition& P) { P.Store({"Qs"}).Shoe({"2d"}).Picked("Qs", AreaStore, 0); },
              Playing, TCommand::Click, CentrePile, ""}),
    TCaseName());

// An action that shows a box has what it did told before the box, and what follows the box after
// it: the win, the loss, and the Mirkaz's refusal, which moves nothing and leaves it all to the
// box.
TEST(Outcome, TheLastMoveIsToldBeforeItsBox) {
    // BeforeBox is what is told at the moment the box appears, AfterBox what has changed between
    // that moment and the end of the click. An empty string means that there is nothing to tell.
    struct TBoxCase {
        std::function<void(TPosition&)> Lay;
        std::array<std::string, 2> Panels;
        int Place;
        const char* BeforeBox;
        const char* AfterBox;
    };
    const TBoxCase Cases[] = {
        {[](TPosition& P) {
             // The same win as in the table above, split at its box. The panel announces the
             // victory while the box is up, so "Ход возможен" is a change afterwards and is told
             // here, though the table's case leaves it out.
             P.AllBaseComplete()
                 .BaseRun(5, "Kd", 12)
                 .Store({"Qd"})
                 .Passes(0, true)
                 .Picked("Qd", AreaStore, 0);
         },
         Spent, 5, "дама бубен на основание 5. Склад, пусто. Вы победили!",
         "Новая игра. Осталось раздач 3. Ход возможен"},
        {[](TPosition& P) {
             // A free reserve place could still take the store's top card and the game would go
             // on, so each one is filled. 5s fits no opening base pile, and the same card may be
             // laid many times.
             for (int r = 0; r < ReservePlaces; ++r) {
                 P.Reserve(r, "5s");
             }
             // The last pass is still running with one card in the shoe. Turning 7h takes the
             // count from 1 to 0, and the end of the game is judged in the same click.
             P.Store({"9d"}).Shoe({"7h"}).Passes(1, false);
         },
         std::array<std::string, 2>{" Осталось раздач: 1", " Ход возможен..."}, Shoe,
         "семёрка червей. Пересдач больше нет. Пасьянс не сошелся!", ""},
        {[](TPosition& P) { P.Store({"Qs"}).Shoe({"2d"}).Picked("Qs", AreaStore, 0); }, Playing,
         CentrePile, "", ""},
    };
    for (const TBoxCase& C : Cases) {
        TFakeWindow W;
        TGame G{W};
        TPosition Pos(G);
        Pos.OpeningBase();
        C.Lay(Pos);
        W.Panel = C.Panels;
        const TScene Before = SceneOf(G, W.Panel);
        TScene AtBox;
        std::string ToldFirst;
        // Runs in the middle of the click, while the box is being shown: the last move is already
        // made, but a new deal after a win is not. The scene caught here ends the first telling
        // and begins the second.
        W.OnMessage = [&](std::string_view) {
            AtBox = SceneOf(G, W.Panel);
            ToldFirst = TellBeforeBox(Before, AtBox, TCommand::Click, C.Place);
        };
        const TPoint At = PlaceCentre(C.Place);
        G.FormMouseUp(TMouseButton::mbLeft, At.X, At.Y);
        // Exactly one box, so the callback ran once. Without this check the refusal case would
        // pass even if no box came, since its ToldFirst is expected to be empty anyway.
        ASSERT_EQ(W.Messages.size(), 1U) << C.BeforeBox;
        EXPECT_EQ(ToldFirst, C.BeforeBox);
        EXPECT_EQ(TellOutcome(AtBox, SceneOf(G, W.Panel), TCommand::Click, C.Place, true),
                  C.AfterBox);
    }
}

// Every text shown in the window, its title and its boxes as a screen reader is given it: every
// word kept in its order, and no sign that the reader would spell out at its usual level.
TEST(Spoken, KeepsTheWordsAndDropsWhatWouldBeSpelledOut) {
    // Each pair is a text as shown and as spoken. A colon inside a line goes away, but before a
    // line break it becomes a full stop; a spaced dash and brackets become commas, without
    // doubling one that is already there; two line breaks give one stop; trailing dots are dropped
    // and exclamation marks stay.
    const std::pair<std::string_view, std::string_view> Cases[] = {
        {" Осталось раздач: 2", "Осталось раздач 2"},
        {" Щёлкните на колоде для пересдачи...", "Щёлкните на колоде для пересдачи"},
        {" Пересдач больше нет", "Пересдач больше нет"},
        {" Пасьянс не сошелся! ", "Пасьянс не сошелся!"},
        {"", ""},
        {Texts::Title, "Пасьянс Mirkaz"},
        {Texts::RulesCaption, "Правила игры пасьянса Mirkaz"},
        {Texts::Author, "Проект Mirkaz, Томск, 2009. Почта, mirkaz@example.org"},
        {Texts::MessageWon, "Поздравляем!!! Пасьянс успешно сошелся! Мирказ в окружении своего "
                            "гарема"},
        {Texts::MessageLost, "К сожалению, возможных ходов больше нет! Пасьянс не сошелся! "
                             "Попробуйте ещё раз!"},
        {Texts::CentreRefused, "На мирказа ничего класть нельзя!"},
        {Texts::HintFailed, "Подсказку найти не удалось, системе не хватило памяти или ресурсов. "
                            "Попробуйте ещё раз."},
        {"ЦЕЛЬ ИГРЫ: \nРазложить", "ЦЕЛЬ ИГРЫ. Разложить"},
        {"в центре - это Мирказ", "в центре, это Мирказ"},
        {"Мирказа (центрального короля червей), а колода",
         "Мирказа, центрального короля червей, а колода"},
        {"одна карта\n\nдальше", "одна карта. дальше"},
        {"раздач:", "раздач"},
        {"конец…", "конец"},
    };
    for (const auto& [Shown, Said] : Cases) {
        EXPECT_EQ(Spoken(Shown), Said) << Shown;
    }
    // Splits a text into its words, with anything but letters and digits as a separator, so that
    // shown and spoken texts can be compared without their punctuation.
    const auto Words = [](std::string_view Text) {
        std::vector<std::string> List;
        std::string Word;
        // The added space closes the last word, which would otherwise be lost when the text ends
        // in a letter.
        for (const char C : std::string(Text) + ' ') {
            // Bytes from 0x80 up are the Cyrillic letters' in these texts.
            if (std::isalnum(static_cast<unsigned char>(C)) ||
                static_cast<unsigned char>(C) >= 0x80) {
                Word += C;
            } else if (!Word.empty()) {
                // The exchange hands the word over and leaves Word empty for the next one. Testing
                // for empty first keeps a run of separators from adding empty words.
                List.push_back(std::exchange(Word, {}));
            }
        }
        return List;
    };
    for (const std::string_view Shown :
         {Texts::Rules, Texts::Title, Texts::RulesCaption, Texts::Author, Texts::MessageWon,
          Texts::MessageLost, Texts::OutOfMemory, Texts::SystemRefused, Texts::HintLost,
          Texts::PassesLeft, Texts::NoPassesLeft, Texts::MovePossible, Texts::ClickShoeToRedeal,
          Texts::StatusLost, Texts::StatusWon, Texts::DeckEmpty, Texts::SlotEmpty,
          Texts::PutBackFailed}) {
        const std::string Said = Spoken(Shown);
        EXPECT_EQ(Words(Said), Words(Shown)) << Shown;
        // The dash is looked for with its spaces, so hyphens inside words are allowed, and three
        // dots are looked for together, so a single full stop is too.
        for (const char* Spelled : {"\"", "'", ":", "(", ")", " - ", "...", "…", "\n", "  "}) {
            EXPECT_EQ(Said.find(Spelled), std::string::npos) << Spelled << " in " << Said;
        }
    }
}

// Through thousands of random actions every one is answered, and never with a sign that a
// screen reader spells out at its usual punctuation level.
TEST(Outcome, EveryActionIsAnsweredInWordsThatReadWell) {
    TFakeWindow W;
    // The clock and the player's number are constants, so that a failure at step i can be met
    // again in the next run.
    TGame G(W, [] { return std::time_t{11}; });
    G.NewDeal();
    TRandomPlayer Player(5);
    int Answered = 0;
    for (int i = 0; i < 20000; ++i) {
        const test::TAction A = Player.Next(G);
        // The action is skipped before it reaches the game, which therefore stands unchanged when
        // the player is asked for the next one.
        if (A.Kind == TActionKind::Click && A.Button != TMouseButton::mbLeft) {
            continue;
        }
        // -1 means that no place was found. For Undo and a new game the loop does not run at all,
        // and the value stays -1 until the shoe is put in its place below.
        int Place = -1;
        for (int P = 0; P < PlaceCount && A.Kind == TActionKind::Click; ++P) {
            const TPoint C = PlaceCentre(P);
            if (C.X == A.X && C.Y == A.Y) {
                Place = P;
            }
        }
        if (A.Kind == TActionKind::Click && Place < 0) {
            continue; // only clicks at a place's centre, as the keyboard makes them
        }
        // Cleared for each action, so that a box shown earlier cannot excuse a missing answer now.
        W.Messages.clear();
        const TScene Before = SceneOf(G, W.Panel);
        const TCommand Action = A.Kind == TActionKind::Undo      ? TCommand::Undo
                                : A.Kind == TActionKind::NewGame ? TCommand::NewDeal
                                                                 : TCommand::Click;
        if (Action == TCommand::Undo) {
            G.mnuUndoClick();
        } else if (Action == TCommand::NewDeal) {
            G.mnuNewGameClick();
        } else {
            G.FormMouseUp(TMouseButton::mbLeft, A.X, A.Y);
        }
        const std::string Heard = TellOutcome(Before, SceneOf(G, W.Panel), Action,
                                              Place < 0 ? ShoePlace : Place, !W.Messages.empty());
        // Silence is accepted only when a box has spoken instead.
        ASSERT_TRUE(!Heard.empty() || !W.Messages.empty()) << i << " has no answer";
        for (const char* Spelled : {":", "…", "...", " - ", "\"", "(", "'"}) {
            ASSERT_EQ(Heard.find(Spelled), std::string::npos) << i << ": " << Heard;
        }
        ++Answered;
    }
    // Skipped actions are not counted. This keeps the test from passing with hardly anything
    // checked: more than a quarter of the 20000 steps must have been answered.
    EXPECT_GT(Answered, 5000);
}

} // namespace
} // namespace mirkaz::test
