// How long the game itself takes to deal and to answer each kind of click.
#include "Cursor.h"
#include "Game.h"
#include "Position.h"
#include "RandomPlayer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mirkaz;

class TNullWindow final : public TGameWindow {
public:
    void RepaintTable() override { benchmark::ClobberMemory(); }
    void SetStatusText(int, std::string_view Text) override { benchmark::DoNotOptimize(Text); }
    void EnableUndo(bool Enabled) override { benchmark::DoNotOptimize(Enabled); }
    void ShowMessage(std::string_view Text) override { benchmark::DoNotOptimize(Text); }
};

const TPoint Shoe = PlaceCentre(ShoePlace);

void BM_NewDeal(benchmark::State& State) {
    TNullWindow W;
    TGame G(W);
    for (auto _ : State) {
        G.NewDeal();
    }
}
BENCHMARK(BM_NewDeal);

// Turning a card from a full shoe: the costliest ordinary click.
void BM_ClickShoeTurn(benchmark::State& State) {
    TNullWindow W;
    TGame G(W);
    G.NewDeal();
    for (auto _ : State) {
        G.FormMouseUp(TMouseButton::mbLeft, Shoe.X, Shoe.Y);
        if (G.DeckOut) {
            State.PauseTiming();
            G.NewDeal();
            State.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ClickShoeTurn);

// A click on the spent shoe after the last pass: it judges the game every time.
void BM_ClickSpentShoeVerdict(benchmark::State& State) {
    TNullWindow W;
    TGame G(W);
    test::TPosition Pos(G);
    Pos.OpeningBase().Store({"9d", "7s"}).Passes(0, true);
    for (int r = 0; r < ReservePlaces; ++r) {
        Pos.Reserve(r, "5c"); // fits nowhere: every click ends in the loss verdict
    }
    for (auto _ : State) {
        G.FormMouseUp(TMouseButton::mbLeft, Shoe.X, Shoe.Y);
    }
}
BENCHMARK(BM_ClickSpentShoeVerdict);

// The same click over and over on a freshly dealt game: one that leaves the table as it was.
void BM_SameClick(benchmark::State& State, TMouseButton Button, int X, int Y) {
    TNullWindow W;
    TGame G(W);
    G.NewDeal();
    for (auto _ : State) {
        G.FormMouseUp(Button, X, Y);
    }
}
BENCHMARK_CAPTURE(BM_SameClick, StorePick, TMouseButton::mbLeft, PlaceCentre(StorePlace).X,
                  PlaceCentre(StorePlace).Y);
BENCHMARK_CAPTURE(BM_SameClick, Nothing, TMouseButton::mbLeft, 10, 10);
BENCHMARK_CAPTURE(BM_SameClick, Right, TMouseButton::mbRight, Shoe.X, Shoe.Y);

// The last of the 17 pile rectangles, the longest hit test, picking a reserve card.
void BM_ClickReservePick(benchmark::State& State) {
    TNullWindow W;
    TGame G(W);
    G.NewDeal();
    const auto [X, Y] = PlaceCentre(StorePlace - 1);
    for (auto _ : State) {
        G.SelSuit = G.SelRank = -1;
        G.FormMouseUp(TMouseButton::mbLeft, X, Y);
    }
}
BENCHMARK(BM_ClickReservePick);

// A store card onto a base pile; the card is put back on the store (a plain MoveCard, a small part
// of the figure) so that every iteration plays the same move.
void BM_ClickMoveToBase(benchmark::State& State) {
    TNullWindow W;
    TGame G(W);
    test::TPosition(G).OpeningBase().Store({"Ac"}).Shoe({"2s"});
    const auto [X, Y] = PlaceCentre(8);
    for (auto _ : State) {
        G.SelSuit = 0;
        G.SelRank = 0;
        G.SrcArea = AreaStore;
        G.SrcPile = 0;
        G.FormMouseUp(TMouseButton::mbLeft, X, Y);
        G.MoveCard(AreaBase, 8, AreaStore, 0);
    }
}
BENCHMARK(BM_ClickMoveToBase);

// Turn a card and take it back: two clicks per iteration.
void BM_TurnAndUndo(benchmark::State& State) {
    TNullWindow W;
    TGame G(W);
    G.NewDeal();
    for (auto _ : State) {
        G.FormMouseUp(TMouseButton::mbLeft, Shoe.X, Shoe.Y);
        G.mnuUndoClick();
    }
}
BENCHMARK(BM_TurnAndUndo);

// A whole game: a deal and 1000 random clicks.
void BM_RandomGame(benchmark::State& State) {
    TNullWindow W;
    TGame G(W);
    unsigned Seed = 1;
    for (auto _ : State) {
        test::TRandomPlayer Player(Seed++);
        G.NewDeal();
        for (int i = 0; i < 1000; ++i) {
            const test::TAction A = Player.Next(G);
            if (A.Kind == test::TActionKind::Click) {
                G.FormMouseUp(A.Button, A.X, A.Y);
            } else if (A.Kind == test::TActionKind::Undo) {
                G.mnuUndoClick();
            }
        }
    }
}
BENCHMARK(BM_RandomGame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
