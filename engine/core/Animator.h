#pragma once

#include <map>
#include <string>

#include "engine/core/Component.h"

namespace eng {

// Animation parameters of a model: bools ("DoorOpen", "Walk") and triggers
// ("Greet", "Sit"). The scripts set them; whatever animates the model (the
// renderer's poses, the door hinge) reads them.
class Animator : public Component {
public:
    std::string_view className() const override { return "Animator"; }

    void setBool(const std::string& name, bool v) { bools_[name] = v; }
    bool getBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    // A trigger stays set until something consumes it; the count and the
    // last name tell which fired.
    void setTrigger(const std::string& name) {
        ++triggerCounts_[name];
        lastTrigger_ = name;
        pending_[name] = true;
    }
    void resetTrigger(const std::string& name) { pending_[name] = false; }
    bool consumeTrigger(const std::string& name) {
        auto it = pending_.find(name);
        if (it == pending_.end() || !it->second) return false;
        it->second = false;
        return true;
    }
    int triggerCount(const std::string& name) const {
        auto it = triggerCounts_.find(name);
        return it == triggerCounts_.end() ? 0 : it->second;
    }
    const std::string& lastTrigger() const { return lastTrigger_; }
    const std::map<std::string, bool>& bools() const { return bools_; }

    void describe(Describer& d) override { d.field("lastTrigger", lastTrigger_); }

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> pending_;
    std::map<std::string, int> triggerCounts_;
    std::string lastTrigger_;
};

}  // namespace eng
