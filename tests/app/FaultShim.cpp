// Fails the n-th memory allocation or thread start of a test program, once, when the test says
// so. Loaded into test programs with LD_PRELOAD; the game never sees it.
#include <atomic>
#include <cerrno>
#include <cstddef>

#include <dlfcn.h>
#include <pthread.h>

// The C library's own allocator, under the names it exports for allocators that wrap it.
extern "C" {
void* __libc_malloc(std::size_t Size);
void* __libc_calloc(std::size_t Count, std::size_t Size);
void* __libc_realloc(void* Block, std::size_t Size);
void* __libc_memalign(std::size_t Alignment, std::size_t Size);
}

namespace {

constexpr int KindAllocation = 0;
constexpr int KindThreadStart = 1;

std::atomic<int> Armed{-1};
std::atomic<long> Countdown{0};
std::atomic<std::size_t> MinSize{0};
std::atomic<long> Calls{0};
std::atomic<bool> Fired{false};

bool Fail(int Kind, std::size_t Size) {
    if (Armed.load(std::memory_order_relaxed) != Kind || Size < MinSize.load()) {
        return false;
    }
    ++Calls;
    if (Countdown.fetch_sub(1) == 1) {
        Fired = true;
        return true;
    }
    return false;
}

using TCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
std::atomic<TCreate> RealCreate{nullptr};

} // namespace

extern "C" {

// From now on calls of Kind (0 allocations of at least MinSize bytes, 1 thread starts) are
// counted, and the N-th fails; N 0 only counts. Any earlier arming is forgotten. A negative Kind
// stops counting, and keeps the count and whether a call failed.
__attribute__((visibility("default"))) void mirkaz_fault_arm(int Kind, long N,
                                                             std::size_t AtLeast) {
    Armed = -1;
    if (Kind < 0) {
        return;
    }
    Calls = 0;
    Fired = false;
    MinSize = AtLeast;
    Countdown = N;
    Armed = Kind;
}
__attribute__((visibility("default"))) long mirkaz_fault_calls() {
    return Calls;
}
__attribute__((visibility("default"))) int mirkaz_fault_fired() {
    return Fired ? 1 : 0;
}

__attribute__((visibility("default"))) void* malloc(std::size_t Size) {
    if (Fail(KindAllocation, Size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(Size);
}

__attribute__((visibility("default"))) void* calloc(std::size_t Count, std::size_t Size) {
    if (Fail(KindAllocation, Count * Size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(Count, Size);
}

__attribute__((visibility("default"))) void* realloc(void* Block, std::size_t Size) {
    if (Size != 0 && Fail(KindAllocation, Size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(Block, Size);
}

__attribute__((visibility("default"))) void* aligned_alloc(std::size_t Alignment,
                                                           std::size_t Size) {
    if (Fail(KindAllocation, Size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_memalign(Alignment, Size);
}

__attribute__((visibility("default"))) int posix_memalign(void** Block, std::size_t Alignment,
                                                          std::size_t Size) {
    if (Alignment == 0 || (Alignment & (Alignment - 1)) != 0 || Alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    if (Fail(KindAllocation, Size)) {
        return ENOMEM;
    }
    void* Got = __libc_memalign(Alignment, Size);
    if (Got == nullptr) {
        return ENOMEM;
    }
    *Block = Got;
    return 0;
}

__attribute__((visibility("default"))) int
pthread_create(pthread_t* Thread, const pthread_attr_t* Attr, void* (*Start)(void*), void* Arg) {
    TCreate Real = RealCreate.load();
    if (Real == nullptr) {
        Real = reinterpret_cast<TCreate>(dlsym(RTLD_NEXT, "pthread_create"));
        RealCreate = Real;
    }
    if (Fail(KindThreadStart, 0)) {
        return EAGAIN;
    }
    return Real(Thread, Attr, Start, Arg);
}

} // extern "C"
