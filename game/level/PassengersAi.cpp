/*
 * Chooses a passenger figure's opening animation from flags set beforehand. awake() finds the
 * animator on child 0, and start() then fires a trigger for the first flag that is set, so the
 * figure must be in place before awake() runs.
 */
#include "game/level/PassengersAi.h"

#include "engine/core/GameObject.h"

namespace game {

void PassengersAi::awake() {
    if (eng::GameObject* figure = gameObject().child(0)) anim = figure->getComponent<eng::Animator>();
}

void PassengersAi::StartingAnim() {
    // The flags are tried in this order and the first one set wins; with none set the default
    // state also stays.
    if (startIdle) return;  // the animator's default state plays
    if (startGreet) anim->setTrigger("Greet");
    else if (startSit) anim->setTrigger("Sit");
    else if (startThinking) anim->setTrigger("Thinking");
    else if (startWalking) anim->setTrigger("Walk");
}

void PassengersAi::describe(eng::Describer& d) {
    d.field("anim", anim);
    d.field("startIdle", startIdle);
    d.field("startGreet", startGreet);
    d.field("startSit", startSit);
    d.field("startThinking", startThinking);
    d.field("startWalking", startWalking);
    d.op("StartingAnim", [this] { StartingAnim(); });
}

}  // namespace game
