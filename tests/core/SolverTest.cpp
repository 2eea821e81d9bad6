// The solver's model of the game, its winning lines played by clicks, and its pruning rule.
#include "FakeWindow.h"
#include "LinePlayer.h"
#include "Position.h"
#include "RandomPlayer.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace mirkaz::test {
namespace {

bool Shown(const TFakeWindow& W, std::string_view Text) {
    return std::find(W.Messages.begin(), W.Messages.end(), Text) != W.Messages.end();
}

// Every change a click makes to the position is one of the moves the solver knows, and the shoe
// click is a move exactly when the game's shoe click changes something.
TEST(Solver, ModelPlaysAsTheGameDoes) {
    long Moves = 0, Undos = 0;
    for (unsigned Seed = 1; Seed <= 30; ++Seed) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, Seed);
        TRandomPlayer Player(Seed);
        for (int i = 0; i < 800; ++i) {
            const TAction A = Player.Next(G);
            const mirkaz::TPosition Before = PositionOf(G);
            const std::size_t Boxes = W.Messages.size();
            if (A.Kind == TActionKind::Undo) {
                G.mnuUndoClick();
                ++Undos; // Undo is no move of the solver's; it only makes odd positions
                continue;
            }
            if (A.Kind == TActionKind::NewGame) {
                continue;
            }
            G.FormMouseUp(A.Button, A.X, A.Y);
            if (Shown(W, Texts::MessageWon) && W.Messages.size() > Boxes) {
                break;
            }
            const mirkaz::TPosition After = PositionOf(G);
            const std::vector<TMove> Legal = LegalMoves(Before);
            const bool ShoeLegal = std::any_of(Legal.begin(), Legal.end(), [](const TMove& M) {
                return M.Kind == TMoveKind::Shoe;
            });
            const bool OnShoe = A.Button != TMouseButton::mbRight && Inside(ShoeX, ShoeY, A.X, A.Y);
            if (OnShoe) {
                ASSERT_EQ(!(After == Before), ShoeLegal) << "seed " << Seed << " click " << i;
                ASSERT_TRUE(!ShoeLegal || After == Play(Before, TMove{}));
            }
            if (!(After == Before)) {
                ++Moves;
                ASSERT_TRUE(std::any_of(Legal.begin(), Legal.end(),
                                        [&](const TMove& M) { return Play(Before, M) == After; }))
                    << "seed " << Seed << " click " << i;
            }
        }
    }
    EXPECT_GT(Moves, 1000);
    EXPECT_GT(Undos, 100);
}

// Plays a line by clicks; every move does in the game what the solver expects, the last one wins.
void ReplayToTheWin(unsigned Seed, const TSolveResult& R) {
    TFakeWindow W;
    TGame G(W, &SeedClock);
    DealSeed(G, Seed);
    ASSERT_FALSE(R.Line.empty());
    for (std::size_t i = 0; i < R.Line.size(); ++i) {
        const mirkaz::TPosition Before = PositionOf(G);
        const auto Heights = BaseHeights(G);
        PlayMove(G, R.Line[i]);
        if (i + 1 < R.Line.size()) {
            ASSERT_TRUE(PositionOf(G) == Play(Before, R.Line[i]))
                << "seed " << Seed << " move " << i;
            ASSERT_EQ(CheckInvariants(G, &Heights), "") << "seed " << Seed << " move " << i;
            ASSERT_TRUE(W.Messages.empty()) << W.Messages.front();
        }
    }
    EXPECT_EQ(W.Messages, std::vector<std::string>{std::string(Texts::MessageWon)})
        << "seed " << Seed;
}

TEST(Solver, WinningLinesWinByClicks) {
    int Won = 0;
    for (unsigned Seed = 1; Seed <= 100; ++Seed) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, Seed);
        TSolveLimits Limits;
        Limits.MaxNodes = 20'000;
        const TSolveResult R = Solve(PositionOf(G), Limits);
        EXPECT_LE(R.Nodes, Limits.MaxNodes);
        if (R.Verdict == TVerdict::Won) {
            ++Won;
            ReplayToTheWin(Seed, R);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
    EXPECT_GT(Won, 50);
}

TEST(Solver, LimitsStopTheSearch) {
    TFakeWindow W;
    TGame G(W, &SeedClock);
    DealSeed(G, 3);
    const mirkaz::TPosition P = PositionOf(G);
    std::atomic<bool> Cancel{true};
    TSolveLimits Cancelled, NoNodes, Few;
    Cancelled.Cancel = &Cancel;
    NoNodes.MaxNodes = 0;
    Few.MaxNodes = 50;
    for (const TSolveLimits& L : {Cancelled, NoNodes, Few}) {
        const TSolveResult R = Solve(P, L);
        EXPECT_EQ(R.Verdict, TVerdict::Unknown);
        EXPECT_TRUE(R.Line.empty());
        EXPECT_LE(R.Nodes, L.MaxNodes);
    }
    // The same search twice gives the same answer: the budget is in nodes.
    const TSolveResult A = Solve(P), B = Solve(P);
    EXPECT_EQ(A.Verdict, B.Verdict);
    EXPECT_EQ(A.Nodes, B.Nodes);
    EXPECT_EQ(A.Line, B.Line);
}

// Small positions: the base complete but for the top few cards of some piles, and those cards
// spread over the reserve, the store and the shoe in a random order, at any pass.
class SmallPositions {
public:
    SmallPositions(unsigned Seed, int Take) : Rng(Seed), MaxTake(Take) {}

    mirkaz::TPosition Next() {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        TPosition Pos(G);
        Pos.AllBaseComplete();
        std::vector<TCard> Out;
        for (int p = 0; p < BasePiles; ++p) {
            const int Take = p == CentrePile || Pick(3) != 0 ? 0 : 3 + Pick(MaxTake - 2);
            for (int k = 0; k < Take; ++k) {
                auto& Pile = G.Table[AreaBase][static_cast<std::size_t>(p)];
                auto Top = std::find_if(Pile.rbegin(), Pile.rend(),
                                        [](const TCard& C) { return C.Present; });
                Top->Present = false;
                Out.push_back(TCard(Top->Suit, Top->Rank));
            }
        }
        std::shuffle(Out.begin(), Out.end(), Rng);
        std::vector<TCard> Shoe;
        int Reserve = 0, Store = 0;
        for (const TCard& C : Out) {
            const int Where = Pick(10);
            if (Where < 5 && Reserve < ReservePlaces) {
                G.Table[AreaReserve][static_cast<std::size_t>(Reserve++)][0] = C;
            } else if (Where < 7) {
                G.Table[AreaStore][0][static_cast<std::size_t>(Store++)] = C;
            } else {
                Shoe.push_back(C);
            }
        }
        SetShoe(G, Shoe);
        G.RedealsLeft = Pick(2);
        G.DeckOut = Pick(2) == 0;
        return PositionOf(G);
    }

private:
    std::mt19937 Rng;
    int MaxTake;

    int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng); }

    // The named cards first in the shoe, in order; the other identities absent after them.
    void SetShoe(TGame& G, const std::vector<TCard>& In) {
        std::array<int, 52> Left{};
        Left.fill(2);
        std::size_t Slot = 0;
        for (const TCard& C : In) {
            --Left[static_cast<std::size_t>(FaceImage(C.Suit, C.Rank))];
            G.Deck.Cards.at(Slot++) = C;
        }
        // Absent identities in a shuffled order, so that a redeal can send a card forward.
        std::vector<TCard> Absent;
        for (std::size_t Face = 0; Face < Left.size(); ++Face) {
            for (int k = 0; k < Left[Face]; ++k) {
                Absent.push_back(TCard(static_cast<int>(Face) / 13, static_cast<int>(Face) % 13));
                Absent.back().Present = false;
            }
        }
        std::shuffle(Absent.begin(), Absent.end(), Rng);
        for (const TCard& C : Absent) {
            G.Deck.Cards.at(Slot++) = C;
        }
    }
};

// The safe base move changes no verdict, on positions small enough to search to the end.
TEST(SolverRules, SafeBaseMoveKeepsEveryVerdictOnSmallPositions) {
    TSolveLimits Pruned, Unpruned;
    Pruned.MaxNodes = Unpruned.MaxNodes = 5'000'000;
    Unpruned.Rules = 0;
    SmallPositions Gen(7, 9);
    int Won = 0, Lost = 0;
    std::uint64_t NodesPruned = 0, NodesUnpruned = 0;
    for (int i = 0; i < 400; ++i) {
        const mirkaz::TPosition P = Gen.Next();
        const TSolveResult A = Solve(P, Pruned), B = Solve(P, Unpruned);
        ASSERT_NE(B.Verdict, TVerdict::Unknown) << i;
        ASSERT_EQ(A.Verdict, B.Verdict) << i;
        NodesPruned += A.Nodes;
        NodesUnpruned += B.Nodes;
        Won += A.Verdict == TVerdict::Won;
        Lost += A.Verdict == TVerdict::Lost;
    }
    EXPECT_GT(Won, 20);
    EXPECT_GT(Lost, 20);
    EXPECT_LT(NodesPruned, NodesUnpruned);
}

// Real positions late in deals played by the greedy player, who loses some of them.
TEST(SolverRules, SafeBaseMoveKeepsEveryVerdictLateInRealGames) {
    TSolveLimits Pruned, Unpruned;
    Pruned.MaxNodes = Unpruned.MaxNodes = 300'000;
    Unpruned.Rules = 0;
    int Compared = 0, Won = 0, Lost = 0;
    for (unsigned Seed = 1; Seed <= 16; ++Seed) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, Seed);
        std::vector<mirkaz::TPosition> Played{PositionOf(G)};
        while (!LegalMoves(Played.back()).empty() && !IsWon(Played.back())) {
            Played.push_back(Play(Played.back(), GreedyMove(Played.back())));
        }
        for (std::size_t Back : {3U, 10U, 25U, 50U}) {
            if (Back >= Played.size()) {
                continue;
            }
            const mirkaz::TPosition& P = Played[Played.size() - 1 - Back];
            const TSolveResult B = Solve(P, Unpruned);
            if (B.Verdict == TVerdict::Unknown) {
                continue;
            }
            ++Compared;
            Won += B.Verdict == TVerdict::Won;
            Lost += B.Verdict == TVerdict::Lost;
            EXPECT_EQ(Solve(P, Pruned).Verdict, B.Verdict) << "seed " << Seed << ", " << Back;
        }
    }
    EXPECT_GT(Compared, 30);
    EXPECT_GT(Won, 5);
    EXPECT_GT(Lost, 5);
}

} // namespace
} // namespace mirkaz::test
