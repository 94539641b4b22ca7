#pragma once

// How many buses data/buses.json holds: what the tests' loops over buses
// count to. A file the loader refuses fails the test rather than leaving
// every loop empty.

#include <stdexcept>
#include <string>

#include "game/level/BusTuning.h"

namespace testing_support {

inline int busCountOfData() {
    static const game::BusTuningLoad load = game::loadBusTunings(std::string(TD_SOURCE_DATA_DIR) + "/buses.json");
    if (!load.ok()) throw std::runtime_error(load.error);
    return int(load.buses.size());
}

}  // namespace testing_support
