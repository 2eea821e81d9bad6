// The hint's search on a thread of its own, its answer brought back to the interface thread.
#include "HintSearch.h"

#include "Game.h"

#include <QCoreApplication>

#include <exception>
#include <utility>

using namespace mirkaz;

namespace {

const QEvent::Type SearchDone = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

THintSearch::THintSearch(const TGame& ForGame, TShow OnHint, TFailed OnFailure)
    : Game(ForGame), Show(std::move(OnHint)), Failed(std::move(OnFailure)) {}

THintSearch::~THintSearch() {
    // Joined before QObject's destructor runs, which drops a message still queued for us.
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
        // This position's search is on. If it has ended and its message is late, or could not be
        // sent, its answer is taken now.
        if (Run->Done.load(std::memory_order_acquire)) {
            Answer();
        }
        return;
    }
    Stop();
    Run.reset();
    try {
        auto Next = std::make_unique<TRun>();
        Next->Generation = Generation;
        Next->From = PositionOf(Game);
        Next->Message = std::make_unique<QEvent>(SearchDone);
        TSolveLimits Bounded = Limits;
        Bounded.Cancel = &Next->Cancel;
        TRun& For = *Next;
        Next->Worker = std::thread([this, &For, Bounded] { Search(For, Bounded); });
        Run = std::move(Next);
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

// On the search's thread. Nothing may leave it: an exception escaping a thread ends the program.
void THintSearch::Search(TRun& For, TSolveLimits Limits) {
    try {
        For.Result = Solver(For.From, Limits);
    } catch (...) {
        For.Result.reset(); // out of memory: told as a failed search
    }
    For.Done.store(true, std::memory_order_release);
    try {
        QCoreApplication::postEvent(this, For.Message.release());
    } catch (...) {
        // The toolkit found no memory to queue it: the next H finds the answer waiting.
    }
}

bool THintSearch::event(QEvent* Event) {
    if (Event->type() == SearchDone) {
        Finish();
        return true;
    }
    return QObject::event(Event);
}

void THintSearch::Finish() {
    // The message may come from a search that has since been replaced: whichever search is the
    // last one is answered, once, when it is done.
    if (Busy() && Run->Done.load(std::memory_order_acquire)) {
        Answer();
    }
}

void THintSearch::Answer() {
    TRun& Done = *Run;
    Done.Answered = true;
    if (Done.Generation != Generation) {
        return;
    }
    if (!Done.Result) {
        Failed();
        return;
    }
    if (const auto Hint = Hinter.Take(Game, Done.From, std::move(*Done.Result))) {
        Show(*Hint);
    }
}
