// What a listening player hears after each action: every kind of news, checked word for word.
#include "Outcome.h"
#include "Cursor.h"
#include "Describe.h"
#include "FakeWindow.h"
#include "Position.h"
#include "RandomPlayer.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <functional>

namespace mirkaz::test {
namespace {

constexpr int Shoe = ShoePlace, Store = StorePlace;
constexpr int R1 = 9, R3 = 11; // reserve places 1 and 3 (left column)

const std::array<std::string, 2> Playing{" Осталось раздач: 3", " Ход возможен..."};
const std::array<std::string, 2> RedealDue{" Осталось раздач: 2",
                                           " Щёлкните на колоде для пересдачи..."};
const std::array<std::string, 2> Spent{" Пересдач больше нет", " Ход возможен..."};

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
    TFakeWindow W;
    TGame G{W};

    TScene Scene() const { return SceneOf(G, W.Panel); }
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
    Pos.OpeningBase();
    C.Lay(Pos);
    W.Panel = C.Panels;
    const TScene Before = Scene();
    Act(C.Action, C.Place);
    EXPECT_EQ(TellOutcome(Before, Scene(), C.Action, C.Place, !W.Messages.empty()), C.Heard);
}

// Base pile 3 of the grid is "Основание 4" (a diamonds king), pile 8 "Основание 8" (clubs).
INSTANTIATE_TEST_SUITE_P(
    Every, Outcome,
    ::testing::Values(
        TCase{"a card turned",
              [](TPosition& P) {
                  P.Store({"3c"}).Shoe({"7h", "2d"});
              },
              Playing, TCommand::Click, Shoe, "семёрка червей"},
        TCase{"the last card turned: the panels' news follows",
              [](TPosition& P) { P.Store({"3c"}).Shoe({"7h"}); }, Playing, TCommand::Click, Shoe,
              "семёрка червей. Осталось раздач 2. Щёлкните на колоде для пересдачи"},
        TCase{"the store gathered back",
              [](TPosition& P) {
                  P.Store({"3c", "5d"}).Passes(2, true);
              },
              RedealDue, TCommand::Click, Shoe, "Пересдача. Ход возможен"},
        TCase{"a spent shoe turns nothing", [](TPosition& P) { P.Store({"3c"}).Passes(0, true); },
              Spent, TCommand::Click, Shoe, "Колода, пересдач нет"},
        TCase{"the store's card picked",
              [](TPosition& P) {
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
                  P.Store({"3c", "7h"}).Passes(2, true);
              },
              RedealDue, TCommand::Undo, Shoe,
              "Отмена, семёрка червей. Склад, тройка треф. Ход возможен"},
        TCase{"a new deal and the framed place", [](TPosition& P) { P.Passes(1, false); },
              std::array<std::string, 2>{" Осталось раздач: 1", " Ход возможен..."},
              TCommand::NewDeal, Shoe, "Новая игра. Осталось раздач 3. Колода, карты есть"},
        TCase{"the win box, then the next deal's news",
              [](TPosition& P) {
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
    [](const ::testing::TestParamInfo<TCase>& Info) {
        std::string Name;
        for (const char* C = Info.param.What; *C != '\0'; ++C) {
            Name += std::isalnum(static_cast<unsigned char>(*C)) ? *C : '_';
        }
        return Name;
    });

TEST(SpokenStatus, DropsWhatWouldBeSpelledOut) {
    EXPECT_EQ(SpokenStatus(" Осталось раздач: 2"), "Осталось раздач 2");
    EXPECT_EQ(SpokenStatus(" Щёлкните на колоде для пересдачи..."),
              "Щёлкните на колоде для пересдачи");
    EXPECT_EQ(SpokenStatus(" Пересдач больше нет"), "Пересдач больше нет");
    EXPECT_EQ(SpokenStatus(" Пасьянс не сошелся! "), "Пасьянс не сошелся!");
    EXPECT_EQ(SpokenStatus(""), "");
}

// Through thousands of random actions every one is answered, and never with a sign that a
// screen reader spells out at its usual punctuation level.
TEST(Outcome, EveryActionIsAnsweredInWordsThatReadWell) {
    TFakeWindow W;
    TGame G(W, [] { return std::time_t{11}; });
    G.NewDeal();
    TRandomPlayer Player(5);
    int Answered = 0;
    for (int i = 0; i < 20000; ++i) {
        const test::TAction A = Player.Next(G);
        if (A.Kind == TActionKind::Click && A.Button != TMouseButton::mbLeft) {
            continue;
        }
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
        ASSERT_TRUE(!Heard.empty() || !W.Messages.empty()) << i << " has no answer";
        for (const char* Spelled : {":", "…", "...", " - ", "\""}) {
            ASSERT_EQ(Heard.find(Spelled), std::string::npos) << i << ": " << Heard;
        }
        ++Answered;
    }
    EXPECT_GT(Answered, 5000);
}

} // namespace
} // namespace mirkaz::test
