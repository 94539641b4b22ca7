/*
 * Passes each libFuzzer input straight to the scenario script target.
 */
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::scenarioScript(data, size);
    return 0;
}
