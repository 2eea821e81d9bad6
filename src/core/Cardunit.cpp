// The shoe's dealing, shuffling and taking back of cards.
#include "Cardunit.h"

#include "Random.h"
#include "Texts.h"

#include <cstdio>
#include <utility>

namespace mirkaz {

namespace {
thread_local TMessageSink CurrentSink;
}

void ShowMessage(std::string_view Text) {
    if (CurrentSink.Hook != nullptr) {
        CurrentSink.Hook(CurrentSink.Context, Text);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(Text.size()), Text.data());
}

TMessageSink SetMessageSink(TMessageSink Sink) {
    return std::exchange(CurrentSink, Sink);
}

TDeck::TDeck() {
    for (int n = 0; n < Size; ++n) {
        Cards[static_cast<std::size_t>(n)] = TCard((n % 52) / 13, n % 13);
    }
}

void TDeck::Shuffle() {
    for (TCard& Card : Cards) {
        Card.Present = true;
    }
    // The game's generator, as seeded by the caller: a given seed must give the same shoe on
    // every run and every system, so nothing here may change the sequence of draws.
    for (int i = 0; i < 2000; ++i) {
        const auto r = static_cast<std::size_t>(NextRandom() % Size);
        std::swap(Cards[Size - 1], Cards[r]);
    }
}

TCard TDeck::Next() {
    for (TCard& Card : Cards) {
        if (Card.Present) {
            Card.Present = false;
            return Card;
        }
    }
    ShowMessage(Texts::DeckEmpty);
    TCard Copy = Cards[0];
    Copy.Present = false;
    return Copy;
}

TCard TDeck::Peek(int Slot) const {
    return Cards[static_cast<std::size_t>(Slot)];
}

TCard TDeck::Take(int Slot) {
    TCard& Card = Cards[static_cast<std::size_t>(Slot)];
    if (Card.Present) {
        Card.Present = false;
    } else {
        ShowMessage(Texts::SlotEmpty);
    }
    return Card;
}

void TDeck::PutBack(const TCard& Card) {
    for (TCard& Slot : Cards) {
        if (!Slot.Present && Slot.Suit == Card.Suit && Slot.Rank == Card.Rank) {
            Slot.Present = true;
            return;
        }
    }
    ShowMessage(Texts::PutBackFailed);
}

bool TDeck::HasCards() const {
    for (const TCard& Card : Cards) {
        if (Card.Present) {
            return true;
        }
    }
    return false;
}

} // namespace mirkaz
