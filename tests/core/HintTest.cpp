// Hints: the next click along a winning line from whatever is picked, guesses, and games played
// by hints alone to the win or the loss.
#include "Hint.h"
#include "FakeWindow.h"
#include "LinePlayer.h"
#include "Position.h"
#include "Random.h"
#include "RandomPlayer.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>

namespace mirkaz::test {
namespace {

using Names = std::vector<std::string>;

// A dealt game clicked through its places, the table's invariants checked after every click.
class THinted {
public:
    TFakeWindow W;
    TGame G{W, &SeedClock};
    THinter Hinter;

    explicit THinted(std::time_t Seed) { DealSeed(G, Seed); }

    bool Ended() const { return Won() || Lost(); }
    bool Won() const { return Count(Texts::MessageWon) > 0; }
    bool Lost() const { return Count(Texts::MessageLost) > 0; }
    std::ptrdiff_t Count(std::string_view Text) const {
        return std::count(W.Messages.begin(), W.Messages.end(), Text);
    }

    // Clicks a place; false when the table broke (a card left the base, a pile has a gap ...).
    ::testing::AssertionResult Click(int Place) {
        const auto Heights = BaseHeights(G);
        ClickPlace(G, Place);
        const std::string Broken = CheckInvariants(G, Won() ? nullptr : &Heights);
        if (!Broken.empty()) {
            return ::testing::AssertionFailure() << Broken << " after a click on " << Place;
        }
        return ::testing::AssertionSuccess();
    }
    // Follows proved hints until the win box; false when a hint is not proved or the clicks run
    // out.
    ::testing::AssertionResult FollowToTheWin(const TSolveLimits& Limits = {}) {
        for (int i = 0; i < 3000 && !Won(); ++i) {
            const THint H = HintNow(Hinter, G, Limits);
            if (H.Kind != THint::TKind::Proved || H.Place < 0) {
                return ::testing::AssertionFailure() << "hint " << i << " is not proved";
            }
            if (auto R = Click(H.Place); !R) {
                return R;
            }
        }
        if (!Won() || W.Messages.size() != 1) {
            return ::testing::AssertionFailure() << "no win box, or another box as well";
        }
        return ::testing::AssertionSuccess();
    }
    // Follows hints while they ask for something other than the shoe.
    void FollowUntilTheShoe() {
        for (int i = 0; i < 500; ++i) {
            const THint H = HintNow(Hinter, G);
            if (H.Place == ShoePlace || H.Place < 0 || Won()) {
                return;
            }
            ClickPlace(G, H.Place);
        }
    }
};

int CardInReserve(const TGame& G) {
    for (int r = 0; r < ReservePlaces; ++r) {
        if (G.TopImage(AreaReserve, r) != PicEmpty) {
            return r;
        }
    }
    return 0;
}

// The first deals the default budget proves winnable.
std::vector<std::time_t> WinnableSeeds(int Count) {
    std::vector<std::time_t> Seeds;
    for (std::time_t Seed = 1; static_cast<int>(Seeds.size()) < Count; ++Seed) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, Seed);
        if (Solve(PositionOf(G)).Verdict == TVerdict::Won) {
            Seeds.push_back(Seed);
        }
    }
    return Seeds;
}

// Whatever is picked when the player asks, the hints lead on to the win. Each stale pick is made
// where the line turns a card next, so the position stays on the line.
TEST(Hint, FollowingHintsWinsWhateverIsPicked) {
    struct Case {
        const char* What;
        std::function<void(THinted&)> Pick;
    };
    const std::vector<Case> Cases{
        {"nothing", [](THinted&) {}},
        {"a store pick left behind by a turn",
         [](THinted& T) {
             ClickPlace(T.G, StorePlace);
             ClickPlace(T.G, ShoePlace);
         }},
        {"a reserve card", [](THinted& T) { ClickPlace(T.G, BasePiles + CardInReserve(T.G)); }},
        {"the placeholder of an empty reserve place",
         [](THinted& T) {
             const int Free = ReservePlaceOf(T.G, PicEmpty);
             ClickPlace(T.G, BasePiles + (Free >= 0 ? Free : 0));
         }},
    };
    const auto Seeds = WinnableSeeds(3);
    for (const Case& C : Cases) {
        for (std::time_t Seed : Seeds) {
            THinted T(Seed);
            for (int Round = 0; Round < 4 && !T.Won(); ++Round) {
                for (int k = 0; k < 30 && !T.Won(); ++k) {
                    ASSERT_TRUE(T.Click(HintNow(T.Hinter, T.G).Place));
                }
                T.FollowUntilTheShoe();
                C.Pick(T);
            }
            EXPECT_TRUE(T.FollowToTheWin()) << C.What << ", seed " << Seed;
        }
    }
}

TEST(Hint, KeptLineNeedsNoSearch) {
    TSolveLimits NoNodes;
    NoNodes.MaxNodes = 0;
    for (std::time_t Seed : WinnableSeeds(2)) {
        THinted T(Seed);
        EXPECT_FALSE(T.Hinter.FromLine(T.G).has_value()) << "no line yet";
        const THint First = HintNow(T.Hinter, T.G);
        EXPECT_EQ(First.Kind, THint::TKind::Proved);
        const auto Again = T.Hinter.FromLine(T.G);
        ASSERT_TRUE(Again.has_value());
        EXPECT_EQ(Again->Place, First.Place);
        EXPECT_TRUE(T.FollowToTheWin(NoNodes)) << "seed " << Seed;
    }
}

TEST(Hint, StaleSearchesAndPositionsOffTheLine) {
    const std::time_t Seed = WinnableSeeds(1).front();
    THinted T(Seed);
    const mirkaz::TPosition From = PositionOf(T.G);
    const TSolveResult R = Solve(From);
    ASSERT_EQ(R.Verdict, TVerdict::Won);

    // A search that started before a click is dropped, and forgets nothing it had.
    THinted Moved(Seed);
    ClickPlace(Moved.G, ShoePlace);
    EXPECT_FALSE(Moved.Hinter.Take(Moved.G, From, R).has_value());

    // A move the line does not make, to a position the line never passes through.
    ASSERT_TRUE(T.Hinter.Take(T.G, From, R).has_value());
    std::vector<mirkaz::TPosition> Along{From};
    for (const TMove& M : R.Line) {
        Along.push_back(Play(Along.back(), M));
    }
    for (const TMove& M : LegalMoves(From)) {
        const mirkaz::TPosition Off = Play(From, M);
        if (std::find(Along.begin(), Along.end(), Off) == Along.end()) {
            PlayMove(T.G, M);
            break;
        }
    }
    ASSERT_TRUE(std::find(Along.begin(), Along.end(), PositionOf(T.G)) == Along.end());
    EXPECT_FALSE(T.Hinter.FromLine(T.G).has_value());
    T.Hinter.Reset();
    ClickPlace(T.G, ShoePlace);
    EXPECT_FALSE(T.Hinter.FromLine(T.G).has_value());
}

TEST(Hint, LostPositionsGiveNoPlace) {
    const std::vector<std::function<void(TPosition&)>> Builds{
        // Nothing can move at all.
        [](TPosition& P) {
            int r = 0;
            for (const char* Name : {"5c", "5c", "6c", "6c", "5d", "5d", "6d", "6d"}) {
                P.Reserve(r++, Name);
            }
            P.Store({"9d"});
        },
        // The three can only be parked, and then the two fits nowhere with the reserve full.
        [](TPosition& P) {
            int r = 0;
            for (const char* Name : {"5s", "5s", "6s", "6s", "5d", "5d", "6d"}) {
                P.Reserve(r++, Name);
            }
            P.Store({"2c", "3c"});
        },
    };
    for (const auto& Build : Builds) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        TPosition P(G);
        P.OpeningBase().Passes(0, true);
        Build(P);
        THinter H;
        const THint Hint = HintNow(H, G);
        EXPECT_EQ(Hint.Kind, THint::TKind::Lost);
        EXPECT_EQ(Hint.Place, -1);
        EXPECT_EQ(Solve(PositionOf(G)).Verdict, TVerdict::Lost);
    }
}

// A proved loss is kept for its position: asked again there, the hint needs no search; a move
// away forgets it.
TEST(Hint, ProvedLossIsKeptForItsPosition) {
    TFakeWindow W;
    TGame G(W, &SeedClock);
    TPosition P(G);
    P.OpeningBase().Passes(0, true).Store({"2c", "3c"});
    int r = 0;
    for (const char* Name : {"5s", "5s", "6s", "6s", "5d", "5d"}) {
        P.Reserve(r++, Name);
    }
    TSolveLimits NoNodes;
    NoNodes.MaxNodes = 0;
    THinter H;
    ASSERT_EQ(HintNow(H, G, NoNodes).Kind, THint::TKind::Guess);
    EXPECT_EQ(HintNow(H, G).Kind, THint::TKind::Lost);
    EXPECT_EQ(HintNow(H, G, NoNodes).Kind, THint::TKind::Lost);
    ClickPlace(G, StorePlace);
    ClickPlace(G, BasePiles + 7); // the three parked: still lost, but not proved so here
    ASSERT_EQ(G.TopImage(AreaReserve, 7), FaceImage(0, 2));
    EXPECT_EQ(HintNow(H, G, NoNodes).Kind, THint::TKind::Guess);
}

// With no budget the hint is a guess, and the guessed click is one the game takes: it picks the
// card to play, or plays one of the moves the position allows.
TEST(Hint, GuessIsALegalClick) {
    TSolveLimits Tiny;
    Tiny.MaxNodes = 1;
    int Moved = 0, Picked = 0;
    for (std::time_t Seed = 1; Seed <= 20; ++Seed) {
        THinted T(Seed);
        for (int i = 0; i < 60 && !T.Ended(); ++i) {
            const THint H = HintNow(T.Hinter, T.G, Tiny);
            ASSERT_EQ(H.Kind, THint::TKind::Guess);
            ASSERT_GE(H.Place, 0);
            const mirkaz::TPosition Before = PositionOf(T.G);
            const std::vector<TMove> Legal = LegalMoves(Before);
            const int SelSuit = T.G.SelSuit, SelRank = T.G.SelRank;
            ASSERT_TRUE(T.Click(H.Place));
            const mirkaz::TPosition After = PositionOf(T.G);
            if (After == Before) {
                ++Picked;
                EXPECT_TRUE(T.G.SelSuit != SelSuit || T.G.SelRank != SelRank ||
                            T.G.SrcArea == AreaStore)
                    << "a guess that neither moves nor picks";
            } else {
                ++Moved;
                EXPECT_TRUE(std::any_of(Legal.begin(), Legal.end(),
                                        [&](const TMove& M) { return Play(Before, M) == After; }));
            }
            EXPECT_EQ(T.Count(Texts::CentreRefused), 0);
        }
    }
    EXPECT_GT(Moved, 100);
    EXPECT_GT(Picked, 20);
}

// Asking for a hint leaves the game exactly as it was, the C library's generator included.
TEST(Hint, AskingChangesNothing) {
    const std::vector<std::function<void(THinted&)>> Setups{
        [](THinted&) {},
        [](THinted& T) { ClickPlace(T.G, StorePlace); },
        [](THinted& T) { ClickPlace(T.G, BasePiles + 3); },
        [](THinted& T) {
            for (int i = 0; i < 25; ++i) {
                ClickPlace(T.G, HintNow(T.Hinter, T.G).Place);
            }
        },
    };
    TSolveLimits Tiny;
    Tiny.MaxNodes = 1;
    const std::time_t Seed = WinnableSeeds(1).front();
    auto Same = [](const TCard& A, const TCard& B) {
        return A.Suit == B.Suit && A.Rank == B.Rank && A.Present == B.Present;
    };
    auto StateOf = [](const TGame& G) {
        return std::array<int, 10>{G.RedealsLeft, G.DeckOut, G.SelSuit, G.SelRank, G.SrcArea,
                                   G.SrcPile,     G.DstSuit, G.DstRank, G.HitArea, G.HitPile};
    };
    for (const auto& Setup : Setups) {
        for (const TSolveLimits& Limits : {TSolveLimits{}, Tiny}) {
            THinted T(Seed);
            Setup(T);
            const TGame Before(T.G, T.W);
            const auto State = StateOf(T.G);
            const std::size_t Calls = T.W.Calls.size();
            SeedRandom(42);
            T.Hinter.Reset();
            HintNow(T.Hinter, T.G, Limits);
            const int AfterHint = NextRandom();
            SeedRandom(42);
            EXPECT_EQ(AfterHint, NextRandom());
            for (int a = 0; a < AreaCount; ++a) {
                for (int p = 0; p < BasePiles; ++p) {
                    for (std::size_t s = 0; s < TDeck::Size; ++s) {
                        EXPECT_TRUE(Same(
                            T.G.Table[static_cast<std::size_t>(a)][static_cast<std::size_t>(p)][s],
                            Before.Table[static_cast<std::size_t>(a)][static_cast<std::size_t>(p)]
                                        [s]));
                    }
                }
            }
            for (int s = 0; s < TDeck::Size; ++s) {
                EXPECT_TRUE(Same(T.G.Deck.Peek(s), Before.Deck.Peek(s)));
            }
            EXPECT_EQ(StateOf(T.G), State);
            EXPECT_EQ(T.W.Calls.size(), Calls) << "the hint spoke to the window";
        }
    }
}

// Whole games by hints: winnable deals to the win box, and, with a random action every so often,
// positions proved lost played on by guesses to the loss box. MIRKAZ_SOAK_GAMES games in all.
TEST(HintSoak, DISABLED_GamesToTheirEnd) {
    const char* Env = std::getenv("MIRKAZ_SOAK_GAMES");
    const long Games = Env != nullptr ? std::atol(Env) : 40;
    // A smaller budget than the game's: a position left unknown is searched again at every click.
    TSolveLimits Limits;
    Limits.MaxNodes = 25'000;
    long Wins = 0, Losses = 0, Silent = 0, Clicks = 0;
    for (long Game = 0; Game < Games; ++Game) {
        const auto Seed = static_cast<std::time_t>(5000 + Game);
        THinted T(Seed);
        TRandomPlayer Mistakes(static_cast<unsigned>(Seed));
        const int Every = Game % 2 == 0 ? 0 : 6;
        bool ProvedLost = false;
        for (int i = 0; i < 4000 && !T.Ended(); ++i, ++Clicks) {
            if (Every > 0 && i < 400 && i % Every == Every - 1 && !ProvedLost) {
                const TAction A = Mistakes.Next(T.G);
                const auto Heights = BaseHeights(T.G);
                if (A.Kind == TActionKind::Click) {
                    T.G.FormMouseUp(A.Button, A.X, A.Y);
                } else if (A.Kind == TActionKind::Undo && T.W.UndoEnabled) {
                    T.G.mnuUndoClick();
                }
                ASSERT_EQ(CheckInvariants(T.G, T.Won() ? nullptr : &Heights), "") << Seed;
                continue;
            }
            const THint H =
                ProvedLost ? THint{THint::TKind::Lost, -1} : HintNow(T.Hinter, T.G, Limits);
            ProvedLost = H.Kind == THint::TKind::Lost;
            if (ProvedLost) {
                // Play on by a greedy player's moves until the game gives its verdict.
                const mirkaz::TPosition P = PositionOf(T.G);
                if (LegalMoves(P).empty()) {
                    // The game says nothing while reserve cards remain with an empty store.
                    ASSERT_TRUE(P.StoreSize == 0 && P.Reserve[0] != NoCard) << Seed;
                    ++Silent;
                    break;
                }
                const int Place = ClickToward(T.G, GreedyMove(P));
                ASSERT_GE(Place, 0) << Seed;
                ASSERT_TRUE(T.Click(Place)) << Seed;
                continue;
            }
            ASSERT_GE(H.Place, 0) << Seed;
            const auto Refusals = T.Count(Texts::CentreRefused);
            ASSERT_TRUE(T.Click(H.Place)) << Seed;
            ASSERT_EQ(T.Count(Texts::CentreRefused), Refusals) << Seed << ": a hint hit the centre";
        }
        Wins += T.Won();
        Losses += T.Lost();
        if (Every == 0 && Solve(PositionOf(THinted(Seed).G), Limits).Verdict == TVerdict::Won) {
            EXPECT_TRUE(T.Won()) << "a deal proved winnable, followed by hints, not won: " << Seed;
        }
    }
    std::printf("%ld games, %ld clicks: %ld wins, %ld losses, %ld stuck without a box\n", Games,
                Clicks, Wins, Losses, Silent);
    EXPECT_GT(Wins, 0);
}

} // namespace
} // namespace mirkaz::test
