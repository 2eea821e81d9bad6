// The hint's search on a thread of its own, its answer brought back to the interface thread.
#include "HintSearch.h"

#include "Game.h"

#include <exception>
#include <utility>

using namespace mirkaz;

namespace {

// How often the interface thread looks for a finished search while one is out.
constexpr std::chrono::milliseconds PollEvery{5};

} // namespace

THintSearch::THintSearch(const TGame& ForGame, TShow OnHint, TFailed OnFailure)
    : Game(ForGame), Show(std::move(OnHint)), Failed(std::move(OnFailure)) {
    Poll.setInterval(PollEvery);
    connect(&Poll, &QTimer::timeout, this, &THintSearch::Finish);
}

THintSearch::~THintSearch() {
    Stop();
}

bool THintSearch::Busy() const {
    return Run != nullptr && !Run->Answered;
}

void THintSearch::Ask(const TSolveLimits& Limits) {
    if (const auto Hint = Hinter.FromLine(Game)) {
        Show(*Hint);
        return;
    }
    if (Busy() && Run->Generation == Generation) {
        return; // this position's search is on
    }
    Stop();
    Run.reset();
    try {
        auto Next = std::make_unique<TRun>();
        Next->Generation = Generation;
        Next->From = PositionOf(Game);
        TSolveLimits Bounded = Limits;
        Bounded.Cancel = &Next->Cancel;
        TRun& For = *Next;
        Next->Worker = std::thread([&For, Bounded] { Search(For, Bounded); });
        Run = std::move(Next);
        Poll.start();
    } catch (const std::exception&) {
        // No memory for the run, or the system would not start a thread: nothing is left
        // running, and the next H tries again.
        Failed();
    }
}

void THintSearch::Forget() {
    ++Generation;
    if (Run != nullptr) {
        Run->Cancel = true;
    }
}

void THintSearch::Stop() {
    if (Run != nullptr && Run->Worker.joinable()) {
        Run->Cancel = true;
        Run->Worker.join();
    }
}

// On the search's thread, which touches nothing but its run: nothing of the toolkit, and no
// exception leaves it (one escaping a thread would end the program).
void THintSearch::Search(TRun& For, TSolveLimits Limits) {
    try {
        For.Result = Solver(For.From, Limits);
    } catch (...) {
        For.Result.reset(); // out of memory: told as a failed search
    }
    For.Done.store(true, std::memory_order_release);
}

void THintSearch::Finish() {
    if (!Busy()) {
        Poll.stop();
        return;
    }
    if (!Run->Done.load(std::memory_order_acquire)) {
        return;
    }
    Poll.stop();
    TRun& Done = *Run;
    Done.Answered = true;
    if (Done.Generation != Generation) {
        return; // the game has moved on
    }
    if (!Done.Result) {
        Failed();
        return;
    }
    if (const auto Hint = Hinter.Take(Game, Done.From, std::move(*Done.Result))) {
        Show(*Hint);
    }
}
