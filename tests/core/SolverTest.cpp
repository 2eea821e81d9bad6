// The solver's model of the game, its winning lines played by clicks, its limits, and the trap.
#include "FakeWindow.h"
#include "Hint.h"
#include "LinePlayer.h"
#include "PlainGame.h"
#include "Position.h"
#include "RandomPlayer.h"
#include "RulePositions.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>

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
        DealSeed(G, static_cast<std::time_t>(Seed));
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
void ReplayToTheWin(TGame& G, const TFakeWindow& W, const TSolveResult& R,
                    const std::string& What) {
    ASSERT_FALSE(R.Line.empty());
    for (std::size_t i = 0; i < R.Line.size(); ++i) {
        const mirkaz::TPosition Before = PositionOf(G);
        const auto Heights = BaseHeights(G);
        PlayMove(G, R.Line[i]);
        if (i + 1 < R.Line.size()) {
            ASSERT_TRUE(PositionOf(G) == Play(Before, R.Line[i])) << What << " move " << i;
            ASSERT_EQ(CheckInvariants(G, &Heights), "") << What << " move " << i;
            ASSERT_TRUE(W.Messages.empty()) << W.Messages.front();
        }
    }
    EXPECT_EQ(W.Messages, std::vector<std::string>{std::string(Texts::MessageWon)}) << What;
}

void ReplayToTheWin(unsigned Seed, const TSolveResult& R) {
    TFakeWindow W;
    TGame G(W, &SeedClock);
    DealSeed(G, static_cast<std::time_t>(Seed));
    ReplayToTheWin(G, W, R, "seed " + std::to_string(Seed));
}

TEST(Solver, WinningLinesWinByClicks) {
    int Won = 0;
    for (unsigned Seed = 1; Seed <= 100; ++Seed) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, static_cast<std::time_t>(Seed));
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

// The pruning rules and loss proofs the search may use, alone and all together; the promises, which
// save little on these, only among all.
struct TRuleCase {
    const char* What;
    unsigned Rules;
};
constexpr TRuleCase RuleCases[]{
    {"safe base move", RuleSafeBaseMove},
    {"safe reserve move", RuleSafeReserveMove},
    {"last-pass relaxation", RuleLastPassRelaxation},
    {"last-pass pool", RuleLastPassPool},
    {"all", AllSolveRules},
};

// Compares every rule's verdicts with those of a search that uses none; each rule must also save
// nodes, or it was never put to the test.
class TRuleCheck {
public:
    explicit TRuleCheck(std::uint64_t MaxNodes) { Limits.MaxNodes = MaxNodes; }

    // False when the search without rules could not settle the position.
    bool Compare(const mirkaz::TPosition& P, const std::string& What) {
        TSolveLimits None = Limits;
        None.Rules = 0;
        const TSolveResult B = Solve(P, None);
        if (B.Verdict == TVerdict::Unknown) {
            return false;
        }
        Won += B.Verdict == TVerdict::Won ? 1 : 0;
        Lost += B.Verdict == TVerdict::Lost ? 1 : 0;
        NodesWithout += B.Nodes;
        for (std::size_t c = 0; c < std::size(RuleCases); ++c) {
            TSolveLimits With = Limits;
            With.Rules = RuleCases[c].Rules;
            const TSolveResult A = Solve(P, With);
            EXPECT_EQ(A.Verdict, B.Verdict) << RuleCases[c].What << ", " << What;
            NodesWith[c] += A.Nodes;
        }
        return true;
    }
    void ExpectEachRuleSaves() const {
        for (std::size_t c = 0; c < std::size(RuleCases); ++c) {
            EXPECT_LT(NodesWith[c], NodesWithout) << RuleCases[c].What;
        }
    }

    TSolveLimits Limits;
    int Won = 0, Lost = 0;
    std::uint64_t NodesWithout = 0;
    std::array<std::uint64_t, std::size(RuleCases)> NodesWith{};
};

// The last pass of games played half at random, where many positions are lost and the easier
// game has real work to do: too big for the plain model, so each rule is held here to the
// search without rules, which would miss a fault in what the two share but catches the rest.
TEST(SolverSelfCheck, NoRuleChangesAVerdictInTheLastPassOfCarelessGames) {
    TRuleCheck Check(200'000);
    int Compared = 0;
    for (unsigned Seed = 1; Seed <= 20; ++Seed) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, static_cast<std::time_t>(Seed));
        std::mt19937 Rng(Seed);
        mirkaz::TPosition P = PositionOf(G);
        for (int Move = 0; Move < 1000; ++Move) {
            const std::vector<TMove> Moves = LegalMoves(P);
            if (Moves.empty() || IsWon(P)) {
                break;
            }
            const bool Random = std::uniform_int_distribution<int>(0, 1)(Rng) == 0;
            P = Play(
                P, Random
                       ? Moves[std::uniform_int_distribution<std::size_t>(0, Moves.size() - 1)(Rng)]
                       : GreedyMove(P));
            if (Move % 12 == 0 && P.RedealsLeft <= 1 && !P.DeckOut &&
                Check.Compare(P,
                              "seed " + std::to_string(Seed) + ", move " + std::to_string(Move))) {
                ++Compared;
            }
        }
    }
    EXPECT_GT(Compared, 40);
    EXPECT_GT(Check.Won, 10);
    EXPECT_GT(Check.Lost, 20);
    Check.ExpectEachRuleSaves();
}

TEST(SolverTrap, TheCardThatMustWait) {
    const TMove QueenUp{TMoveKind::StoreToBase, 2, static_cast<std::uint8_t>(FaceImage(3, 11))};
    for (const int RedealsLeft : {1, 2}) {
        const bool LastPass = RedealsLeft == 1;
        TFakeWindow W;
        TGame G(W, &SeedClock);
        LayOutTrap(G, RedealsLeft);
        ASSERT_EQ(CheckInvariants(G, nullptr), "");
        const mirkaz::TPosition P = PositionOf(G);
        const std::vector<TMove> Legal = LegalMoves(P);
        ASSERT_NE(std::find(Legal.begin(), Legal.end(), QueenUp), Legal.end());

        // The plain model, searched to the end, says what the answer is.
        TPlainGame Plain(G);
        const auto Played = TPlainGame::StoreTo(Plain.Start, 2);
        ASSERT_TRUE(Played.has_value());
        EXPECT_EQ(Plain.Winnable(*Played), !LastPass) << RedealsLeft;
        EXPECT_TRUE(Plain.Winnable(Plain.Start)) << RedealsLeft;
        if (LastPass) {
            // Each of the eleven cards turned once, each of the twenty played once.
            EXPECT_EQ(Plain.Shortest(Plain.Start), 31);
        }

        // The solver agrees, with every pruning rule and with none.
        for (const unsigned Rules : {AllSolveRules, 0U}) {
            TSolveLimits Limits;
            Limits.Rules = Rules;
            EXPECT_EQ(Solve(Play(P, QueenUp), Limits).Verdict,
                      LastPass ? TVerdict::Lost : TVerdict::Won)
                << RedealsLeft << " " << Rules;
            const TSolveResult R = Solve(P, Limits);
            ASSERT_EQ(R.Verdict, TVerdict::Won) << RedealsLeft << " " << Rules;
            if (LastPass) {
                EXPECT_NE(R.Line.front(), QueenUp);
            }
        }
        const TSolveResult R = Solve(P);
        TGame Replayed(G, W);
        ReplayToTheWin(Replayed, W, R, "the trap");

        // The hint turns a card; it does not pick the queen up.
        THinter Hinter;
        const THint H = HintNow(Hinter, G);
        EXPECT_EQ(H.Kind, THint::TKind::Proved);
        if (LastPass) {
            EXPECT_EQ(H.Place, ShoePlace);
        }
    }
}

// The last pass with the shoe face up, as the solver plays it with its shortcuts, against the
// plain search of the same easier game; and what it calls lost is lost in the real game.
TEST(SolverFaceUp, LastPassFaceUpAgreesWithAPlainSearch) {
    TSmallPositions Gen(11, 10, true);
    int Won = 0, Lost = 0;
    for (int i = 0; i < 400; ++i) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        Gen.LayOut(G);
        const std::optional<bool> FaceUpLost = LostEvenFaceUp(PositionOf(G), 1'000'000);
        ASSERT_TRUE(FaceUpLost.has_value()) << i;
        // A look cut short says nothing.
        for (const std::uint64_t Budget : {0U, 1U, 3U, 10U}) {
            const std::optional<bool> Short = LostEvenFaceUp(PositionOf(G), Budget);
            ASSERT_TRUE(!Short.has_value() || *Short == *FaceUpLost) << i << " " << Budget;
        }
        TPlainGame Plain(G);
        ASSERT_EQ(*FaceUpLost, !Plain.WinnableFaceUp(Plain.Start)) << i;
        if (*FaceUpLost) {
            ASSERT_FALSE(Plain.Winnable(Plain.Start)) << i;
        }
        Won += *FaceUpLost ? 0 : 1;
        Lost += *FaceUpLost ? 1 : 0;
    }
    EXPECT_GT(Won, 30);
    EXPECT_GT(Lost, 30);
    // Not before the last pass, nor for a position short of cards.
    TSmallPositions Early(12, 8);
    for (int i = 0; i < 50; ++i) {
        const mirkaz::TPosition P = Early.Next();
        if (P.RedealsLeft == 1 && P.DeckOut) {
            EXPECT_FALSE(LostEvenFaceUp(P, 1'000'000).has_value());
        }
    }
    TFakeWindow W;
    TGame G(W, &SeedClock);
    TPosition(G).OpeningBase().Passes(0, true).Store({"2c", "3c"});
    EXPECT_FALSE(LostEvenFaceUp(PositionOf(G), 1'000'000).has_value());
}

} // namespace
} // namespace mirkaz::test
