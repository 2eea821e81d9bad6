// The hint key's search, run off the interface thread so that no key ever waits for it.
#pragma once

#include "Hint.h"
#include "Solver.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace mirkaz {
class TGame;
}

class THintSearch final : public QObject {
public:
    using TShow = std::function<void(const mirkaz::THint&)>;
    using TFailed = std::function<void()>;

    // Show receives every hint; Failed hears of a search that could not start or could not
    // finish (no thread, no memory). Both are called on the interface thread.
    THintSearch(const mirkaz::TGame& Game, TShow Show, TFailed Failed);
    // Stops a running search and waits for its thread.
    ~THintSearch() override;

    // A hint for the game as it stands: at once from a kept winning line or proved loss,
    // otherwise from a search started now (none if one for this position is still running) and
    // shown when it ends. A search that has to guess goes on behind the game within ThinkOn,
    // showing nothing: what it finds is kept for the next Ask, and an Ask while it runs gets a
    // guess again at once.
    void Ask(const mirkaz::TSolveLimits& Limits, const mirkaz::TSolveLimits& ThinkOn);
    // The game has changed or may have: a running search stops, and its answer is dropped.
    void Forget();
    // A search has been started whose answer has not been taken yet.
    bool Busy() const;

    // The search itself; a test puts one here that it can hold back.
    static inline mirkaz::TSolveResult (*Solver)(const mirkaz::TPosition&,
                                                 const mirkaz::TSolveLimits&) = &mirkaz::Solve;

private:
    // One search and its thread.
    struct TRun {
        std::uint64_t Generation = 0;
        mirkaz::TPosition From;
        std::atomic<bool> Cancel{false};
        // Written by the search's thread before it sets Done; empty when the search failed.
        std::optional<mirkaz::TSolveResult> Result;
        // Set with release once Result is final, read with acquire: the hand-over of Result.
        std::atomic<bool> Done{false};
        bool Answered = false; // read and written on the interface thread only
        bool ThinkingOn = false;
        std::thread Worker;
    };

    const mirkaz::TGame& Game;
    TShow Show;
    TFailed Failed;
    mirkaz::THinter Hinter;
    // Counts the changes of the game; an answer found for an older count is stale.
    std::uint64_t Generation = 0;
    std::unique_ptr<TRun> Run; // the last search started
    // Runs while a search is out, to take its answer once Done. The thread sends no message of
    // its own: all it shares with the interface thread are Done and what Done hands over.
    QTimer Poll;
    mirkaz::TSolveLimits ThinkOn;

    // Starts a search of the game as it stands; false when no thread or memory could be had.
    bool Start(const mirkaz::TSolveLimits& Limits, bool ThinkingOn);
    void Stop();
    static void Search(TRun& For, mirkaz::TSolveLimits Limits);
    // Takes a finished search's answer, if it is still wanted.
    void Finish();
};
