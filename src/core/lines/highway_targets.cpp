// SPDX-License-Identifier: MIT
//
// The three run-time entry points of Highway the vector kernels use, so the
// programs need not load its shared library: that library's constructor times
// its clock at every process start, which costs more than a small command.
// Built on x86 only; other machines link the library (see CMakeLists.txt).
#include <cpuid.h>

#include <atomic>
#include <cstdint>

#include "hwy/targets.h"

namespace hwy {

namespace {

struct CpuRegisters {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// Zeros for a leaf the processor does not have, so its features read as absent.
CpuRegisters Cpuid(unsigned leaf, unsigned subleaf) {
    CpuRegisters r;
    if (__get_cpuid_count(leaf, subleaf, &r.eax, &r.ebx, &r.ecx, &r.edx) == 0) {
        r = CpuRegisters{};
    }
    return r;
}

bool Has(unsigned reg, int bit) {
    return ((reg >> bit) & 1U) != 0;
}

// The register state the operating system saves on a task switch (XCR0).
std::uint64_t SavedRegisterState() {
    unsigned low = 0;
    unsigned high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (std::uint64_t{high} << 32) | low;
}

// A target counts only when the processor has every extension Highway's own
// detection asks of it and the operating system saves the registers it
// uses; anything in doubt leaves the target out, never in.
std::int64_t DetectTargets() {
    const CpuRegisters basic = Cpuid(1, 0);
    const CpuRegisters extended = Cpuid(7, 0);
    const CpuRegisters amd = Cpuid(0x80000001U, 0);

    const bool ssse3 = Has(basic.edx, 25) && Has(basic.edx, 26) &&                // SSE, SSE2
                       Has(basic.ecx, 0) && Has(basic.ecx, 9);                    // SSE3, SSSE3
    const bool sse4 = ssse3 && Has(basic.ecx, 19) && Has(basic.ecx, 20) &&        // SSE4.1, SSE4.2
                      Has(basic.ecx, 1) && Has(basic.ecx, 25);                    // PCLMULQDQ, AES
    const bool avx2 = sse4 && Has(basic.ecx, 28) && Has(extended.ebx, 5) &&       // AVX, AVX2
                      Has(basic.ecx, 12) && Has(basic.ecx, 29) &&                 // FMA, F16C
                      Has(extended.ebx, 3) && Has(extended.ebx, 8) &&             // BMI1, BMI2
                      Has(amd.ecx, 5);                                            // LZCNT
    const bool avx3 = avx2 && Has(extended.ebx, 16) && Has(extended.ebx, 17) &&   // F, DQ
                      Has(extended.ebx, 28) && Has(extended.ebx, 30) &&           // CD, BW
                      Has(extended.ebx, 31);                                      // VL
    const bool avx3_dl = avx3 && Has(extended.ecx, 1) && Has(extended.ecx, 6) &&  // VBMI, VBMI2
                         Has(extended.ecx, 8) && Has(extended.ecx, 9) &&          // GFNI, VAES
                         Has(extended.ecx, 10) && Has(extended.ecx, 11) &&  // VPCLMULQDQ, VNNI
                         Has(extended.ecx, 12) && Has(extended.ecx, 14);    // BITALG, VPOPCNTDQ

    // Without OSXSAVE the operating system keeps no AVX state at all; the XMM
    // registers are saved by every 64-bit system.
    const bool osxsave = Has(basic.ecx, 27);
    const std::uint64_t saved = osxsave ? SavedRegisterState() : 0;
    const bool xmm_saved = !osxsave || (saved & 0x2) != 0;
    const bool ymm_saved = osxsave && (saved & 0x6) == 0x6;
    const bool zmm_saved = ymm_saved && (saved & 0xE0) == 0xE0;  // opmask, upper ZMM

    // The portable fallbacks run everywhere, as Highway reports them.
    std::int64_t targets = HWY_EMU128 | HWY_SCALAR;
    if (ssse3 && xmm_saved) {
        targets |= HWY_SSSE3;
    }
    if (sse4 && xmm_saved) {
        targets |= HWY_SSE4;
    }
    if (avx2 && ymm_saved) {
        targets |= HWY_AVX2;
    }
    if (avx3 && zmm_saved) {
        targets |= HWY_AVX3;
    }
    if (avx3_dl && zmm_saved) {
        targets |= HWY_AVX3_DL;
    }
    return targets;
}

// Nonzero: the targets a test pretends the machine has.
std::atomic<std::int64_t> g_targets_for_test{0};

}  // namespace

std::int64_t SupportedTargets() {
    const std::int64_t for_test = g_targets_for_test.load();
    if (for_test != 0) {
        return for_test;
    }
    static const std::int64_t detected = DetectTargets();
    return detected;
}

void SetSupportedTargetsForTest(std::int64_t targets) {
    g_targets_for_test.store(targets);
    // The next dynamic dispatch chooses again from the new set.
    GetChosenTarget().DeInit();
}

ChosenTarget& GetChosenTarget() {
    static ChosenTarget chosen;
    return chosen;
}

}  // namespace hwy
