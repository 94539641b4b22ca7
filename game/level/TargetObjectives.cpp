/*
 * Steps through one level's objectives by switching which child object is active. start() picks
 * the group matching LevelId and caches its children; updateCount() moves count along that list,
 * and Objective() reads the same index.
 */
#include "game/level/TargetObjectives.h"

#include "game/state/GameConstantLocal.h"

namespace game {

void TargetObjectives::awake() { count = 0; }

void TargetObjectives::start() {
    const int level = GameConstantLocal::LevelId;
    // LevelId counts from 1, so level 3 selects child 2; zero or less becomes -1 and start()
    // returns before showing a group.
    currentLevel = level >= 1 ? level - 1 : -1;
    if (currentLevel < 0 || currentLevel >= int(gameObject().childCount())) return;
    eng::GameObject* group = gameObject().child(std::size_t(currentLevel));
    group->setActive(true);
    children.clear();
    for (auto& c : group->children()) children.push_back(c.get());
    childrenCount = int(children.size());
    // An empty group is refused when the level data loads; here it simply
    // has nothing to show.
    if (childrenCount > 0) children[0]->setActive(true);
}

void TargetObjectives::updateCount() {
    // With 3 children, counts 0 and 1 advance; at 2 only the flag is set, so count never passes
    // the last index.
    if (count >= childrenCount - 1) {
        GameConstantLocal::LevelCleared = true;
        return;
    }
    children[std::size_t(count)]->setActive(false);
    ++count;
    children[std::size_t(count)]->setActive(true);
}

eng::Transform* TargetObjectives::Objective() {
    if (count < 0 || count >= childrenCount) return nullptr;
    return &children[std::size_t(count)]->transform();
}

void TargetObjectives::describe(eng::Describer& d) {
    d.field("count", count);
    d.field("currentLevel", currentLevel);
    d.field("childrenCount", childrenCount);
    eng::FieldRef current{eng::FieldRef::Kind::Object};
    // Looked up on each call, so the field follows count.
    current.object = [this]() -> eng::GameObject* {
        eng::Transform* t = Objective();
        return t ? &t->gameObject() : nullptr;
    };
    d.field("Objective", std::move(current));
    d.op("updateCount", [this] { updateCount(); });
}

}  // namespace game
