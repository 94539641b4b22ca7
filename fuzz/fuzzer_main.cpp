// libFuzzer's entry for the target named by TD_FUZZ_TARGET.
#include <cstdlib>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Target target = fuzzing::targetNamed(TD_FUZZ_TARGET);
    if (!target) std::abort();
    target(data, size);
    return 0;
}
