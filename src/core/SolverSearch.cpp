// Depth-first search over positions, again and again with more departures from the preferred
// order of moves allowed each time, sharing one table of what is known about positions.
#include "SolverParts.h"

namespace mirkaz {

namespace solver {

namespace {
// How many positions one look at an easier last pass may take before it gives up.
constexpr std::uint64_t LookBudget = 1000;

// What one search run found from a position: a win, a proof that there is none, or neither
// within the departures from the preferred order it was allowed.
enum class TFound { Won, Lost, Open };

class TSearch {
public:
    TSearch(const TPosition& Root, const TSolveLimits& SearchLimits)
        : Limits(SearchLimits), Slots(SlotsOf(Root)), Known(Limits.MaxMemory / 8 * 5),
          FaceUp(Root, Limits.MaxMemory / 8), Pooled(Limits.MaxMemory / 4),
          Deadline(Limits.MaxTime.count() > 0 ? std::chrono::steady_clock::now() + Limits.MaxTime
                                              : std::chrono::steady_clock::time_point::max()) {}

    // One depth-first search that may take a move other than the first of a position at most
    // Allow times on any line. What it learns stays learned for the next run.
    TFound Run(const TPosition& Root, int Allow) {
        Line.clear();
        // The first runs keep close to the preferred order, where a win is found long before the
        // easier games would prove a loss: looking at them there only costs time.
        Look = Allow >= LookFrom;
        const TNode N{Root, {}};
        return Search(N, KeyOf(N), Allow, false);
    }

    std::vector<TMove> Line;
    std::uint64_t Nodes = 0;
    bool Stopped = false;

private:
    const TSolveLimits& Limits;
    TSlots Slots;
    // Positions whose every line was searched and lost (the game has no cycles, so a position
    // reached again by another way is lost again), and positions searched without a win under
    // some allowance. One entry per node at most.
    TKnownTable Known;
    TFaceUp FaceUp;
    TPooled Pooled;
    std::chrono::steady_clock::time_point Deadline;
    std::uint64_t NextClockLook = 0;

    static constexpr int MaxLevel = TKnownTable::LostLevel - 1;
    static constexpr int LookFrom = 2;
    bool Look = false;

    bool LostWhenEasier(const TPosition& P) {
        TFaceUp::TOutcome Seen = TFaceUp::TOutcome::Open;
        if ((Limits.Rules & RuleLastPassRelaxation) != 0) {
            Seen = FaceUp.Look(P, std::min(LookBudget, Limits.MaxNodes - Nodes), Nodes);
        }
        if (Seen != TFaceUp::TOutcome::Dead && (Limits.Rules & RuleLastPassPool) != 0) {
            Seen = Pooled.Look(P, std::min(LookBudget, Limits.MaxNodes - Nodes), Nodes);
        }
        return Seen == TFaceUp::TOutcome::Dead;
    }

    bool OutOfTime() const {
        return (Limits.Cancel != nullptr && Limits.Cancel->load(std::memory_order_relaxed)) ||
               std::chrono::steady_clock::now() >= Deadline;
    }

    bool OutOfBudget() {
        if (Nodes >= Limits.MaxNodes) {
            return true;
        }
        if (Nodes >= NextClockLook) {
            NextClockLook = Nodes + 1024;
            return OutOfTime();
        }
        return false;
    }

    TFound Search(const TNode& N, const TKey& K, int Allow, bool Turned) {
        if (IsWon(N.P)) {
            return TFound::Won;
        }
        TMoveList L = MovesOf(N, Limits.Rules);
        if (const auto Forced = ForcedMove(N, L, Limits.Rules)) {
            L.Moves[0] = *Forced;
            L.Size = 1;
        }
        // A position with one move is lost exactly when the next one is, and that one is looked
        // up in its turn: only branching positions go into the table.
        const bool Branches = L.Size > 1;
        if (Branches) {
            const std::uint16_t Level = Known.Find(K);
            if (Level == TKnownTable::LostLevel) {
                return TFound::Lost;
            }
            if (Level > Allow) {
                return TFound::Open; // searched already with this allowance or more
            }
        }
        if (OutOfBudget()) {
            Stopped = true;
            return TFound::Open;
        }
        ++Nodes;
        // Looked at after a turn, the one move that puts a card out of the easier games' reach
        // (any other is a move of their own), and only where there is a choice: with none, the
        // next position is looked at in its turn. Face up first, which is cheaper and remembers
        // more from one look to the next.
        if (Look && Branches && Turned && LastPass(N.P) && LostWhenEasier(N.P)) {
            Known.Record(K, TKnownTable::LostLevel);
            return TFound::Lost;
        }
        const int Waiting =
            Branches && (Limits.Rules & RuleWaitForTwin) != 0 ? WaitingPile(N.P, L) : -1;
        bool Complete = true;
        for (int i = 0; i < L.Size; ++i) {
            const int Cost = i == 0 ? 0 : 1;
            if (Cost > Allow) {
                Complete = false;
                break;
            }
            const TMove& M = L.Moves[static_cast<std::size_t>(i)];
            TNode Next = N;
            TKey NextKey = K;
            if (Waiting >= 0 && !(M.Kind == TMoveKind::StoreToBase && M.Pile == Waiting)) {
                if (M.Kind == TMoveKind::StoreToReserve) {
                    continue; // the copy barred from its pile is barred from the reserve too
                }
                WaitForTwin(Next, Waiting, NextKey);
            }
            Apply(Next, M, Slots, NextKey, Limits.Rules);
            Line.push_back(M);
            const TFound F = Search(Next, NextKey, Allow - Cost, M.Kind == TMoveKind::Shoe);
            if (F == TFound::Won) {
                return F;
            }
            Line.pop_back();
            if (Stopped) {
                return TFound::Open;
            }
            Complete = Complete && F == TFound::Lost;
        }
        if (Branches) {
            Known.Record(K, Complete ? TKnownTable::LostLevel
                                     : static_cast<std::uint16_t>(std::min(Allow + 1, MaxLevel)));
        }
        return Complete ? TFound::Lost : TFound::Open;
    }
};

} // namespace

} // namespace solver

// Most wins keep close to the preferred order of moves, but where they leave it may be anywhere
// along a line hundreds of moves long: a plain depth-first search that took one wrong turn early
// spends its whole budget below it. So the search runs again and again, allowed a few departures
// from that order on any line, then twice as many each time, and every run finds what the ones
// before it learned. A run that was never cut short by its allowance has covered every line, so
// its Lost is a proof; doubling reaches one in few runs.
TSolveResult Solve(const TPosition& From, const TSolveLimits& Limits) {
    solver::TSearch Search(From, Limits);
    TSolveResult R;
    for (int Allow = 0; !Search.Stopped; Allow = std::max(1, 2 * Allow)) {
        const solver::TFound F = Search.Run(From, Allow);
        if (F == solver::TFound::Won) {
            R.Verdict = TVerdict::Won;
            R.Line = std::move(Search.Line);
            break;
        }
        if (F == solver::TFound::Lost) {
            R.Verdict = TVerdict::Lost;
            break;
        }
    }
    R.Nodes = Search.Nodes;
    return R;
}

} // namespace mirkaz
