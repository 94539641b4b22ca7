// Inputs that once crashed a fuzz target, replayed on every test run.

#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryInputThatOnceCrashedATargetRunsCleanly) {
    int replayed = 0;
    for (const auto& folder : fs::directory_iterator(TD_FUZZ_REGRESSIONS)) {
        if (!folder.is_directory()) continue;
        const std::string target = folder.path().filename().string();
        // The folder's name is the target's name, so a folder that no target answers to stops the
        // test at once instead of being passed over.
        fuzzing::Target run = fuzzing::targetNamed(target);
        ASSERT_NE(run, nullptr) << "fuzz/regressions/" << target << " names no fuzz target";
        for (const auto& input : fs::directory_iterator(folder.path())) {
            // Names that begin with a dot are not inputs: a hidden file in the folder is neither
            // run nor counted.
            if (input.path().filename().string().starts_with(".")) continue;
            SCOPED_TRACE(target + "/" + input.path().filename().string());
            const std::string bytes = testing_support::readBytes(input.path().string());
            run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    // With no inputs the test still passes, and this count is then 0.
    RecordProperty("replayed", replayed);
}
