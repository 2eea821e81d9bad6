// Thousands of random clicks over many deals; the table's invariants hold after every one.
#include "FakeWindow.h"
#include "Position.h"
#include "RandomPlayer.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mirkaz::test {
namespace {

// Plays seeded random actions against a game on a fake window and checks the table after each one.
// A run sets this shared clock from its seed before the game exists, so a failing seed can be
// replayed. Both tests pass one tally through successive runs and judge the totals at the end.
std::time_t DealTime = 0;
std::time_t DealClock() {
    // The first reading after seeding is the seed itself; later ones differ, as in 5, 6, 7.
    return DealTime++;
}

struct TTally {
    long Clicks = 0, Wins = 0, Losses = 0, Refusals = 0, OtherMessages = 0;
};

void PlayRandomly(unsigned Seed, long Clicks, TTally& Tally) {
    DealTime = static_cast<std::time_t>(Seed);
    TFakeWindow W;
    TGame G(W, &DealClock);
    TRandomPlayer Player(Seed);
    G.NewDeal();
    for (long i = 0; i < Clicks; ++i) {
        const TAction A = Player.Next(G);
        const auto Before = BaseHeights(G);
        const std::size_t MessagesBefore = W.Messages.size();
        bool Dealt = false;
        switch (A.Kind) {
        case TActionKind::Undo:
            if (W.UndoEnabled) {
                G.mnuUndoClick();
            }
            break;
        case TActionKind::NewGame:
            G.mnuNewGameClick();
            Dealt = true;
            break;
        case TActionKind::Click:
            G.FormMouseUp(A.Button, A.X, A.Y);
            break;
        }
        // Reads only what this action added: with 3 messages before and 5 after, indexes 3 and 4.
        for (std::size_t m = MessagesBefore; m < W.Messages.size(); ++m) {
            const std::string& Text = W.Messages[m];
            // A win counts as a new deal, so the earlier base heights are not compared; a loss
            // leaves the comparison on.
            Dealt = Dealt || Text == Texts::MessageWon;
            Tally.Wins += Text == Texts::MessageWon;
            Tally.Losses += Text == Texts::MessageLost;
            Tally.Refusals += Text == Texts::CentreRefused;
            Tally.OtherMessages += Text != Texts::MessageWon && Text != Texts::MessageLost &&
                                   Text != Texts::CentreRefused;
        }
        const std::string Broken = CheckInvariants(G, Dealt ? nullptr : &Before);
        // A failed assertion leaves only this function, so callers must test HasFatalFailure
        // before starting another seed.
        ASSERT_EQ(Broken, "") << "seed " << Seed << ", action " << i << " at " << A.X << "," << A.Y;
        // An undo skipped because it is disabled counts too.
        ++Tally.Clicks;
    }
}

TEST(RandomPlay, InvariantsHoldAfterEveryClick) {
    TTally Tally;
    for (unsigned Seed = 1; Seed <= 100; ++Seed) {
        PlayRandomly(Seed, 1000, Tally);
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_EQ(Tally.OtherMessages, 0) << "the shoe never complains in play";
    EXPECT_GT(Tally.Losses, 0) << "random play reaches verdicts";
    EXPECT_GT(Tally.Refusals, 0);
}

// The long run, for the soak label: MIRKAZ_SOAK_CLICKS clicks in all (a million by default).
TEST(RandomPlay, DISABLED_Soak) {
    const char* Env = std::getenv("MIRKAZ_SOAK_CLICKS");
    const long Total = Env != nullptr ? std::atol(Env) : 1'000'000;
    TTally Tally;
    for (unsigned Seed = 1000; Tally.Clicks < Total; ++Seed) {
        // The last run is cut to fit: a total of 5000 gives 2000, 2000 and 1000.
        PlayRandomly(Seed, std::min(2000L, Total - Tally.Clicks), Tally);
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_EQ(Tally.OtherMessages, 0);
    std::printf("%ld clicks: %ld wins, %ld losses\n", Tally.Clicks, Tally.Wins, Tally.Losses);
}

} // namespace
} // namespace mirkaz::test
