// `teleport objective|start|obstacle|X Z DEGREES`: moves the driven bus in
// the level scene, for scenarios that test what happens at a place rather
// than the drive there (X Z: metres east and south, DEGREES clockwise from
// north).

#include <cmath>
#include <limits>

#include "app/scenario/Builtins.h"
#include "app/scenario/Extensions.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/KeyStore.h"
#include "game/level/GamePlay.h"
#include "game/level/TargetObjectives.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"

namespace app::scenario {

namespace {

constexpr const char* kUsage = "teleport objective|start|obstacle|X Z DEGREES";

eng::GameObject& drivenBus(Run& run, game::GamePlay*& gp) {
    gp = run.engine().findObjectOfType<game::GamePlay>();
    if (!gp || !gp->vehicleManager) throw ScriptError("teleport needs the level scene (no GamePlay is active)");
    const int index = run.session().store().getInt(game::keys::BusSelected);
    eng::GameObject* bus = index >= 0 ? gp->vehicleManager->child(std::size_t(index)) : nullptr;
    if (!bus || !bus->activeInHierarchy()) throw ScriptError("teleport: the selected bus is not in the level");
    return *bus;
}

void place(eng::GameObject& bus, eng::vec3 at, eng::quat rotation) {
    bus.transform().setPosition(at);
    bus.transform().setRotation(rotation);
    if (auto* rb = bus.getComponent<eng::RigidBody>()) rb->stop();
}

// Faces the bus at the nearest tagged solid within reach and moves it up
// until its front stands 5 cm short of it: its contact detector touches
// the obstacle, its body does not.
void toObstacle(Run& run, eng::GameObject& bus) {
    auto& world = run.engine().activeScene().system<eng::PhysicsWorld>();
    auto* body = bus.getComponent<eng::BoxCollider>();
    const float halfLength = body ? body->size.z / 2 : 6.0f;
    const eng::vec3 centre = bus.transform().position() + eng::vec3(0, 1.2f, 0);
    float best = std::numeric_limits<float>::max();
    eng::vec3 bestDir{0, 0, -1};
    for (int i = 0; i < 72; ++i) {
        const float a = float(i) * 5.0f * 3.14159265f / 180.0f;
        const eng::vec3 dir(std::sin(a), 0, -std::cos(a));
        // Start outside the bus's own body.
        const eng::vec3 from = centre + dir * (halfLength + 0.5f);
        auto hit = world.raycast(from, dir, 80.0f);
        if (!hit || !hit->collider || hit->collider->gameObject().tag() == "Untagged") continue;
        if (hit->distance < best) {
            best = hit->distance;
            bestDir = dir;
        }
    }
    if (best == std::numeric_limits<float>::max()) throw ScriptError("teleport obstacle: no tagged obstacle within 80 m");
    const eng::vec3 contact = centre + bestDir * (halfLength + 0.5f + best);
    const eng::vec3 at = contact - bestDir * (halfLength + 0.05f);
    place(bus, {at.x, bus.transform().position().y, at.z}, glm::quatLookAt(bestDir, eng::vec3(0, 1, 0)));
}

// Where the driven bus stands relative to the current objective's stand,
// in the stand's frame: ahead (m the stand lies ahead of the bus), across
// (m the bus stands off the stand's centre line, + towards the kerb), yaw
// (degrees the bus is turned from the stand's way, + clockwise).
eng::Value objectiveValue(Run& run, std::string_view name) {
    game::GamePlay* gp = nullptr;
    eng::GameObject& bus = drivenBus(run, gp);
    eng::Transform* target = gp->targetObjectiveScript ? gp->targetObjectiveScript->Objective() : nullptr;
    if (!target) throw NotReady("the level has no objective");
    const eng::vec3 local = target->inverseTransformPoint(bus.transform().position());
    if (name == "objective.ahead") return eng::Value(local.z);
    if (name == "objective.across") return eng::Value(local.x);
    const eng::vec3 f = bus.transform().forward(), g = target->forward();
    const float yaw = std::atan2(glm::cross(f, g).y, glm::dot(f, g)) * 180.0f / 3.14159265f;
    return eng::Value(yaw);
}

}  // namespace

void installLevelCommands(Extensions& ext) {
    // bus.* (where the driven bus stands, its speed) is the driving extension's.
    ext.registerTarget("objective.", [](Run& run, std::string_view name, const eng::Value*) -> Target {
        if (name != "objective.ahead" && name != "objective.across" && name != "objective.yaw")
            throw ScriptError("unknown target " + std::string(name) + " (objective.ahead, objective.across, objective.yaw)");
        const std::string n(name);
        return {[&run, n] { return objectiveValue(run, n); }, {}};
    });
    ext.registerCommand(
        "teleport",
        [](Run& run, const Command& c) {
            game::GamePlay* gp = nullptr;
            eng::GameObject& bus = drivenBus(run, gp);
            const std::string& where = c.arg(0).text;
            if (c.args.size() == 3) {
                const float x = float(numberArg(c, 0, "X")), z = float(numberArg(c, 1, "Z")), deg = float(numberArg(c, 2, "DEGREES"));
                place(bus, {x, 0.3f, z}, glm::angleAxis(glm::radians(-deg), eng::vec3(0, 1, 0)));
            } else if (where == "objective") {
                eng::Transform* target = gp->targetObjectiveScript ? gp->targetObjectiveScript->Objective() : nullptr;
                if (!target) throw ScriptError("teleport objective: the level has no objective");
                place(bus, target->position(), target->rotation());
            } else if (where == "start") {
                eng::GameObject* p = gp->positionManager->child(std::size_t(game::GameConstantLocal::LevelId - 1));
                if (!p) throw ScriptError("teleport start: level " + std::to_string(game::GameConstantLocal::LevelId) +
                                          " has no start point");
                place(bus, p->transform().position(), p->transform().rotation());
            } else {
                toObstacle(run, bus);
            }
            run.frames(1);
        },
        [](const Extensions&, const Command& c) {
            if (c.args.size() == 3) {
                numberArg(c, 0, "X");
                numberArg(c, 1, "Z");
                numberArg(c, 2, "DEGREES");
                return;
            }
            c.expectArgs(1, kUsage);
            const std::string& w = c.arg(0).text;
            if (w != "objective" && w != "start" && w != "obstacle")
                throw ScriptError(std::string("teleport ") + w + ": expected objective, start or obstacle");
        });
}

}  // namespace app::scenario
