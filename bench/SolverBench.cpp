// The solver's figures: verdicts, nodes and time at the deal and along played games, and how
// often a greedy player wins. Usage: solver_bench [seeds] [node budget].
#include "FakeWindow.h"
#include "LinePlayer.h"
#include "Solver.h"
#include "Texts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace mirkaz;
using namespace mirkaz::test;

struct TSample {
    TVerdict Verdict;
    std::uint64_t Nodes;
    double Ms;
};

struct TTally {
    std::vector<TSample> Samples;

    void Add(const TPosition& P, const TSolveLimits& Limits) {
        const auto Start = std::chrono::steady_clock::now();
        const TSolveResult R = Solve(P, Limits);
        const std::chrono::duration<double, std::milli> Took =
            std::chrono::steady_clock::now() - Start;
        Samples.push_back({R.Verdict, R.Nodes, Took.count()});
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

void PrintRow(const char* What, const TTally& T) {
    std::vector<double> Ms;
    std::vector<std::uint64_t> Nodes;
    for (const TSample& S : T.Samples) {
        Ms.push_back(S.Ms);
        Nodes.push_back(S.Nodes);
    }
    const auto N = static_cast<double>(T.Samples.size());
    const long Proved = T.Count(TVerdict::Won) + T.Count(TVerdict::Lost);
    std::printf("| %s | %zu | %ld | %ld | %ld | %.1f %% | %.3f / %.3f / %.3f / %.1f ms | "
                "%llu / %llu / %llu / %llu |\n",
                What, T.Samples.size(), T.Count(TVerdict::Won), T.Count(TVerdict::Lost),
                T.Count(TVerdict::Unknown), 100.0 * static_cast<double>(Proved) / N,
                Quantile(Ms, 0.5), Quantile(Ms, 0.9), Quantile(Ms, 0.99), Quantile(Ms, 1.0),
                static_cast<unsigned long long>(Quantile(Nodes, 0.5)),
                static_cast<unsigned long long>(Quantile(Nodes, 0.9)),
                static_cast<unsigned long long>(Quantile(Nodes, 0.99)),
                static_cast<unsigned long long>(Quantile(Nodes, 1.0)));
}

bool Won(const TFakeWindow& W) {
    return std::find(W.Messages.begin(), W.Messages.end(), Texts::MessageWon) != W.Messages.end();
}

// Plays a deal to its end by moves: the greedy player's, or the solver's line with a random legal
// move every MistakeEvery moves (0: never). Every SampleEvery-th position goes to the tally.
bool PlayDeal(std::time_t Seed, bool Greedy, int MistakeEvery, int SampleEvery,
              const TSolveLimits& Limits, TTally& Along) {
    TFakeWindow W;
    TGame G(W, &SeedClock);
    DealSeed(G, Seed);
    std::mt19937 Rng(static_cast<unsigned>(Seed));
    std::vector<TMove> Line;
    std::size_t Next = 0;
    for (int Move = 0; Move < 2000 && !Won(W); ++Move) {
        const TPosition P = PositionOf(G);
        const std::vector<TMove> Moves = LegalMoves(P);
        if (Moves.empty()) {
            break;
        }
        if (SampleEvery > 0 && Move % SampleEvery == SampleEvery - 1) {
            Along.Add(P, Limits);
        }
        TMove M;
        if (Greedy) {
            M = GreedyMove(P);
        } else if (MistakeEvery > 0 && Move % MistakeEvery == MistakeEvery - 1) {
            M = Moves[std::uniform_int_distribution<std::size_t>(0, Moves.size() - 1)(Rng)];
            Line.clear();
            Next = 0;
        } else {
            if (Next >= Line.size()) {
                TSolveResult R = Solve(P, Limits);
                Line = R.Verdict == TVerdict::Won ? std::move(R.Line) : std::vector{GreedyMove(P)};
                Next = 0;
            }
            M = Line[Next++];
        }
        PlayMove(G, M);
    }
    return Won(W);
}

} // namespace

int main(int Argc, char** Argv) {
    const int Seeds = Argc > 1 ? std::atoi(Argv[1]) : 2000;
    TSolveLimits Limits;
    if (Argc > 2) {
        Limits.MaxNodes = std::strtoull(Argv[2], nullptr, 10);
    }
    TTally AtDeal, AlongGreedy, AlongMistakes;
    int GreedyWins = 0;
    for (int s = 1; s <= Seeds; ++s) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, s);
        AtDeal.Add(PositionOf(G), Limits);
        GreedyWins += PlayDeal(s, true, 0, 10, Limits, AlongGreedy) ? 1 : 0;
        if (s % 4 == 0) {
            PlayDeal(s, false, 15, 10, Limits, AlongMistakes);
        }
    }
    std::printf("node budget %llu, %d seeds\n\n", static_cast<unsigned long long>(Limits.MaxNodes),
                Seeds);
    std::printf("| positions | count | won | lost | unknown | proved | time p50 / p90 / p99 / max "
                "| nodes p50 / p90 / p99 / max |\n|---|---|---|---|---|---|---|---|\n");
    PrintRow("at the deal", AtDeal);
    PrintRow("along greedy games, every 10th move", AlongGreedy);
    PrintRow("along games with a random move every 15", AlongMistakes);
    std::printf("\nwinnable with perfect play: %.1f %% proved (%ld of %d); greedy player wins "
                "%.1f %% (%d)\n",
                100.0 * static_cast<double>(AtDeal.Count(TVerdict::Won)) / Seeds,
                AtDeal.Count(TVerdict::Won), Seeds, 100.0 * GreedyWins / Seeds, GreedyWins);
    return 0;
}
