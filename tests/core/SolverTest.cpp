// The solver's model of the game, its winning lines played by clicks, and its pruning rule.
#include "FakeWindow.h"
#include "Hint.h"
#include "LinePlayer.h"
#include "Position.h"
#include "RandomPlayer.h"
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
#include <tuple>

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

// Small positions: the base complete but for the top few cards of some piles, and those cards
// spread over the reserve, the store and the shoe in a random order, at any pass.
class SmallPositions {
public:
    SmallPositions(unsigned Seed, int Take, bool LastPass = false)
        : Rng(Seed), MaxTake(Take), LastPassOnly(LastPass) {}

    mirkaz::TPosition Next() {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        LayOut(G);
        return PositionOf(G);
    }
    void LayOut(TGame& G) {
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
            // In the last pass most cards wait in the store, where they can be buried for good.
            const int Where = Pick(10);
            if (Where < (LastPassOnly ? 3 : 5) && Reserve < ReservePlaces) {
                G.Table[AreaReserve][static_cast<std::size_t>(Reserve++)][0] = C;
            } else if (Where < (LastPassOnly ? 8 : 7)) {
                G.Table[AreaStore][0][static_cast<std::size_t>(Store++)] = C;
            } else {
                Shoe.push_back(C);
            }
        }
        SetShoe(G, Shoe);
        G.RedealsLeft = Pick(2);
        G.DeckOut = LastPassOnly ? G.RedealsLeft == 0 : Pick(2) == 0;
    }

private:
    std::mt19937 Rng;
    int MaxTake;
    bool LastPassOnly;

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

// Each pruning rule and loss proof the search may use, alone and all together.
struct TRuleCase {
    const char* What;
    unsigned Rules;
};
constexpr TRuleCase RuleCases[]{
    {"safe base move", RuleSafeBaseMove},
    {"safe reserve move", RuleSafeReserveMove},
    {"last-pass relaxation", RuleLastPassRelaxation},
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

TEST(SolverRules, NoRuleChangesAVerdictOnSmallPositions) {
    TRuleCheck Check(5'000'000);
    SmallPositions Gen(7, 9);
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(Check.Compare(Gen.Next(), "small position " + std::to_string(i)));
    }
    EXPECT_GT(Check.Won, 20);
    EXPECT_GT(Check.Lost, 20);
    Check.ExpectEachRuleSaves();
}

// Real positions late in deals played by the greedy player, who loses some of them.
TEST(SolverRules, NoRuleChangesAVerdictLateInRealGames) {
    TRuleCheck Check(300'000);
    int Compared = 0;
    for (unsigned Seed = 1; Seed <= 16; ++Seed) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, static_cast<std::time_t>(Seed));
        std::vector<mirkaz::TPosition> Played{PositionOf(G)};
        while (!LegalMoves(Played.back()).empty() && !IsWon(Played.back())) {
            Played.push_back(Play(Played.back(), GreedyMove(Played.back())));
        }
        for (std::size_t Back : {3U, 10U, 25U, 50U}) {
            if (Back < Played.size() &&
                Check.Compare(Played[Played.size() - 1 - Back],
                              "seed " + std::to_string(Seed) + ", " + std::to_string(Back))) {
                ++Compared;
            }
        }
    }
    EXPECT_GT(Compared, 30);
    EXPECT_GT(Check.Won, 5);
    EXPECT_GT(Check.Lost, 5);
    Check.ExpectEachRuleSaves();
}

// The last pass of games played half at random, where many positions are lost and the easier
// game has real work to do.
TEST(SolverRules, NoRuleChangesAVerdictInTheLastPassOfCarelessGames) {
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

// The rules once more, written plainly from the game's description and searched to the end with
// every position kept: a check on the solver that shares none of its code. Small positions only.
class TPlainGame {
public:
    struct TState {
        std::array<int, BasePiles> Top{};
        std::vector<int> Store;
        std::vector<int> Reserve; // sorted: places are interchangeable
        std::vector<bool> In;     // the shoe's slots
        int RedealsLeft = 0;
        bool DeckOut = false;
        // Spelled out: the C++ library of the browser build has no <=> for its containers.
        friend bool operator<(const TState& A, const TState& B) {
            return std::tie(A.Top, A.Store, A.Reserve, A.In, A.RedealsLeft, A.DeckOut) <
                   std::tie(B.Top, B.Store, B.Reserve, B.In, B.RedealsLeft, B.DeckOut);
        }
        friend bool operator==(const TState& A, const TState& B) {
            return std::tie(A.Top, A.Store, A.Reserve, A.In, A.RedealsLeft, A.DeckOut) ==
                   std::tie(B.Top, B.Store, B.Reserve, B.In, B.RedealsLeft, B.DeckOut);
        }
    };

    explicit TPlainGame(const TGame& G) {
        for (const TCard& C : G.Deck.Cards) {
            SlotCard.push_back(C.Suit * 13 + C.Rank);
            Start.In.push_back(C.Present);
        }
        for (int p = 0; p < BasePiles; ++p) {
            Start.Top[static_cast<std::size_t>(p)] = G.TopImage(AreaBase, p);
        }
        for (const TCard& C : G.Table[AreaStore][0]) {
            if (C.Present) {
                Start.Store.push_back(C.Suit * 13 + C.Rank);
            }
        }
        for (int r = 0; r < ReservePlaces; ++r) {
            if (G.TopImage(AreaReserve, r) != PicEmpty) {
                Start.Reserve.push_back(G.TopImage(AreaReserve, r));
            }
        }
        std::sort(Start.Reserve.begin(), Start.Reserve.end());
        Start.RedealsLeft = G.RedealsLeft;
        Start.DeckOut = G.DeckOut;
    }

    TState Start;

    static bool Fits(int Card, int Top) {
        return Card / 13 == Top / 13 &&
               (Top % 13 + 1 == Card % 13 || (Card % 13 == 0 && Top % 13 == 12));
    }
    static bool Won(const TState& S) {
        for (int p = 0; p < BasePiles; ++p) {
            if (p != CentrePile && S.Top[static_cast<std::size_t>(p)] % 13 != 11) {
                return false;
            }
        }
        return true;
    }
    // The card on the store's top onto a base pile.
    static std::optional<TState> StoreTo(const TState& S, int Pile) {
        if (S.Store.empty() || Pile == CentrePile ||
            !Fits(S.Store.back(), S.Top[static_cast<std::size_t>(Pile)])) {
            return std::nullopt;
        }
        TState N = S;
        N.Top[static_cast<std::size_t>(Pile)] = N.Store.back();
        N.Store.pop_back();
        return N;
    }
    std::vector<TState> Next(const TState& S) const {
        std::vector<TState> Out = TableMoves(S);
        // The shoe: turn a card if one is there; once empty, redeal if the pass had already run
        // out and one is left, else the pass runs out.
        TState N = S;
        auto First = std::find(N.In.begin(), N.In.end(), true);
        if (First != N.In.end()) {
            *First = false;
            N.Store.push_back(SlotCard[static_cast<std::size_t>(First - N.In.begin())]);
        }
        if (std::find(N.In.begin(), N.In.end(), true) == N.In.end()) {
            if (N.DeckOut && N.RedealsLeft >= 1) {
                for (int Card : N.Store) {
                    for (std::size_t k = 0; k < SlotCard.size(); ++k) {
                        if (!N.In[k] && SlotCard[k] == Card) {
                            N.In[k] = true;
                            break;
                        }
                    }
                }
                N.Store.clear();
                N.DeckOut = false;
            } else if (!N.DeckOut) {
                N.DeckOut = true;
                N.RedealsLeft -= 1;
            }
        }
        if (N != S) {
            Out.push_back(N);
        }
        return Out;
    }
    // The moves with the shoe's cards face up, each one free to go onto the base or into the
    // reserve at any time; the store and the reserve as in the game.
    std::vector<TState> FaceUpMoves(const TState& S) const {
        std::vector<TState> Out = TableMoves(S);
        for (std::size_t k = 0; k < S.In.size(); ++k) {
            if (!S.In[k]) {
                continue;
            }
            const int Card = SlotCard[k];
            for (int p = 0; p < BasePiles; ++p) {
                if (p != CentrePile && Fits(Card, S.Top[static_cast<std::size_t>(p)])) {
                    TState N = S;
                    N.In[k] = false;
                    N.Top[static_cast<std::size_t>(p)] = Card;
                    Out.push_back(N);
                }
            }
            if (S.Reserve.size() < ReservePlaces) {
                TState N = S;
                N.In[k] = false;
                N.Reserve.push_back(Card);
                std::sort(N.Reserve.begin(), N.Reserve.end());
                Out.push_back(N);
            }
        }
        return Out;
    }
    std::vector<TState> TableMoves(const TState& S) const {
        std::vector<TState> Out;
        for (int p = 0; p < BasePiles; ++p) {
            if (auto N = StoreTo(S, p)) {
                Out.push_back(*N);
            }
            for (std::size_t i = 0; i < S.Reserve.size(); ++i) {
                if (p != CentrePile && Fits(S.Reserve[i], S.Top[static_cast<std::size_t>(p)])) {
                    TState N = S;
                    N.Top[static_cast<std::size_t>(p)] = S.Reserve[i];
                    N.Reserve.erase(N.Reserve.begin() + static_cast<std::ptrdiff_t>(i));
                    Out.push_back(N);
                }
            }
        }
        if (!S.Store.empty() && S.Reserve.size() < ReservePlaces) {
            TState N = S;
            N.Reserve.push_back(N.Store.back());
            N.Store.pop_back();
            std::sort(N.Reserve.begin(), N.Reserve.end());
            Out.push_back(N);
        }
        return Out;
    }
    bool Winnable(const TState& S) { return Search(S, false); }
    bool WinnableFaceUp(const TState& S) { return Search(S, true); }
    // The fewest moves to the win, or -1.
    int Shortest(const TState& From) const {
        std::map<TState, int> Seen{{From, 0}};
        std::deque<TState> Queue{From};
        while (!Queue.empty()) {
            const TState S = Queue.front();
            Queue.pop_front();
            if (Won(S)) {
                return Seen[S];
            }
            for (const TState& N : Next(S)) {
                if (Seen.emplace(N, Seen.at(S) + 1).second) {
                    Queue.push_back(N);
                }
            }
        }
        return -1;
    }

private:
    std::vector<int> SlotCard;
    std::set<TState> Dead, DeadFaceUp;

    bool Search(const TState& S, bool FaceUp) {
        if (Won(S)) {
            return true;
        }
        std::set<TState>& Known = FaceUp ? DeadFaceUp : Dead;
        if (Known.count(S) != 0) {
            return false;
        }
        for (const TState& N : FaceUp ? FaceUpMoves(S) : Next(S)) {
            if (Search(N, FaceUp)) {
                return true;
            }
        }
        Known.insert(S);
        return false;
    }
};

// The last pass, the reserve full. The spades queen on the store fits only pile 2, but its twin
// is the sixth card down in the shoe and can never reach pile 0 in time: with the queen played,
// the twin comes to rest on the hearts jacks and buries them, so it must be the twin that goes
// onto pile 2, and the first queen waits for pile 0. With one more pass the shoe comes round
// again and either way wins.
void LayOutTrap(TGame& G, int RedealsLeft) {
    TPosition Pos(G);
    Pos.BaseTo(0, "9s").BaseTo(1, "9h").BaseTo(2, "Js").BaseTo(3, "7d").BaseTo(4, "Kh");
    Pos.BaseTo(5, "7d").BaseTo(6, "Qc").BaseTo(7, "9h").BaseTo(8, "Qc");
    int Place = 0;
    for (const char* Name : {"10d", "10d", "Jd", "Jd", "Qd", "Qd", "Qh", "Qh"}) {
        Pos.Reserve(Place++, Name);
    }
    Pos.Store({"Qs"});
    Pos.Shoe({"Js", "9d", "9d", "Jh", "Jh", "Qs", "8d", "8d", "10h", "10h", "10s"});
    Pos.Passes(RedealsLeft, false);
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
TEST(SolverRules, LastPassFaceUpAgreesWithAPlainSearch) {
    SmallPositions Gen(11, 10, true);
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
    SmallPositions Early(12, 8);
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
