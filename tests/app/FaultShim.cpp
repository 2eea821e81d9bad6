// Fails the n-th memory allocation or thread start of a test program, once, when the test says
// so. Loaded into test programs with LD_PRELOAD; the game never sees it.
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <new>

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

// The C library's own allocator, under the names it exports for allocators that wrap it.
extern "C" {
void* __libc_malloc(std::size_t Size);
void* __libc_calloc(std::size_t Count, std::size_t Size);
void* __libc_realloc(void* Block, std::size_t Size);
void* __libc_memalign(std::size_t Alignment, std::size_t Size);
}

namespace {

// What is counted: every allocation; a thread start; only the allocations that the program's own
// code asks for itself (its calls of operator new and malloc, templates inlined into it included),
// not those the libraries it calls make inside.
constexpr int KindAllocation = 0;
constexpr int KindThreadStart = 1;
constexpr int KindOwnAllocation = 2;

std::atomic<int> Armed{-1};
std::atomic<long> Countdown{0};
std::atomic<bool> FromThenOn{false};
std::atomic<std::size_t> MinSize{0};
std::atomic<long> Calls{0};
std::atomic<bool> Fired{false};
// The program's own machine code.
std::uintptr_t OwnFrom = 0;
std::uintptr_t OwnTo = 0;

bool Count() {
    ++Calls;
    const long Left = Countdown.fetch_sub(1);
    if (Left == 1 || (Left < 1 && FromThenOn)) {
        Fired = true;
        return true;
    }
    return false;
}

bool FailAllocation(std::size_t Size, const void* Caller) {
    const int Kind = Armed.load(std::memory_order_relaxed);
    if ((Kind != KindAllocation && Kind != KindOwnAllocation) || Size < MinSize.load()) {
        return false;
    }
    const auto At = reinterpret_cast<std::uintptr_t>(Caller);
    if (Kind == KindOwnAllocation && (At < OwnFrom || At >= OwnTo)) {
        return false;
    }
    return Count();
}

// The first object the dynamic linker lists is the program itself.
int FindProgram(dl_phdr_info* Info, std::size_t, void*) {
    for (int i = 0; i < Info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& Segment = Info->dlpi_phdr[i];
        if (Segment.p_type == PT_LOAD && (Segment.p_flags & PF_X) != 0) {
            OwnFrom = Info->dlpi_addr + Segment.p_vaddr;
            OwnTo = OwnFrom + Segment.p_memsz;
        }
    }
    return 1;
}

void* NewBlock(std::size_t Size) {
    for (;;) {
        if (void* Block = __libc_malloc(Size == 0 ? 1 : Size)) {
            return Block;
        }
        const std::new_handler Handler = std::get_new_handler();
        if (Handler == nullptr) {
            return nullptr;
        }
        Handler();
    }
}

using TCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
std::atomic<TCreate> RealCreate{nullptr};

} // namespace

#define MIRKAZ_EXPORT __attribute__((visibility("default")))

extern "C" {

// From now on calls of Kind (see above; allocations of at least MinSize bytes) are counted, and
// the N-th fails, or with Persist every one from the N-th on; N 0 only counts. Any earlier arming
// is forgotten. A negative Kind stops counting, and keeps the count and whether a call failed.
MIRKAZ_EXPORT void mirkaz_fault_arm(int Kind, long N, std::size_t AtLeast, int Persist) {
    Armed = -1;
    if (Kind < 0) {
        return;
    }
    if (OwnTo == 0) {
        dl_iterate_phdr(FindProgram, nullptr);
    }
    Calls = 0;
    Fired = false;
    MinSize = AtLeast;
    Countdown = N < 1 ? LONG_MAX : N;
    FromThenOn = Persist != 0;
    Armed = Kind;
}
MIRKAZ_EXPORT long mirkaz_fault_calls() {
    return Calls;
}
MIRKAZ_EXPORT int mirkaz_fault_fired() {
    return Fired ? 1 : 0;
}

MIRKAZ_EXPORT void* malloc(std::size_t Size) {
    if (FailAllocation(Size, __builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(Size);
}

MIRKAZ_EXPORT void* calloc(std::size_t Count, std::size_t Size) {
    if (FailAllocation(Count * Size, __builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(Count, Size);
}

MIRKAZ_EXPORT void* realloc(void* Block, std::size_t Size) {
    if (Size != 0 && FailAllocation(Size, __builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(Block, Size);
}

MIRKAZ_EXPORT void* aligned_alloc(std::size_t Alignment, std::size_t Size) {
    if (FailAllocation(Size, __builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_memalign(Alignment, Size);
}

MIRKAZ_EXPORT int posix_memalign(void** Block, std::size_t Alignment, std::size_t Size) {
    if (Alignment == 0 || (Alignment & (Alignment - 1)) != 0 || Alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    if (FailAllocation(Size, __builtin_return_address(0))) {
        return ENOMEM;
    }
    void* Got = __libc_memalign(Alignment, Size);
    if (Got == nullptr) {
        return ENOMEM;
    }
    *Block = Got;
    return 0;
}

MIRKAZ_EXPORT int pthread_create(pthread_t* Thread, const pthread_attr_t* Attr,
                                 void* (*Start)(void*), void* Arg) {
    TCreate Real = RealCreate.load();
    if (Real == nullptr) {
        Real = reinterpret_cast<TCreate>(dlsym(RTLD_NEXT, "pthread_create"));
        RealCreate = Real;
    }
    if (Armed.load(std::memory_order_relaxed) == KindThreadStart && Count()) {
        return EAGAIN;
    }
    return Real(Thread, Attr, Start, Arg);
}

} // extern "C"

// operator new stands here too, so that its caller is known: the code that asked, not the
// C++ library's operator new calling malloc.
MIRKAZ_EXPORT void* operator new(std::size_t Size) {
    void* Block = FailAllocation(Size, __builtin_return_address(0)) ? nullptr : NewBlock(Size);
    if (Block == nullptr) {
        throw std::bad_alloc();
    }
    return Block;
}
MIRKAZ_EXPORT void* operator new[](std::size_t Size) {
    void* Block = FailAllocation(Size, __builtin_return_address(0)) ? nullptr : NewBlock(Size);
    if (Block == nullptr) {
        throw std::bad_alloc();
    }
    return Block;
}
MIRKAZ_EXPORT void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    return FailAllocation(Size, __builtin_return_address(0)) ? nullptr : NewBlock(Size);
}
MIRKAZ_EXPORT void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
    return FailAllocation(Size, __builtin_return_address(0)) ? nullptr : NewBlock(Size);
}
