// The share of deals that can be won with perfect play, and the share a greedy player wins, each
// with its 95 % confidence interval. Every deal is decided: won by a line that is then played
// through the game's own clicks to the win box, or proved lost; a deal that resists a budget is
// searched again with ten times the nodes. Not part of CI: tens of thousands of deals take a
// while. Usage: deal_odds [deals] [greedy games] [first seed]. Lists every deal proved lost and
// every one that needed more than the first budget.
#include "FakeWindow.h"
#include "LinePlayer.h"
#include "Solver.h"
#include "Texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace mirkaz;
using namespace mirkaz::test;

// Far from the seeds the tests and bench/solver_bench use.
constexpr long DefaultFirstSeed = 2'000'000;
constexpr std::uint64_t FirstBudget = 100'000;
// Far more than any deal has needed: in effect, search until decided.
constexpr std::uint64_t LastBudget = 10'000'000'000;

bool WinBoxShown(const TFakeWindow& W) {
    return std::find(W.Messages.begin(), W.Messages.end(), Texts::MessageWon) != W.Messages.end();
}

// The line's moves as clicks on a fresh copy of the deal: it must end in the win box.
bool ReplayWins(long Seed, const std::vector<TMove>& Line) {
    TFakeWindow W;
    TGame G(W, &SeedClock);
    DealSeed(G, Seed);
    for (const TMove& M : Line) {
        if (WinBoxShown(W)) {
            return false; // won before the line's end: the line is not what the solver thinks
        }
        PlayMove(G, M);
    }
    return WinBoxShown(W);
}

bool GreedyWins(long Seed) {
    TFakeWindow W;
    TGame G(W, &SeedClock);
    DealSeed(G, Seed);
    for (int Move = 0; Move < 3000 && !WinBoxShown(W); ++Move) {
        const TPosition P = PositionOf(G);
        if (LegalMoves(P).empty()) {
            break;
        }
        PlayMove(G, GreedyMove(P));
    }
    return WinBoxShown(W);
}

// Wilson's score interval, which stays inside 0..1 for shares near either end.
struct TShare {
    double Low, High;
};

TShare Interval(long Hits, long N) {
    constexpr double Z = 1.959964;
    const double P = static_cast<double>(Hits) / static_cast<double>(N);
    const double Nd = static_cast<double>(N);
    const double Centre = (P + Z * Z / (2 * Nd)) / (1 + Z * Z / Nd);
    const double Half = Z / (1 + Z * Z / Nd) * std::sqrt(P * (1 - P) / Nd + Z * Z / (4 * Nd * Nd));
    return {Centre - Half, Centre + Half};
}

// How many trials put a share near P within ±0.1 % at 95 %.
long NeededFor(double P) {
    constexpr double Z = 1.959964;
    return static_cast<long>(std::ceil(Z * Z * P * (1 - P) / 1e-6));
}

void PrintShare(const char* What, long Hits, long N) {
    const TShare S = Interval(Hits, N);
    const double P = static_cast<double>(Hits) / static_cast<double>(N);
    std::printf("%s: %ld of %ld, %.3f %% (95 %% interval %.3f to %.3f %%, half-width %.3f %%; "
                "±0.1 %% needs %ld)\n",
                What, Hits, N, 100 * P, 100 * S.Low, 100 * S.High, 50 * (S.High - S.Low),
                NeededFor(P));
}

double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

int main(int Argc, char** Argv) {
    const long Deals = Argc > 1 ? std::atol(Argv[1]) : 40'000;
    const long GreedyGames = Argc > 2 ? std::atol(Argv[2]) : 700'000;
    const long First = Argc > 3 ? std::atol(Argv[3]) : DefaultFirstSeed;
    const double Start = CpuSeconds();

    long Won = 0, Lost = 0, Undecided = 0;
    std::vector<std::string> Hard;
    for (long Seed = First; Seed < First + Deals; ++Seed) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, Seed);
        const TPosition P = PositionOf(G);
        TSolveResult R;
        std::uint64_t Budget = FirstBudget;
        const double Before = CpuSeconds();
        for (;; Budget *= 10) {
            TSolveLimits Limits;
            Limits.MaxNodes = Budget;
            // What the search learns outgrows the game's cap in the long searches.
            Limits.MaxMemory = std::size_t{2} << 30;
            R = Solve(P, Limits);
            if (R.Verdict != TVerdict::Unknown || Budget >= LastBudget) {
                break;
            }
        }
        if (R.Verdict == TVerdict::Won && !ReplayWins(Seed, R.Line)) {
            std::fprintf(stderr, "seed %ld: the winning line does not win in the game\n", Seed);
            return 1;
        }
        Won += R.Verdict == TVerdict::Won ? 1 : 0;
        Lost += R.Verdict == TVerdict::Lost ? 1 : 0;
        Undecided += R.Verdict == TVerdict::Unknown ? 1 : 0;
        if (Budget > FirstBudget || R.Verdict != TVerdict::Won) {
            const char* Verdict = R.Verdict == TVerdict::Won    ? "won"
                                  : R.Verdict == TVerdict::Lost ? "lost"
                                                                : "undecided";
            char Text[120];
            std::snprintf(Text, sizeof Text, "seed %ld: %s after %llu nodes, %.1f s", Seed, Verdict,
                          static_cast<unsigned long long>(R.Nodes), CpuSeconds() - Before);
            Hard.emplace_back(Text);
            std::fprintf(stderr, "%s\n", Text);
        }
        if ((Seed - First + 1) % 1000 == 0) {
            std::fprintf(stderr, "%ld deals: %ld won, %ld lost, %ld undecided, %.0f s\n",
                         Seed - First + 1, Won, Lost, Undecided, CpuSeconds() - Start);
        }
    }
    const double Solved = CpuSeconds();
    long GreedyWon = 0;
    for (long Seed = First; Seed < First + GreedyGames; ++Seed) {
        GreedyWon += GreedyWins(Seed) ? 1 : 0;
    }

    std::printf("%ld deals from seed %ld: %ld won (each line played to the win box), %ld proved "
                "lost, %ld undecided at %llu nodes\n",
                Deals, First, Won, Lost, Undecided, static_cast<unsigned long long>(LastBudget));
    std::printf("proved lost, or decided past %llu nodes:\n",
                static_cast<unsigned long long>(FirstBudget));
    for (const std::string& Line : Hard) {
        std::printf("  %s\n", Line.c_str());
    }
    PrintShare("winnable with perfect play", Won, Deals);
    if (Undecided > 0) {
        PrintShare("winnable, counting every undecided deal as won", Won + Undecided, Deals);
    }
    PrintShare("won by the greedy player", GreedyWon, GreedyGames);
    std::printf("processor time: %.0f s for the deals, %.0f s for the greedy games\n",
                Solved - Start, CpuSeconds() - Solved);
    return 0;
}
