// The fault shim's controls as a test program sees them: found at run time, present only when
// the shim (tests/app/FaultShim.cpp) is preloaded.
#pragma once

#include <cstddef>

#include <dlfcn.h>

namespace mirkaz::test {

// Any allocation; a thread start; an allocation the program's own code asks for itself (its
// calls of operator new and malloc, templates inlined into it included), not one a library makes
// inside.
enum class TFault { Allocation = 0, ThreadStart = 1, OwnAllocation = 2 };

class TFaultShim {
public:
    TFaultShim()
        : ArmFn(reinterpret_cast<decltype(ArmFn)>(dlsym(RTLD_DEFAULT, "mirkaz_fault_arm"))),
          CallsFn(reinterpret_cast<decltype(CallsFn)>(dlsym(RTLD_DEFAULT, "mirkaz_fault_calls"))),
          FiredFn(reinterpret_cast<decltype(FiredFn)>(dlsym(RTLD_DEFAULT, "mirkaz_fault_fired"))) {}

    bool Loaded() const { return ArmFn != nullptr && CallsFn != nullptr && FiredFn != nullptr; }
    // The N-th call of the kind from now on fails, once (allocations: of at least MinSize
    // bytes); N 0 only counts.
    void Arm(TFault Kind, long N, std::size_t MinSize = 0) const {
        ArmFn(static_cast<int>(Kind), N, MinSize, 0);
    }
    // Every call of the kind from the N-th on fails, until Disarm.
    void ArmFromThenOn(TFault Kind, long N) const { ArmFn(static_cast<int>(Kind), N, 0, 1); }
    // Counting stops; Calls and Fired keep their values.
    void Disarm() const { ArmFn(-1, 0, 0, 0); }
    long Calls() const { return CallsFn(); }
    bool Fired() const { return FiredFn() != 0; }

private:
    void (*ArmFn)(int, long, std::size_t, int);
    long (*CallsFn)();
    int (*FiredFn)();
};

} // namespace mirkaz::test
