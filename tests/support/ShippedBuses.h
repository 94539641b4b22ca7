#pragma once

// The buses of the shipped data/buses.json, read once for the tests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/level/BusRecords.h"

namespace testing_support {

inline const std::vector<game::BusRecord>& shippedBuses() {
    static const game::BusRecordsLoad load = game::loadBusRecords(std::string(TD_SOURCE_DATA_DIR) + "/buses.json");
    EXPECT_TRUE(load.ok()) << load.error;
    return load.buses;
}

inline const game::BusRecord& shippedBus(int index) { return shippedBuses().at(std::size_t(index)); }

}  // namespace testing_support
