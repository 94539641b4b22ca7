#pragma once

#include "engine/platform/ads/AdsConfig.h"

namespace eng::ads {

// The device's internet reachability, as the platform reports it now.
class InternetReachability {
public:
    explicit InternetReachability(const AdsConfig& config) : config_(config) {}
    NetworkReachability internetReachability() const { return config_.reachability; }
    bool reachable() const { return internetReachability() != NetworkReachability::NotReachable; }

private:
    const AdsConfig& config_;
};

}  // namespace eng::ads
