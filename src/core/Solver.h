// A search for a winning line from any position of a game, with full knowledge of the shoe.
#pragma once

#include "Cardunit.h"
#include "Layout.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mirkaz {

class TGame;

// A card as one number, FaceImage's suit * 13 + rank; NoCard marks an empty reserve place.
inline constexpr std::uint8_t NoCard = 0xFF;

// A position as the solver sees it: a plain value, cheap to copy, safe to hand to another thread.
// Unused entries stay zero so that two equal positions compare equal member by member.
struct TPosition {
    // The shoe's 104 slots: which card each one is (fixed for the whole game) and which are in.
    std::array<std::uint8_t, TDeck::Size> ShoeCards{};
    std::array<std::uint64_t, 2> ShoeIn{};
    // The store from the bottom up.
    std::array<std::uint8_t, TDeck::Size> Store{};
    int StoreSize = 0;
    // The reserve as a sorted multiset, the free places (NoCard) last: places are interchangeable.
    std::array<std::uint8_t, ReservePlaces> Reserve{};
    // Each base pile's top card as the game reads it, and its height.
    std::array<std::uint8_t, BasePiles> BaseTop{};
    std::array<std::uint8_t, BasePiles> BaseHeight{};
    int RedealsLeft = 0;
    bool DeckOut = false;

    friend bool operator==(const TPosition&, const TPosition&) = default;
};

// Reads only; what is picked is not part of a position.
TPosition PositionOf(const TGame& Game);

// One step of a line. A shoe click turns a card, redeals, or ends a pass, as the game's shoe does.
enum class TMoveKind : std::uint8_t { Shoe, StoreToBase, StoreToReserve, ReserveToBase };

struct TMove {
    TMoveKind Kind = TMoveKind::Shoe;
    int Pile = -1;              // the base pile for the two moves onto the base
    std::uint8_t Card = NoCard; // the card moved; NoCard for a shoe click

    friend bool operator==(const TMove&, const TMove&) = default;
};

// The moves the game allows from a position, repeats of one card from the reserve counted once.
// A shoe click that would change nothing (shoe spent, no pass left) is not a move.
std::vector<TMove> LegalMoves(const TPosition& From);
// The position after a legal move.
TPosition Play(const TPosition& From, const TMove& Move);
// Every card is on the base.
bool IsWon(const TPosition& Position);
// The last pass made easier, every card left in the shoe face up and free to play at any time:
// true when even that cannot be won (and so neither can the position), false when it can. None
// before the last pass, for a position that does not hold every card twice, or when Budget
// positions did not settle it.
std::optional<bool> LostEvenFaceUp(const TPosition& Position, std::uint64_t Budget);

enum class TVerdict { Won, Lost, Unknown };

// Pruning rules, promises and loss proofs the search may use, each one proved not to turn a win
// into a loss; tests switch them on one at a time to check each against a plain model of the game.
enum TSolveRule : unsigned {
    // A card that fits a base pile whose twin pile of the same suit is level with it or ahead is
    // played at once, with no other move tried from that position.
    RuleSafeBaseMove = 1U << 0,
    // So is any card that fits a base pile from the reserve.
    RuleSafeReserveMove = 1U << 1,
    // In the last pass, a position that is lost even with the rest of the shoe face up and free
    // to play in any order is lost.
    RuleLastPassRelaxation = 1U << 2,
    // So is one that is lost even with every card turned from now on laid aside in a pool, free
    // to play in any order, but keeping the store shut until the pool is empty.
    RuleLastPassPool = 1U << 5,
    // Waiting for the twin: when the store's card fits only the pile that is ahead of the other
    // of its suit and is not played there now, that copy never goes there while it stays out of
    // the shoe; the pile waits for the twin.
    RuleWaitForTwin = 1U << 3,
    // Digging to need: the last card parked before a turn must go to the base before the store
    // is worked back down to where it lay; a dig that goes deeper than a card it uses is left out.
    RuleDigToNeed = 1U << 4,
};
inline constexpr unsigned AllSolveRules = RuleSafeBaseMove | RuleSafeReserveMove |
                                          RuleLastPassRelaxation | RuleLastPassPool |
                                          RuleWaitForTwin | RuleDigToNeed;

// Chosen so that a hint answers within 100 ms at the 99th percentile (see bench/SolverBench.cpp).
inline constexpr std::uint64_t DefaultNodeBudget = 100'000;
// What the search learns about positions outgrows its budget only for long searches; past this
// it learns nothing new but goes on.
inline constexpr std::size_t DefaultSolveMemory = std::size_t{64} << 20;

struct TSolveLimits {
    std::uint64_t MaxNodes = DefaultNodeBudget;
    std::chrono::steady_clock::duration MaxTime{}; // zero: no time cap
    const std::atomic<bool>* Cancel = nullptr;     // when set to true: stop soon, Unknown
    unsigned Rules = AllSolveRules;
    std::size_t MaxMemory = DefaultSolveMemory; // bytes
};

struct TSolveResult {
    TVerdict Verdict = TVerdict::Unknown;
    std::vector<TMove> Line;
    std::uint64_t Nodes = 0;
};

// Won with a line that ends with every card on the base, Lost when no line does, Unknown when a
// limit stopped the search first. Touches nothing but its arguments.
TSolveResult Solve(const TPosition& From, const TSolveLimits& Limits = {});

} // namespace mirkaz
