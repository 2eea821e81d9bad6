// The deal's generator: 31 words of additive feedback, seeded by a multiplicative congruential
// sequence and run 310 steps ahead, value for value what glibc's rand gives after srand.
#include "Random.h"

#include <array>
#include <cstddef>

namespace mirkaz {

namespace {

class TAdditiveFeedback {
public:
    explicit TAdditiveFeedback(unsigned Seed) {
        if (Seed == 0) {
            Seed = 1;
        }
        // The seed goes in as the C library's 32-bit signed word: seeds of 2^31 and up start the
        // congruential sequence from a negative number, and division rounds toward zero there.
        std::int32_t Word = static_cast<std::int32_t>(Seed);
        State[0] = static_cast<std::uint32_t>(Word);
        for (std::size_t i = 1; i < Degree; ++i) {
            // 16807 * Word mod (2^31 - 1), by Schrage's method so that nothing overflows.
            const std::int64_t Hi = Word / 127773;
            const std::int64_t Lo = Word % 127773;
            std::int64_t Product = 16807 * Lo - 2836 * Hi;
            if (Product < 0) {
                Product += RandomMax;
            }
            Word = static_cast<std::int32_t>(Product);
            State[i] = static_cast<std::uint32_t>(Word);
        }
        for (int i = 0; i < 10 * static_cast<int>(Degree); ++i) {
            Next();
        }
    }

    std::int32_t Next() {
        // Unsigned, so that the sum wraps as the C library's does.
        State[Front] += State[Rear];
        const auto Value = static_cast<std::int32_t>(State[Front] >> 1);
        Front = (Front + 1) % Degree;
        Rear = (Rear + 1) % Degree;
        return Value;
    }

private:
    static constexpr std::size_t Degree = 31;
    static constexpr std::size_t Separation = 3;

    std::array<std::uint32_t, Degree> State{};
    std::size_t Front = Separation;
    std::size_t Rear = 0;
};

// One generator per thread: the game seeds and shuffles on its own thread, and nothing another
// thread draws can change the deal.
thread_local TAdditiveFeedback Generator(1);

} // namespace

void SeedRandom(unsigned Seed) {
    Generator = TAdditiveFeedback(Seed);
}

std::int32_t NextRandom() {
    return Generator.Next();
}

} // namespace mirkaz
