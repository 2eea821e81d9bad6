// The hint: the next click that follows a winning line, or a simple guess when none is known.
#pragma once

#include "Solver.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace mirkaz {

class TGame;

// The longest a hint's search runs on top of its node budget: a hint still comes quickly on a
// slow machine, as a guess if it must.
inline constexpr std::chrono::milliseconds HintTimeCap{100};
// After a guess the search for that position may go on behind the game, for the next hint, up
// to this long or this many nodes (about two seconds here; see bench/SolverBench.cpp).
inline constexpr std::chrono::seconds HintThinkOnCap{3};
inline constexpr std::uint64_t HintThinkOnNodes = 8'000'000;

struct THint {
    enum class TKind { Proved, Guess, Lost };
    TKind Kind = TKind::Guess;
    int Place = -1; // 0..18 as in Cursor.h; -1 with Lost
};

class THinter {
public:
    // Cheap, for the interface thread: the hint from the kept winning line if it covers the
    // game's position.
    std::optional<THint> FromLine(const TGame& Game) const;
    // As cheap: FromLine, or Lost when the game stands where a search proved the loss.
    std::optional<THint> Kept(const TGame& Game) const;
    // Turns a finished search that started from From into a hint for Game, keeping a winning
    // line or the proved loss. nullopt when Game is no longer at From (the search is stale and
    // must be dropped).
    std::optional<THint> Take(const TGame& Game, const TPosition& From, TSolveResult Result);
    // Forgets the line and the loss.
    void Reset();

private:
    std::vector<TMove> Line;
    // The position before each move of Line.
    std::vector<TPosition> Along;
    std::optional<TPosition> LostAt;
};

// Kept, else Solve synchronously and Take: for tests, the soak and the benchmark.
THint HintNow(THinter& Hinter, const TGame& Game, const TSolveLimits& Limits = {});

// The click that takes Game one step along Move (a pick, a pick cleared, or the move itself),
// checked on a silent copy of the game; -1 when no click does that.
int ClickToward(const TGame& Game, const TMove& Move);

} // namespace mirkaz
