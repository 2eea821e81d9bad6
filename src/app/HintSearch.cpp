// The hint's search on a thread of its own, its answer brought back to the interface thread.
#include "HintSearch.h"

#include "Game.h"

#include <utility>

using namespace mirkaz;

THintSearch::THintSearch(const TGame& ForGame, TShow OnHint)
    : Game(ForGame), Show(std::move(OnHint)) {}

THintSearch::~THintSearch() {
    // Joined before QObject's destructor runs, which drops an answer still queued for us.
    Stop();
}

bool THintSearch::Busy() const {
    return Run != nullptr && !Run->Answered;
}

void THintSearch::Ask(const TSolveLimits& Limits, const TSolveLimits& ThinkOnLimits) {
    ThinkOn = ThinkOnLimits;
    if (const auto Hint = Hinter.Kept(Game)) {
        Show(*Hint);
        return;
    }
    if (Busy() && Run->Generation == Generation) {
        if (Run->ThinkingOn) {
            const TPosition At = PositionOf(Game);
            Show(*Hinter.Take(Game, At, {}));
        }
        return;
    }
    Start(Limits, false);
}

void THintSearch::Start(const TSolveLimits& Limits, bool ThinkingOn) {
    Stop();
    Run = std::make_unique<TRun>();
    Run->Serial = ++Serials;
    Run->Generation = Generation;
    Run->ThinkingOn = ThinkingOn;
    TSolveLimits Bounded = Limits;
    Bounded.Cancel = &Run->Cancel;
    Run->Worker = std::thread(
        [this, Bounded, From = PositionOf(Game), Serial = Run->Serial, ForGeneration = Generation] {
            TSolveResult Result = Solver(From, Bounded);
            QMetaObject::invokeMethod(
                this,
                [this, Serial, ForGeneration, From, Result = std::move(Result)]() mutable {
                    Finish(Serial, ForGeneration, From, std::move(Result));
                },
                Qt::QueuedConnection);
        });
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

void THintSearch::Finish(std::uint64_t Serial, std::uint64_t ForGeneration, const TPosition& From,
                         TSolveResult Result) {
    const bool Current = Run != nullptr && Run->Serial == Serial;
    if (Current) {
        Run->Answered = true;
    }
    if (ForGeneration != Generation) {
        return;
    }
    const bool Guessed = Result.Verdict == TVerdict::Unknown;
    const auto Hint = Hinter.Take(Game, From, std::move(Result));
    if (!Hint || (Current && Run->ThinkingOn)) {
        return;
    }
    Show(*Hint);
    if (Guessed && Current) {
        Start(ThinkOn, true);
    }
}
