// The level scene: the city, the fifteen levels' start points and
// objective groups, the six buses, the chase camera, the level scripts and
// the HUD. One scene serves every level; the scripts pick by LevelId and
// "BusSelected" when it starts.

#include <algorithm>
#include <map>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/paths/WaypointPath.h"
#include "engine/physics/ChaseCamera.h"
#include "engine/platform/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/driving/CameraViews.h"
#include "game/driving/SteeringWheel.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/level/ArrowScript.h"
#include "game/level/BusColliderController.h"
#include "game/level/DrivingMarkers.h"
#include "game/level/GamePlay.h"
#include "game/level/LevelData.h"
#include "game/level/LevelEndBanner.h"
#include "game/level/ObjectiveDistance.h"
#include "game/level/TargetObjectives.h"
#include "game/level/Timer.h"
#include "game/navigation/SceneFlow.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/BusBuilder.h"
#include "game/scenes/CityBuilder.h"
#include "game/content/CityMesh.h"
#include "game/content/Models.h"
#include "game/scenes/DrivingControls.h"
#include "game/scenes/FrontendScenes.h"
#include "game/scenes/HudBuilder.h"
#include "game/scenes/LevelScene.h"
#include "game/scenes/UiBuild.h"
#include "game/state/GameConstantLocal.h"
#include "game/content/Sounds.h"
#include "game/traffic/Traffic.h"

namespace game {

using eng::GameObject;
using eng::vec3;

namespace {

// Builds the playable level in one pass and ties its parts together with raw pointers. The data
// comes first, from a cache that outlives the scene; if it or the bus tunings are refused, an
// error screen is built and the returned refs stay null. Otherwise the order follows the wiring:
// GamePlay exists before the HUD that binds to it, and the HUD before the buses, which take its
// wheel, canvas and time bar. GamePlay's own fields are filled near the end, once their targets
// exist. Each bus carries its own arrow, while the arrows share one distance label.
std::string dataFolder(eng::Engine& engine) {
    const eng::Assets* assets = engine.service<eng::Assets>();
    // Without an assets service the relative folder "data" is used, and that string is then also
    // the key in the content cache.
    return assets ? assets->root : std::string("data");
}

// Hangs an arrow on one bus as its child, so it moves with the bus and goes inactive with it. The
// objectives and views are kept by address and must live as long as the arrow. hudShown may be
// null: the caller passes null when the HUD has no time fill.
GameObject& buildArrow(GameObject& bus, const BusTuning& t, TargetObjectives& objectives, float lift,
                       const CameraViews& views, const ObjectiveLabelRefs& label, GameObject* hudShown) {
    GameObject& arrow = bus.addChild("Arrow");
    // A bus 3 high and 12 long with a lift of 2 gives (0, 5, -4): clear of the roof, and two units
    // forward of the point half a length behind the bus's origin.
    const vec3 overRoof{0, t.look.height + lift, -t.look.length * 0.5f + 2.0f};
    arrow.transform().setLocalPosition(overRoof);
    // The model lifts its nose: the chase camera, behind it at about its
    // height, sees its top as an arrow rather than its back end.
    GameObject& model = arrow.addChild("Model");
    model.transform().setLocalEulerAngles({34, 0, 0});
    models::buildArrowModel(model);
    auto& script = arrow.addComponent<ArrowScript>();
    script.tObjectives = &objectives;
    script.views = &views;
    // The script gets the very offset the arrow was placed at, so the two stay equal when the
    // formula above changes.
    script.chasePlace = overRoof;
    auto& distance = arrow.addComponent<ObjectiveDistance>();
    distance.tObjectives = &objectives;
    distance.label = label.label;
    distance.text = label.text;
    distance.hudShown = hudShown;
    return arrow;
}

// Reads a folder's content on the first call and hands out the same entry afterwards. The
// reference is mutable because buildLevelScene stores the generated geometry in it. A refused load
// is kept as well, so a corrected file is picked up only after the program restarts.
LevelContentLoad& levelContentCache(eng::Engine& engine) {
    // A std::map keeps its entries in place when others are added, so references given out earlier
    // stay valid. Nothing here erases an entry.
    static std::map<std::string, LevelContentLoad> cache;
    const std::string folder = dataFolder(engine);
    auto it = cache.find(folder);
    if (it == cache.end()) {
        LevelContentLoad load;
        try {
            load.content = loadLevelContent(folder);
        } catch (const DataError& e) {
            // A non-empty error is what makes ok() false; the content stays default-constructed,
            // as the assignment never took place. Exceptions other than DataError pass through
            // before the entry is stored, so the next call reads the folder again.
            load.error = e.what();
            engine.log().engine("data", load.error + " -- the levels are refused; fix the file");
        }
        it = cache.emplace(folder, std::move(load)).first;
    }
    return it->second;
}

}  // namespace

// The read-only view for other callers; it triggers the same first load as building the scene
// does.
const LevelContentLoad& levelContent(eng::Engine& engine) { return levelContentCache(engine); }

LevelSceneRefs buildLevelScene(eng::Scene& scene, const LevelSceneSettings& settings) {
    LevelSceneRefs refs;
    eng::Engine& engine = scene.engine();
    LevelContentLoad& content = levelContentCache(engine);
    const BusTuningLoad& tunings = busTunings(engine);
    // The count is checked because the bus loop below indexes the tunings from 0 to kBusCount - 1
    // without a further test.
    if (!content.ok() || !tunings.ok() || tunings.buses.size() < std::size_t(kBusCount)) {
        buildDataErrorScene(scene, "The level data is broken", !content.ok() ? content.error : tunings.error);
        return refs;
    }
    // These references point into the static cache, not into this call, which is why Traffic can
    // keep the city's address after the function returns.
    const CityData& city = content.content.city;
    const std::vector<LevelDef>& levels = content.content.levels;

    auto& fader = scene.createObject("ScreenFader").addComponent<DefaultScreenFader>();

    // Later builds for the same folder reuse this geometry, so settings.city shapes it on the
    // first build alone.
    if (!content.geometry) content.geometry = generateCity(city, settings.city);
    instantiateCity(scene.createObject("City"), *content.geometry);

    // One child per level in the order of the level list, so child i holds the start of levels[i].
    // GamePlay receives the parent as its positionManager.
    GameObject& starts = scene.createObject("Start Points");
    for (const LevelDef& l : levels) {
        GameObject& p = starts.addChild("Level " + std::to_string(l.level));
        p.transform().setPosition(city.point(l.start, city.trafficLaneOffset()));
        p.transform().setRotation(rotationOf(l.start.heading));
    }

    GameObject& objectivesObject = scene.createObject("Objectives");
    auto& objectives = objectivesObject.addComponent<TargetObjectives>();
    // Groups follow the order of the level list, and objectives keep their order within a group,
    // with i passed on as their index. Every group is left inactive, so no level's objectives are
    // live until a group is switched on.
    for (const LevelDef& l : levels) {
        GameObject& group = objectivesObject.addChild("Level " + std::to_string(l.level));
        for (std::size_t i = 0; i < l.objectives.size(); ++i)
            buildObjective(group, city, l.objectives[i], int(i), settings.city);
        group.setActive(false);
    }

    GameObject& camObject = scene.createObject("Main Camera");
    auto& drivingCamera = camObject.addComponent<eng::Camera>();
    camObject.addComponent<eng::ChaseCamera>();
    auto& markers = camObject.addComponent<DrivingMarkers>();
    markers.drivingCamera = &drivingCamera;
    auto& views = camObject.addComponent<CameraViews>();
    views.camera = &drivingCamera;
    views.cab = &camObject.addChild("Cab");
    for (float side : {-1.0f, 1.0f}) {
        // The coach's mirrors, drawn as insets at the screen's edges while
        // the driver's seat is the view.
        auto& m = camObject.addChild(side < 0 ? "Mirror Left" : "Mirror Right").addComponent<eng::Camera>();
        m.drawnWith = &drivingCamera;
        m.mirrored = true;
        m.fieldOfView = 24.0f;
        m.nearPlane = 0.2f;
        m.drawDistance = 160.0f;
        // The right inset starts at 1 - 0.012 - 0.17 = 0.818 and ends at 0.988, leaving the same
        // 0.012 margin as the left one.
        m.rect = side < 0 ? eng::vec4(0.012f, 0.17f, 0.17f, 0.19f) : eng::vec4(1.0f - 0.012f - 0.17f, 0.17f, 0.17f, 0.19f);
        // Both mirrors start disabled; CameraViews holds the pointers through which they can be
        // turned on.
        m.setEnabled(false);
        (side < 0 ? views.mirrorLeft : views.mirrorRight) = &m;
    }

    // This object is both the parent the buses are built under and the carrier of the vehicle
    // controls, so the driving controls, Traffic and GamePlay are all given the same object.
    GameObject& busList = scene.createObject("Buses");
    auto& controls = busList.addComponent<VehicleManagerLocal>();
    controls.tarvCam = &camObject;
    GameObject& holder = scene.createObject("Sounds");
    auto& engineStart = holder.addChild("Engine Start").addComponent<eng::AudioSource>();
    engineStart.clip = sounds::EngineStart;
    auto& tick = holder.addChild("Indicator").addComponent<eng::AudioSource>();
    tick.clip = sounds::IndicatorTick;
    controls.engineStartSound = &engineStart;
    controls.indicator = &tick;

    GameObject& gpObject = scene.createObject("GamePlay");
    // Created before the HUD because buildLevelHud needs a GamePlay to bind its panels to; its
    // fields are still unset at that point.
    auto& gp = gpObject.addComponent<GamePlay>();
    auto& timer = gpObject.addComponent<Timer>();

    LevelEndBanner& banner = buildLevelEndBanner(scene);
    const ObjectiveLabelRefs distanceLabel = buildObjectiveLabel(scene);
    DrivingControlsRefs driving;
    // The callback writes to driving by reference while the HUD is being built. The wheel and
    // speed text are therefore read from it only after this call.
    HudRefs hud = buildLevelHud(scene, gp, [&](GameObject& canvas) {
        driving = buildDrivingControls(canvas, controls, busList);
    });
    banner.covers = {hud.pauseMenu, hud.localAd};
    // The parent of the fill image is the time bar itself. The arrows' distance components take it
    // as hudShown.
    GameObject* timeBar = hud.timeFilled ? hud.timeFilled->gameObject().parent() : nullptr;

    for (int b = 0; b < kBusCount; ++b) {
        const BusTuning& t = tunings.buses[std::size_t(b)];
        // The lines below use the steering wheel, passenger path, door and both cameras without
        // null checks, so buildBus has to supply each of them under its buschild index.
        GameObject& bus = buildBus(busList, b, t);
        bus.getComponent<SteeringWheel>()->UI_Element = driving.wheel;
        auto& path = bus.child(buschild::PassengerPath)->addComponent<eng::WaypointPath>();
        // From the pavement to the step, up through the door and back along
        // the aisle (the body hides them there, and there they go from sight).
        path.points = {{1.5f, city.kerbHeight, 0}, {0.3f, city.kerbHeight, 0}, {-0.8f, 0.4f, 0}, {-1.5f, 0.4f, 1.0f}};
        auto& bcc = bus.addComponent<BusColliderController>();
        bcc.Bus = &bus;
        bcc.doorAnim = bus.child(buschild::Door)->getComponent<eng::Animator>();
        bcc.busDoorCam = bus.child(buschild::DoorCamera)->getComponent<eng::Camera>();
        bcc.busPassengersViewCam = bus.child(buschild::PassengersCamera)->getComponent<eng::Camera>();
        bcc.waypoint = &path;
        bcc.canvas = hud.canvas;
        // The markers are added in bus order, so marker b belongs to bus b.
        markers.markers.push_back(&buildArrow(bus, t, objectives, settings.arrowLift, views, distanceLabel, timeBar));
        // Every bus starts inactive, its arrow with it; one has to be activated before it can be
        // driven.
        bus.setActive(false);
    }

    // The traffic round the player's bus: as busy as the level wants it.
    auto& traffic = scene.createObject("Traffic").addComponent<Traffic>();
    traffic.busList = &busList;
    traffic.city = &city;
    {
        const int level = GameConstantLocal::LevelId;
        // LevelId counts from 1 while the list counts from 0. An id outside the list gets the
        // default traffic of level 1 instead of an out-of-range read.
        const bool known = level >= 1 && level <= int(levels.size());
        traffic.carsWanted = known ? levels[std::size_t(level - 1)].cars : defaultCars(1);
        traffic.pedestriansWanted = known ? levels[std::size_t(level - 1)].pedestrians : defaultPedestrians(1);
        // The seed depends on the level alone, so a level gets the same one each time: level 3
        // gives 3 * 7919 + 17 = 23774. Clamping at 0 keeps a negative id from wrapping round in
        // the unsigned conversion; it gives 17.
        traffic.seed = unsigned(std::max(level, 0)) * 7919u + 17u;
    }
    refs.traffic = &traffic;

    gp.vehicleManager = &busList;
    gp.busStopBar = hud.busStopBar;
    gp.gasFillingBar = hud.gasFillingBar;
    gp.screenFader = &fader;
    gp.satisfactionBar = hud.satisfactionBar;
    gp.buttonClick = hud.buttonClick;
    gp.positionManager = &starts;
    gp.pauseMenu = hud.pauseMenu;
    gp.loadingScreen = hud.loadingScreen;
    gp.missionScreen = hud.missionScreen;
    gp.levelNo = hud.levelNo;
    gp.targetObjectiveScript = &objectives;
    gp.localAd = hud.localAd;
    gp.timeLeftText = hud.timeLeftText;
    // The speed text belongs to the driving controls, so it comes from driving and not from the
    // HUD refs.
    gp.speedText = driving.speed;
    gp.satisfactionText = hud.satisfactionText;
    gp.cameraViews = &views;
    timer.timeFilled = hud.timeFilled;

    const int level = GameConstantLocal::LevelId;
    if (level >= 1 && level <= int(levels.size()) && hud.missionText)
        hud.missionText->text = missionText(levels[std::size_t(level - 1)], city);
    // A level for which levelTime returns no value leaves the panel's text as the HUD builder made
    // it.
    if (hud.timeLimitText)
        if (std::optional<float> limit = Timer::levelTime(level))
            hud.timeLimitText->text = "Time limit " + GamePlay::minutesSeconds(*limit);

    refs.gamePlay = &gp;
    refs.objectives = &objectives;
    refs.busList = &busList;
    refs.hud = hud.canvas;
    return refs;
}

void buildLevelScene(eng::Scene& scene) { buildLevelScene(scene, LevelSceneSettings{}); }

}  // namespace game
