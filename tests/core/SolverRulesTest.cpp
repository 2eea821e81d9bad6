// Each pruning rule, promise and loss proof of the solver, one at a time, against the plain model
// of the game: on small positions whose shoe a redeal reorders, on late positions of real deals,
// and on the trap. Each claim is checked where it applies; controls show that a rule that is not
// sound is caught by the same checks.
#include "PlainGame.h"
#include "RulePositions.h"
#include "SolverParts.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <string>

namespace mirkaz::test {
namespace {

using TState = TPlainGame::TState;

struct TCase {
    std::string What;
    mirkaz::TPosition P;
    std::unique_ptr<TPlainGame> Plain;
    bool Won = false;
};

// How far the plain model may search for one position's checks: enough for nearly all, and a
// bound on the time a few large ones would take, which are left out.
constexpr std::size_t MaxPlainLooks = 20'000;

// Runs the checks of one position; false when its plain model would have to search too far.
template <class TChecks> bool Checked(TCase& C, TChecks Checks) {
    C.Plain->Begin();
    try {
        Checks();
        return true;
    } catch (const TPlainGame::TTooBig&) {
        return false;
    }
}

// The positions every check runs on, each with its plain model, which keeps what it has searched:
// small positions in any pass and in the last, late positions of real deals, and two families of
// last-pass positions built around a card that must wait for its twin and a card that must be
// saved from burial, their shoes and stores in many orders.
class SolverRules : public ::testing::Test {
protected:
    static std::vector<TCase>& Cases() {
        static std::vector<TCase> All = MakeCases();
        return All;
    }

private:
    static void Add(std::vector<TCase>& All, const TGame& G, std::string What) {
        TCase C{std::move(What), PositionOf(G), std::make_unique<TPlainGame>(G)};
        C.Plain->MaxLooks = MaxPlainLooks;
        if (Checked(C, [&C] { C.Won = C.Plain->Winnable(C.Plain->Start); })) {
            All.push_back(std::move(C));
        }
    }
    template <class TLayOut>
    static void AddFamily(std::vector<TCase>& All, const char* Name, int Count, TLayOut LayOut) {
        std::mt19937 Rng(static_cast<unsigned>(Count));
        for (int i = 0; i <= Count; ++i) {
            TFakeWindow W;
            TGame G(W, &SeedClock);
            LayOut(G, i == 0 ? nullptr : &Rng);
            Add(All, G, i == 0 ? std::string(Name) : Name + (", shuffled " + std::to_string(i)));
        }
    }
    static std::vector<TCase> MakeCases() {
        std::vector<TCase> All;
        for (const bool LastPass : {false, true}) {
            TSmallPositions Gen(LastPass ? 31 : 37, 9, LastPass);
            for (int i = 0; i < 400; ++i) {
                TFakeWindow W;
                TGame G(W, &SeedClock);
                Gen.LayOut(G);
                Add(All, G, (LastPass ? "last-pass small " : "small ") + std::to_string(i));
            }
        }
        ForLatePositions(1, 200, 16, [&All](const TGame& G) {
            Add(All, G, "late in a real deal, " + std::to_string(All.size()));
        });
        AddFamily(All, "the trap", 150, [](TGame& G, std::mt19937* Rng) { LayOutTrap(G, 1, Rng); });
        AddFamily(All, "the trap with a pass to spare", 0,
                  [](TGame& G, std::mt19937* Rng) { LayOutTrap(G, 2, Rng); });
        AddFamily(All, "the card that must be saved", 120, LayOutSave);
        return All;
    }
};

// The plain model's reading of one of the solver's moves.
std::optional<TState> PlainMove(const TPlainGame& Plain, const TState& S, const TMove& M) {
    switch (M.Kind) {
    case TMoveKind::Shoe:
        return Plain.Click(S);
    case TMoveKind::StoreToBase:
        return TPlainGame::StoreTo(S, M.Pile);
    case TMoveKind::StoreToReserve:
        return TPlainGame::StoreToReserve(S);
    case TMoveKind::ReserveToBase: {
        const auto At = std::find(S.Reserve.begin(), S.Reserve.end(), M.Card);
        if (At == S.Reserve.end() ||
            !TPlainGame::Fits(M.Card, S.Top[static_cast<std::size_t>(M.Pile)])) {
            return std::nullopt;
        }
        TState N = S;
        N.Reserve.erase(N.Reserve.begin() + (At - S.Reserve.begin()));
        N.Top[static_cast<std::size_t>(M.Pile)] = M.Card;
        return N;
    }
    }
    return std::nullopt;
}

// The move a rule plays at once from a position, with no other tried.
using TForcing = std::function<std::optional<TMove>(const mirkaz::TPosition&)>;

TForcing SolverRule(unsigned Rule) {
    return [Rule](const mirkaz::TPosition& P) {
        const solver::TNode N{P, {}};
        return solver::ForcedMove(N, solver::MovesOf(N, Rule), Rule);
    };
}

struct TTally {
    int Applied = 0;
    std::vector<std::string> Broken; // positions won before the move and lost after it
};

TTally CheckForcing(std::vector<TCase>& Cases, const TForcing& Rule) {
    TTally T;
    for (TCase& C : Cases) {
        const std::optional<TMove> M = Rule(C.P);
        if (!M) {
            continue;
        }
        const std::optional<TState> After = PlainMove(*C.Plain, C.Plain->Start, *M);
        if (!After) {
            ++T.Applied;
            T.Broken.push_back(C.What + ": the plain model has no such move");
            continue;
        }
        bool Lost = false;
        if (Checked(C, [&] { Lost = C.Won && !C.Plain->Winnable(*After); })) {
            ++T.Applied;
            if (Lost) {
                T.Broken.push_back(C.What);
            }
        }
    }
    return T;
}

TEST_F(SolverRules, EveryForcedMoveKeepsTheWin) {
    struct TRuleCase {
        const char* What;
        unsigned Rule;
        int AppliesAtLeast;
    };
    for (const TRuleCase& R :
         {TRuleCase{"safe base move", RuleSafeBaseMove, 100},
          TRuleCase{"safe reserve move", RuleSafeReserveMove, 100},
          TRuleCase{"waiting for the twin, when it gains nothing", RuleWaitForTwin, 5}}) {
        const TTally T = CheckForcing(Cases(), SolverRule(R.Rule));
        EXPECT_GE(T.Applied, R.AppliesAtLeast) << R.What;
        EXPECT_TRUE(T.Broken.empty()) << R.What << ": " << T.Broken.front();
    }
}

// Control: playing the store's card onto any pile it fits, the pile ahead included, is not sound,
// and the same check says so, in the trap and in many of its kind.
TEST_F(SolverRules, TheForcedMoveCheckCatchesAnUnsoundRule) {
    const TForcing AnyFit = [](const mirkaz::TPosition& P) -> std::optional<TMove> {
        for (const TMove& M : LegalMoves(P)) {
            if (M.Kind == TMoveKind::StoreToBase) {
                return M;
            }
        }
        return std::nullopt;
    };
    const TTally T = CheckForcing(Cases(), AnyFit);
    EXPECT_GE(T.Broken.size(), 20U);
    EXPECT_NE(std::find(T.Broken.begin(), T.Broken.end(), "the trap"), T.Broken.end());
}

// The pile of the store's card when it fits only the pile ahead of the other of its suit.
int AheadFit(const TState& S) {
    if (S.Store.empty()) {
        return -1;
    }
    for (int p = 0; p < BasePiles; ++p) {
        const int B = TPlainGame::OtherPile(p);
        if (p != CentrePile &&
            TPlainGame::Fits(S.Store.back(), S.Top[static_cast<std::size_t>(p)]) &&
            TPlainGame::Step(S.Top[static_cast<std::size_t>(B)]) <
                TPlainGame::Step(S.Top[static_cast<std::size_t>(p)])) {
            return p;
        }
    }
    return -1;
}

// Waiting for the twin: where the store's card fits only the pile ahead, a won position is won by
// playing it there now, or with that copy held back from the pile and from the reserve.
TEST_F(SolverRules, WaitingForTheTwinKeepsTheWin) {
    int Applied = 0, Waited = 0;
    for (TCase& C : Cases()) {
        const TState& S = C.Plain->Start;
        const int Pile = AheadFit(S);
        if (Pile < 0) {
            continue;
        }
        Applied += Checked(C, [&] {
            const bool Now = C.Plain->Winnable(*TPlainGame::StoreTo(S, Pile));
            EXPECT_EQ(C.Won, Now || C.Plain->WinnableBarred(S, Pile)) << C.What;
            Waited += C.Won && !Now ? 1 : 0;
        });
    }
    EXPECT_GE(Applied, 100);
    EXPECT_GE(Waited, 20); // the trap and many of its kind, where only waiting wins
}

// Whether a pile of the card's suit can be built up to just below it from the shoe and the
// reserve, written here apart from the solver's own test.
bool Reachable(const TState& S, int Card, const std::vector<int>& ShoeCards) {
    for (int p = 0; p < BasePiles; ++p) {
        const int Top = S.Top[static_cast<std::size_t>(p)];
        if (p == CentrePile || Top / 13 != Card / 13 || TPlainGame::Step(Top) >= Card % 13) {
            continue;
        }
        bool All = true;
        for (int r = TPlainGame::Step(Top) + 1; r < Card % 13; ++r) {
            const int Need = Card / 13 * 13 + r;
            All = All && (std::count(ShoeCards.begin(), ShoeCards.end(), Need) > 0 ||
                          std::count(S.Reserve.begin(), S.Reserve.end(), Need) > 0);
        }
        if (All) {
            return true;
        }
    }
    return false;
}

// A dig that must go on: with the store's card just parked, a won position is still won by a line
// that makes no shoe click before its next move off the store. Returns the positions where not.
std::vector<std::string> CheckDig(std::vector<TCase>& Cases,
                                  const std::function<bool(const TCase&)>& MustGoOn, int& Applied) {
    std::vector<std::string> Broken;
    for (TCase& C : Cases) {
        const TState& S = C.Plain->Start;
        const auto Parked = TPlainGame::StoreToReserve(S);
        if (!C.Won || !Parked || !MustGoOn(C)) {
            continue;
        }
        Applied += Checked(C, [&] {
            bool Otherwise = false;
            for (const TState& N : C.Plain->Next(S)) {
                Otherwise = Otherwise || (N != *Parked && C.Plain->Winnable(N));
            }
            if (!Otherwise && !C.Plain->WinnableNoTurnYet(*Parked)) {
                Broken.push_back(C.What);
            }
        });
    }
    return Broken;
}

std::vector<int> ShoeCardsOf(const mirkaz::TPosition& P) {
    std::vector<int> Cards;
    for (int s = 0; s < TDeck::Size; ++s) {
        if (solver::SlotIn(P, s)) {
            Cards.push_back(P.ShoeCards[static_cast<std::size_t>(s)]);
        }
    }
    return Cards;
}

// Digging to need: in the last pass, a card whose pile cannot be built up to it without a card
// that lies under it in the store is parked only on the way down to another.
TEST_F(SolverRules, DiggingToNeedKeepsTheWin) {
    int Applied = 0;
    const auto Broken = CheckDig(
        Cases(),
        [](const TCase& C) {
            const TState& S = C.Plain->Start;
            return TPlainGame::LastPass(S) && !Reachable(S, S.Store.back(), ShoeCardsOf(C.P));
        },
        Applied);
    EXPECT_GE(Applied, 30);
    EXPECT_TRUE(Broken.empty()) << Broken.front();

    // The solver holds itself to it exactly there: after such a parking no shoe click is tried.
    int Held = 0;
    for (TCase& C : Cases()) {
        const TState& S = C.Plain->Start;
        if (!TPlainGame::StoreToReserve(S) || S.In.empty()) {
            continue;
        }
        solver::TNode N{C.P, {}};
        solver::TKey Key;
        solver::Apply(N, {TMoveKind::StoreToReserve, -1, static_cast<std::uint8_t>(S.Store.back())},
                      solver::SlotsOf(C.P), Key, RuleDigToNeed);
        const solver::TMoveList L = solver::MovesOf(N, RuleDigToNeed);
        const bool Turns = std::any_of(L.Moves.begin(), L.Moves.begin() + L.Size,
                                       [](const TMove& M) { return M.Kind == TMoveKind::Shoe; });
        const bool MustGoOn =
            TPlainGame::LastPass(S) && !Reachable(S, S.Store.back(), ShoeCardsOf(C.P));
        const std::vector<TMove> Legal = LegalMoves(N.P);
        if (std::find(Legal.begin(), Legal.end(), TMove{TMoveKind::Shoe, -1, NoCard}) !=
            Legal.end()) {
            EXPECT_EQ(Turns, !MustGoOn) << C.What;
            Held += MustGoOn ? 1 : 0;
        }
    }
    EXPECT_GE(Held, 30);

    // Where such a dig cannot end, the solver does not park at all; then another move wins.
    int Dropped = 0;
    for (TCase& C : Cases()) {
        const solver::TNode N{C.P, {}};
        const solver::TMoveList L = solver::MovesOf(N, RuleDigToNeed);
        const std::vector<TMove> Legal = LegalMoves(C.P);
        const auto Park = std::find_if(Legal.begin(), Legal.end(), [](const TMove& M) {
            return M.Kind == TMoveKind::StoreToReserve;
        });
        if (Park == Legal.end() || std::find(L.Moves.begin(), L.Moves.begin() + L.Size, *Park) !=
                                       L.Moves.begin() + L.Size) {
            continue;
        }
        Dropped += Checked(C, [&] {
            bool Otherwise = false;
            for (const TMove& M : Legal) {
                Otherwise =
                    Otherwise ||
                    (M != *Park && C.Plain->Winnable(*PlainMove(*C.Plain, C.Plain->Start, M)));
            }
            EXPECT_EQ(Otherwise, C.Won) << C.What;
        });
    }
    EXPECT_GE(Dropped, 10);
}

// Control: a dig that always goes on to the next card, never stopping to turn, is not sound:
// a card parked to be saved from burial must be followed by a turn.
TEST_F(SolverRules, TheDigCheckCatchesAnUnsoundRule) {
    int Applied = 0;
    const auto Broken = CheckDig(
        Cases(), [](const TCase&) { return true; }, Applied);
    EXPECT_GE(Broken.size(), 2U) << ::testing::PrintToString(Broken);
    EXPECT_NE(std::find(Broken.begin(), Broken.end(), "the card that must be saved"), Broken.end());
}

// The last pass made easier, face up: what it calls lost is lost.
TEST_F(SolverRules, LostEvenFaceUpIsLost) {
    int Applied = 0;
    for (TCase& C : Cases()) {
        const std::optional<bool> Lost = LostEvenFaceUp(C.P, 1'000'000);
        if (Lost.has_value() && *Lost) {
            ++Applied;
            EXPECT_FALSE(C.Won) << C.What;
        }
    }
    EXPECT_GE(Applied, 30);
}

// The last pass made easier with a pool: the solver's search of it, with its shortcuts, agrees
// with the plain model's search of the same easier game, which has none; and what it calls lost
// is lost.
TEST_F(SolverRules, LostEvenInAPoolIsLost) {
    int Applied = 0, Dead = 0, FaceUpMissed = 0;
    for (TCase& C : Cases()) {
        if (!TPlainGame::LastPass(C.Plain->Start)) {
            continue;
        }
        std::uint64_t Work = 0;
        const auto Seen = solver::TPooled(std::size_t{1} << 20).Look(C.P, 10'000'000, Work);
        ASSERT_NE(Seen, solver::TPooled::TOutcome::Open) << C.What;
        const bool Lost = Seen == solver::TPooled::TOutcome::Dead;
        if (!Checked(C, [&] {
                const bool Pooled = C.Plain->WinnablePooled(C.Plain->Start);
                EXPECT_EQ(Lost, !Pooled) << C.What;
                EXPECT_EQ(C.Plain->WinnablePooledInShort(C.Plain->Start), Pooled) << C.What;
            })) {
            continue;
        }
        ++Applied;
        if (Lost) {
            ++Dead;
            EXPECT_FALSE(C.Won) << C.What;
            const std::optional<bool> FaceUp = LostEvenFaceUp(C.P, 1'000'000);
            FaceUpMissed += FaceUp.has_value() && !*FaceUp ? 1 : 0;
        }
    }
    EXPECT_GE(Applied, 200);
    EXPECT_GE(Dead, 30);
    EXPECT_GE(FaceUpMissed, 5); // it proves losses the face-up pass cannot
}

// The whole search, each rule alone and all together, against the plain model's verdict.
TEST_F(SolverRules, EachRuleAloneAndAllGiveThePlainVerdict) {
    int Won = 0, Lost = 0;
    for (const unsigned Rules :
         {unsigned{RuleSafeBaseMove}, unsigned{RuleSafeReserveMove},
          unsigned{RuleLastPassRelaxation}, unsigned{RuleLastPassPool}, unsigned{RuleWaitForTwin},
          unsigned{RuleDigToNeed}, AllSolveRules}) {
        for (TCase& C : Cases()) {
            TSolveLimits Limits;
            Limits.Rules = Rules;
            Limits.MaxNodes = 10'000'000;
            const TSolveResult R = Solve(C.P, Limits);
            ASSERT_NE(R.Verdict, TVerdict::Unknown) << C.What << ", rules " << Rules;
            EXPECT_EQ(R.Verdict == TVerdict::Won, C.Won) << C.What << ", rules " << Rules;
            if (Rules == AllSolveRules) {
                Won += C.Won ? 1 : 0;
                Lost += C.Won ? 0 : 1;
            }
        }
    }
    EXPECT_GE(Won, 100);
    EXPECT_GE(Lost, 100);
}

// The same on positions of real deals in their last pass, against the plain model's search of the
// easier game with the same two shortcuts (checked above against the search without them): the
// pool's places past the first 64 cards of the shoe, and its dead ends kept by key from one look
// to the next, are put to work here.
TEST(SolverPool, RealDealsAgreeWithThePlainModel) {
    int Seen = 0, Dead = 0, Long = 0;
    solver::TPooled Kept(std::size_t{16} << 20); // one table of dead ends for every look
    auto Check = [&](const TGame& G) {
        const mirkaz::TPosition P = PositionOf(G);
        TPlainGame Plain(G);
        std::uint64_t Work = 0;
        const auto Fresh = solver::TPooled(std::size_t{1} << 20).Look(P, 50'000'000, Work);
        const auto Again = Kept.Look(P, 50'000'000, Work);
        ASSERT_NE(Fresh, solver::TPooled::TOutcome::Open);
        EXPECT_EQ(Again, Fresh);
        EXPECT_EQ(Fresh == solver::TPooled::TOutcome::Dead,
                  !Plain.WinnablePooledInShort(Plain.Start));
        ++Seen;
        Dead += Fresh == solver::TPooled::TOutcome::Dead ? 1 : 0;
        Long += std::popcount(P.ShoeIn[0]) + std::popcount(P.ShoeIn[1]) > 64 ? 1 : 0;
    };
    ForLastPassPositions(1, 60, false, Check);
    ForLastPassPositions(101, 20, true, Check);
    EXPECT_GE(Seen, 100);
    EXPECT_GE(Dead, 20);
    EXPECT_GE(Long, 10);
}

// A proved loss is kept by key and carries to every position with that key, so positions that
// share a key must be the same game. Each pass has a key of its own: with more passes left the
// same cards may be won where with fewer they are lost.
TEST(SolverKeys, EveryPassHasAKeyOfItsOwn) {
    TFakeWindow W;
    TGame G(W, &SeedClock);
    DealSeed(G, 7);
    std::vector<solver::TKey> Keys;
    for (int RedealsLeft = -3; RedealsLeft <= 9; ++RedealsLeft) {
        for (const bool DeckOut : {false, true}) {
            solver::TNode N{PositionOf(G), {}};
            N.P.RedealsLeft = RedealsLeft;
            N.P.DeckOut = DeckOut;
            const solver::TKey K = solver::KeyOf(N);
            EXPECT_EQ(std::count(Keys.begin(), Keys.end(), K), 0) << RedealsLeft << " " << DeckOut;
            Keys.push_back(K);
        }
    }
}

// The search keeps each node's key up to date move by move; along any line, promises made and
// kept included, it is the key the node would have from scratch.
TEST(SolverKeys, KeptUpToDateAlongAnyLine) {
    int Checked = 0, Barred = 0, NoTurn = 0;
    for (unsigned Seed = 1; Seed <= 30; ++Seed) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, static_cast<std::time_t>(Seed));
        std::mt19937 Rng(Seed);
        solver::TNode N{PositionOf(G), {}};
        solver::TKey K = solver::KeyOf(N);
        const solver::TSlots Slots = solver::SlotsOf(N.P);
        for (int Move = 0; Move < 600; ++Move) {
            const solver::TMoveList L = solver::MovesOf(N, AllSolveRules);
            if (L.Size == 0 || IsWon(N.P)) {
                break;
            }
            const TMove M = L.Moves[Below(Rng, static_cast<std::size_t>(L.Size))];
            const int Waiting = solver::WaitingPile(N.P, L);
            if (Waiting >= 0 && M.Kind == TMoveKind::Shoe) {
                solver::WaitForTwin(N, Waiting, K);
            }
            solver::Apply(N, M, Slots, K, AllSolveRules);
            ASSERT_EQ(K, solver::KeyOf(N)) << "seed " << Seed << ", move " << Move;
            ++Checked;
            Barred += std::any_of(N.Promises.Barred.begin(), N.Promises.Barred.end(),
                                  [](std::uint8_t At) { return At != solver::NoPlace; })
                          ? 1
                          : 0;
            NoTurn += N.Promises.NoTurn ? 1 : 0;
        }
    }
    EXPECT_GE(Checked, 5000);
    EXPECT_GE(Barred, 100);
    EXPECT_GE(NoTurn, 10);
}

// The two piles of a suit share a key the other way round, and rightly: a pile takes cards by its
// top alone, so with their tops swapped the position is the same game, as the plain model says.
TEST_F(SolverRules, PilesOfASuitTheOtherWayRoundAreTheSameGame) {
    int Swapped = 0;
    for (TCase& C : Cases()) {
        if (C.What.find("small") == std::string::npos) {
            continue; // the plain model searches the mirror afresh: small positions only
        }
        for (const auto& Pair : solver::SuitPiles) {
            const auto A = static_cast<std::size_t>(Pair[0]), B = static_cast<std::size_t>(Pair[1]);
            if (C.P.BaseTop[A] == C.P.BaseTop[B]) {
                continue;
            }
            solver::TNode N{C.P, {}}, Mirror{C.P, {}};
            std::swap(Mirror.P.BaseTop[A], Mirror.P.BaseTop[B]);
            std::swap(Mirror.P.BaseHeight[A], Mirror.P.BaseHeight[B]);
            EXPECT_EQ(solver::KeyOf(N), solver::KeyOf(Mirror)) << C.What;
            TState S = C.Plain->Start;
            std::swap(S.Top[A], S.Top[B]);
            Swapped += Checked(C, [&] { EXPECT_EQ(C.Plain->Winnable(S), C.Won) << C.What; });
            break;
        }
    }
    EXPECT_GE(Swapped, 300);
}

} // namespace
} // namespace mirkaz::test
