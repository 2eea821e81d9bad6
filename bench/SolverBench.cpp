// The solver's figures: verdicts, processor time and nodes at the deal and after 50 and 150 moves
// of a greedy and of a half-random player, and what thinking on after a guess proves.
// Usage: solver_bench [deals] [node budget] [first seed] [think-on node budget].
#include "FakeWindow.h"
#include "LinePlayer.h"
#include "Solver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace mirkaz;
using namespace mirkaz::test;

// The seeds the tests use are all far below this.
constexpr long DefaultFirstSeed = 1'000'000;
// About two seconds of processor time here: what the hint may think on behind the game.
constexpr std::uint64_t DefaultThinkOnNodes = 8'000'000;

struct TSample {
    TVerdict Verdict;
    std::uint64_t Nodes;
    double CpuMs; // the machine is shared: processor time shows the search's own cost
};

double CpuMsNow() {
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

struct TTally {
    const char* What;
    std::vector<TPosition> Positions;
    std::vector<TSample> Samples;

    void Run(const TSolveLimits& Limits) {
        for (const TPosition& P : Positions) {
            const double Start = CpuMsNow();
            const TSolveResult R = Solve(P, Limits);
            Samples.push_back({R.Verdict, R.Nodes, CpuMsNow() - Start});
        }
    }
    long Count(TVerdict V) const {
        return std::count_if(Samples.begin(), Samples.end(),
                             [V](const TSample& S) { return S.Verdict == V; });
    }
};

template <class T> T Quantile(std::vector<T> Values, double Q) {
    if (Values.empty()) {
        return T{};
    }
    std::sort(Values.begin(), Values.end());
    const auto At = static_cast<std::size_t>(Q * static_cast<double>(Values.size() - 1) + 0.5);
    return Values[std::min(At, Values.size() - 1)];
}

std::string Thousands(std::uint64_t N) {
    const std::string Digits = std::to_string(N);
    std::string S;
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        if (i > 0 && (Digits.size() - i) % 3 == 0) {
            S += ',';
        }
        S += Digits[i];
    }
    return S;
}

void PrintRow(const TTally& T) {
    std::vector<double> Cpu;
    std::vector<std::uint64_t> Nodes;
    for (const TSample& S : T.Samples) {
        Cpu.push_back(S.CpuMs);
        Nodes.push_back(S.Nodes);
    }
    const auto N = static_cast<double>(T.Samples.size());
    const long Unknown = T.Count(TVerdict::Unknown);
    std::printf(
        "| %s | %s | %s | %s | %s | %.2f %% | %.2f / %.2f / %.2f / %.1f ms | %s / %s / %s / "
        "%s |\n",
        T.What, Thousands(T.Samples.size()).c_str(),
        Thousands(static_cast<std::uint64_t>(T.Count(TVerdict::Won))).c_str(),
        Thousands(static_cast<std::uint64_t>(T.Count(TVerdict::Lost))).c_str(),
        Thousands(static_cast<std::uint64_t>(Unknown)).c_str(),
        100.0 * static_cast<double>(Unknown) / N, Quantile(Cpu, 0.5), Quantile(Cpu, 0.9),
        Quantile(Cpu, 0.99), Quantile(Cpu, 1.0), Thousands(Quantile(Nodes, 0.5)).c_str(),
        Thousands(Quantile(Nodes, 0.9)).c_str(), Thousands(Quantile(Nodes, 0.99)).c_str(),
        Thousands(Quantile(Nodes, 1.0)).c_str());
}

TPosition DealOf(long Seed) {
    TFakeWindow W;
    TGame G(W, &SeedClock);
    DealSeed(G, Seed);
    return PositionOf(G);
}

// Plays a deal by the solver's model: the greedy player's move, or, for the half-random player,
// a coin decides each time between that and any legal move. Keeps the positions after 50 and
// 150 moves, when the game lasts that long. Returns whether the player won.
bool PlayDeal(long Seed, bool HalfRandom, std::vector<TPosition>& After50,
              std::vector<TPosition>& After150) {
    std::mt19937 Rng(static_cast<unsigned>(Seed));
    TPosition P = DealOf(Seed);
    for (int Move = 1; Move <= 3000; ++Move) {
        std::vector<TMove> Moves = LegalMoves(P);
        if (Moves.empty() || IsWon(P)) {
            break;
        }
        // The random pick must not depend on the order the solver tries moves in.
        std::sort(Moves.begin(), Moves.end(), [](const TMove& A, const TMove& B) {
            return std::tie(A.Kind, A.Pile, A.Card) < std::tie(B.Kind, B.Pile, B.Card);
        });
        const bool Random = HalfRandom && std::uniform_int_distribution<int>(0, 1)(Rng) == 0;
        P = Play(
            P, Random ? Moves[std::uniform_int_distribution<std::size_t>(0, Moves.size() - 1)(Rng)]
                      : GreedyMove(P));
        if ((Move == 50 || Move == 150) && !IsWon(P) && !LegalMoves(P).empty()) {
            (Move == 50 ? After50 : After150).push_back(P);
        }
    }
    return IsWon(P);
}

} // namespace

int main(int Argc, char** Argv) {
    const long Deals = Argc > 1 ? std::atol(Argv[1]) : 2000;
    TSolveLimits Limits;
    if (Argc > 2) {
        Limits.MaxNodes = std::strtoull(Argv[2], nullptr, 10);
    }
    const long First = Argc > 3 ? std::atol(Argv[3]) : DefaultFirstSeed;
    TSolveLimits ThinkOn;
    ThinkOn.MaxNodes = Argc > 4 ? std::strtoull(Argv[4], nullptr, 10) : DefaultThinkOnNodes;

    TTally AtDeal{"at the deal", {}, {}}, Greedy50{"after 50 greedy moves", {}, {}},
        Half50{"after 50 half-random moves", {}, {}}, Greedy150{"after 150 greedy moves", {}, {}},
        Half150{"after 150 half-random moves", {}, {}};
    long GreedyWins = 0;
    for (long Seed = First; Seed < First + Deals; ++Seed) {
        AtDeal.Positions.push_back(DealOf(Seed));
        GreedyWins += PlayDeal(Seed, false, Greedy50.Positions, Greedy150.Positions) ? 1 : 0;
        PlayDeal(Seed, true, Half50.Positions, Half150.Positions);
    }
    std::printf("node budget %s, %ld deals from seed %ld\n\n", Thousands(Limits.MaxNodes).c_str(),
                Deals, First);
    std::printf("| positions | count | won | lost | unknown | unknown share | processor time p50 / "
                "p90 / p99 / max | nodes p50 / p90 / p99 / max |\n"
                "|---|---|---|---|---|---|---|---|\n");
    double SpentMs = 0;
    std::uint64_t SpentNodes = 0;
    long Guesses = 0, ThoughtWon = 0, ThoughtLost = 0;
    double ThinkMs = 0;
    for (TTally* T : {&AtDeal, &Greedy50, &Half50, &Greedy150, &Half150}) {
        T->Run(Limits);
        PrintRow(*T);
        for (std::size_t i = 0; i < T->Samples.size(); ++i) {
            if (T->Samples[i].Verdict != TVerdict::Unknown) {
                continue;
            }
            SpentMs += T->Samples[i].CpuMs;
            SpentNodes += T->Samples[i].Nodes;
            // A guess in the game: the hint thinks on for this position behind it.
            ++Guesses;
            const double Start = CpuMsNow();
            const TVerdict V = Solve(T->Positions[i], ThinkOn).Verdict;
            ThinkMs = std::max(ThinkMs, CpuMsNow() - Start);
            ThoughtWon += V == TVerdict::Won ? 1 : 0;
            ThoughtLost += V == TVerdict::Lost ? 1 : 0;
        }
    }
    std::printf(
        "\nnode cost: %.3f us (processor time over nodes, searches that spent the budget)\n",
        SpentNodes > 0 ? 1000.0 * SpentMs / static_cast<double>(SpentNodes) : 0.0);
    std::printf("thinking on after a guess, up to %s nodes: %ld of %ld guesses become proved "
                "(%ld won, %ld lost); longest %.0f ms of processor time\n",
                Thousands(ThinkOn.MaxNodes).c_str(), ThoughtWon + ThoughtLost, Guesses, ThoughtWon,
                ThoughtLost, ThinkMs);
    std::printf("greedy player wins %.1f %% (%ld of %ld)\n",
                100.0 * static_cast<double>(GreedyWins) / static_cast<double>(Deals), GreedyWins,
                Deals);
    return 0;
}
