// Cards and the two-pack shoe they are dealt from.
#pragma once

#include <array>
#include <string_view>

namespace mirkaz {

// One playing card, passed around by value. Suit: 0 clubs, 1 diamonds, 2 hearts, 3 spades;
// rank: 0 ace, 1..9 the two to the ten, 10 jack, 11 queen, 12 king.
class TCard {
public:
    int Suit = 0;
    int Rank = 0;
    bool Present = false;

    TCard() = default;
    TCard(int suit, int rank) : Suit(suit), Rank(rank), Present(true) {}

    int GetSuit() const { return Suit; }
    int GetRank() const { return Rank; }
};

// The shoe: 104 slots in dealing order, always holding two of every card. Only the Present flags
// change in play; Shuffle alone moves cards between slots.
class TDeck {
public:
    static constexpr int Size = 104;

    std::array<TCard, Size> Cards{};

    TDeck();

    void Shuffle();
    TCard Next();
    TCard Peek(int Slot) const;
    TCard Take(int Slot);
    void PutBack(const TCard& Card);
    bool HasCards() const;
};

// The shoe reports an impossible request through a modal message box. The hook lets whoever
// owns the shoe route that box to its window; without one the text goes to standard error.
using TMessageHook = void (*)(void* Context, std::string_view Text);

struct TMessageSink {
    TMessageHook Hook = nullptr;
    void* Context = nullptr;
};

void ShowMessage(std::string_view Text);
TMessageSink SetMessageSink(TMessageSink Sink);

// Routes the shoe's messages to one sink for as long as it lives.
class TMessageScope {
public:
    explicit TMessageScope(TMessageSink Sink) : Previous(SetMessageSink(Sink)) {}
    ~TMessageScope() { SetMessageSink(Previous); }
    TMessageScope(const TMessageScope&) = delete;
    TMessageScope& operator=(const TMessageScope&) = delete;

private:
    TMessageSink Previous;
};

} // namespace mirkaz
