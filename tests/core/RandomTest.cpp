// The deal's generator: the C library's rand where that is the generator it copies, and one
// sequence per thread.
#include "Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace mirkaz::test {
namespace {

#if defined(__GLIBC__)
constexpr bool RandIsGlibc = true;
#else
constexpr bool RandIsGlibc = false;
#endif

std::vector<std::int32_t> Draws(int Count) {
    std::vector<std::int32_t> Values;
    for (int i = 0; i < Count; ++i) {
        Values.push_back(NextRandom());
    }
    return Values;
}

TEST(Random, DrawsWhatGlibcRandDrawsForEverySeed) {
    if (!RandIsGlibc) {
        GTEST_SKIP() << "this C library's rand is another generator; the reference shoes and "
                        "deals are the proof here";
    }
    // Zero (taken as one), the edges of the signed word the seed becomes, and ordinary seconds.
    for (unsigned Seed : {0U, 1U, 2U, 42U, 127773U, 1700000000U, 2147483647U, 2147483648U,
                          4000000000U, 4294967295U}) {
        std::srand(Seed);
        SeedRandom(Seed);
        for (int i = 0; i < 200000; ++i) {
            const int Expected = std::rand();
            ASSERT_EQ(NextRandom(), Expected) << "seed " << Seed << ", draw " << i;
        }
    }
}

TEST(Random, EachThreadDrawsItsOwnSequence) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    GTEST_SKIP() << "the browser build has no threads: its hint searches in a worker of its own";
#endif
    SeedRandom(7);
    const auto Seven = Draws(50);
    SeedRandom(1);
    const auto One = Draws(50);

    SeedRandom(7);
    std::vector<std::int32_t> Unseeded, Reseeded;
    std::thread Other([&] {
        Unseeded = Draws(50);
        SeedRandom(99);
        Reseeded = Draws(50);
    });
    Other.join();
    EXPECT_EQ(Unseeded, One) << "a new thread draws as if seeded with 1";
    EXPECT_EQ(Draws(50), Seven) << "another thread's seeding and drawing moved this thread's";
}

} // namespace
} // namespace mirkaz::test
