#include "game/scenes/CityBuilder.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <random>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Animator.h"
#include "engine/paths/PathMover.h"
#include "engine/paths/WaypointPath.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/BusColliderController.h"
#include "game/level/PassengersAi.h"
#include "game/content/CityMesh.h"
#include "game/content/ModelMotion.h"
#include "game/content/Models.h"
#include "game/scenes/CityScenery.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::vec3;
using namespace city;

namespace {

void instantiate(GameObject& root, const std::vector<SceneryGroup>& groups) {
    for (const SceneryGroup& g : groups) {
        GameObject* tile = root.findChild(g.tile);
        if (!tile) tile = &root.addChild(g.tile);
        GameObject& o = tile->addChild(g.kind);
        o.setTag(g.tag);
        for (const auto& [centre, size] : g.boxes) {
            auto& col = o.addComponent<eng::BoxCollider>();
            col.center = centre;
            col.size = size;
        }
        if (g.mesh) {
            auto& r = o.addComponent<eng::MeshRenderer>();
            r.makeMesh = [mesh = g.mesh] { return mesh->get(); };
            r.isStatic = true;
            // A few pixels at most from afar.
            using D = eng::MeshRenderer::Detail;
            auto is = [&](std::initializer_list<const char*> kinds) {
                return std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return g.kind == k; });
            };
            r.detail = is({"Markings", "BayMarkings", "Bins", "Benches"}) ? D::Small
                       : is({"Trees", "TreesFar", "LampPosts", "ParkedCars", "ParkedCarsFar", "Signals", "Shopfronts",
                             "ShopfrontsFar"})
                           ? D::Prop
                           : D::None;
            // Trees, windows, shop fronts, roofs and parked cars come twice:
            // in full, and coarse for afar.
            using R = eng::MeshRenderer::Range;
            r.range = is({"Trees", "Facades", "Shopfronts", "Roofs", "ParkedCars"})                   ? R::Near
                      : is({"TreesFar", "FacadesFar", "ShopfrontsFar", "RoofsFar", "ParkedCarsFar"}) ? R::Far
                                                                                                       : R::Any;
        }
    }
}

// Shelter, sign and bay markings of a stop; pumps and canopy at the station.
void buildBayScenery(Scenery& s, const CityData& c, const StreetPlace& place, bool station, const BayLayout& bay) {
    const float k = c.kerbOffset(), kh = c.kerbHeight, ns = place.northSouth;
    const float ahead = aheadSign(place.heading);
    auto at = [&](float along, float lateral, float y) {
        StreetPlace q = place;
        q.at = place.at + ahead * along;
        return c.point(q, lateral) + vec3(0, y, 0);
    };
    // Yellow box of the bay on the road.
    for (float side : {c.laneWidth + 0.1f, k - 0.1f}) {
        const vec3 m = at(0, side, 0.006f);
        s.mesh("BayMarkings", "Untagged", m).plate(m, sized(ns, c.bayLength, 0.012f, 0.2f), kBayYellow);
    }
    for (float end : {-c.bayLength / 2, c.bayLength / 2}) {
        const vec3 m = at(end, c.kerbLaneOffset(), 0.006f);
        s.mesh("BayMarkings", "Untagged", m).plate(m, sized(ns, 0.2f, 0.012f, c.laneWidth), kBayYellow);
    }
    if (!station) {
        const float mid = bay.standAhead;
        s.box("Shelters", citytag::Shelter, at(mid, k + 3.9f, kh + 1.3f), sized(ns, 4.6f, 2.6f, 0.15f), kGlass);
        // The roof is solid too: the cameras keep out of it.
        s.box("Shelters", citytag::Shelter, at(mid, k + 3.2f, kh + 2.7f), sized(ns, 5.0f, 0.15f, 1.8f),
              Color(0.2f, 0.35f, 0.7f));
        for (float e : {-2.3f, 2.3f})
            s.box("Shelters", citytag::Shelter, at(mid + e, k + 2.5f, kh + 1.3f), {0.12f, 2.6f, 0.12f}, kDarkMetal);
        // The bench under the roof, where a waiting passenger may sit.
        s.box("Shelters", citytag::Bench, at(mid, k + kBenchFromKerb, kh + 0.42f), sized(ns, 3.2f, 0.06f, 0.46f),
              Color(0.55f, 0.36f, 0.2f));
        for (float e : {-1.4f, 1.4f})
            s.box("Shelters", citytag::Bench, at(mid + e, k + kBenchFromKerb, kh + 0.2f), sized(ns, 0.08f, 0.4f, 0.4f),
                  kDarkMetal, false);
        const float front = mid + bay.standLength / 2 + 1.0f;
        s.box("Shelters", citytag::Shelter, at(front, k + 0.5f, kh + 1.6f), {0.12f, 3.2f, 0.12f}, kDarkMetal);
        s.mesh("Shelters", citytag::Shelter, at(front, k, 0))
            .box(at(front, k + 0.5f, kh + 3.0f), sized(ns, 0.08f, 0.8f, 0.8f), Color(0.15f, 0.4f, 0.85f));
        return;
    }
    // The pumps on their island: a red body under a white cap, a lit price
    // display and the holster on the road side, where the nozzle hangs.
    s.mesh("Station", citytag::Pump, at(bay.standAhead, k, 0))
        .box(at(bay.standAhead, k + kPumpFromKerb, kh + 0.08f), sized(ns, 2 * kPumpSpacing + 2.4f, 0.16f, 1.3f),
             Color(0.7f, 0.7f, 0.68f));
    for (float e : {-kPumpSpacing, 0.0f, kPumpSpacing}) {
        const float a = bay.standAhead + e, road = k + kPumpFromKerb - 0.35f;
        s.box("Station", citytag::Pump, at(a, k + kPumpFromKerb, kh + 0.9f), sized(ns, 1.0f, 1.8f, 0.7f),
              Color(0.85f, 0.2f, 0.15f));
        MeshBatch& m = s.mesh("Station", citytag::Pump, at(a, k, 0));
        m.box(at(a, k + kPumpFromKerb, kh + 1.86f), sized(ns, 1.1f, 0.14f, 0.8f), Color(0.95f, 0.95f, 0.93f));
        m.box(at(a, road - 0.01f, kh + 1.45f), sized(ns, 0.7f, 0.34f, 0.02f), Color(0.12f, 0.14f, 0.16f));
        m.box(at(a, road - 0.02f, kh + 1.47f), sized(ns, 0.55f, 0.2f, 0.02f), Color(0.55f, 0.95f, 0.75f));
        m.box(at(a, road - 0.05f, kh + 1.0f), sized(ns, 0.3f, 0.3f, 0.1f), Color(0.2f, 0.2f, 0.22f));
        m.box(at(a, k + kPumpFromKerb, kh + 0.45f), sized(ns, 1.04f, 0.12f, 0.74f), Color(0.95f, 0.95f, 0.93f));
    }
    for (float e : {-9.0f, 9.0f})
        s.box("Station", citytag::Pump, at(bay.standAhead + e, k + c.pavementWidth - 0.6f, kh + 2.7f),
              {0.4f, 5.4f, 0.4f}, Color(0.9f, 0.9f, 0.9f));
    // The canopy, high over the tallest coach; solid for the cameras.
    s.box("Station", citytag::Pump, at(bay.standAhead, k + 0.5f, 5.6f), sized(ns, 22, 0.5f, 2 * c.pavementWidth + 1),
          Color(0.95f, 0.95f, 0.95f));
}

}  // namespace

// The middle of the place where the bus has to stand, in the centre of the kerb lane and
// standAhead metres forward of the stop's own position.
vec3 standCentre(const CityData& city, const StreetPlace& place, const BayLayout& bay) {
    StreetPlace q = place;
    q.at += aheadSign(place.heading) * bay.standAhead;
    return city.point(q, city.kerbLaneOffset());
}

struct CityGeometry {
    std::vector<SceneryGroup> groups;
};

std::shared_ptr<const CityGeometry> generateCity(const CityData& city, const CitySettings& settings) {
    Scenery s(city);
    buildGround(s, city, settings);
    buildJunctions(s, city);
    buildBuildings(s, city);
    buildLandmarks(s, city);
    buildFurniture(s, city, settings);
    for (const CityStop& stop : city.stops) buildBayScenery(s, city, stop.place, false, settings.bay);
    if (city.fuelStation) buildBayScenery(s, city, *city.fuelStation, true, settings.bay);
    auto g = std::make_shared<CityGeometry>();
    g->groups = s.finish();
    return g;
}

void instantiateCity(GameObject& root, const CityGeometry& geometry) { instantiate(root, geometry.groups); }

// Forces every deferred mesh to be built now instead of when it is first drawn, and returns the
// total number of vertices.
std::size_t makeCityMeshes(const CityGeometry& geometry) {
    std::size_t vertices = 0;
    for (const SceneryGroup& g : geometry.groups)
        if (g.mesh) vertices += g.mesh->get()->vertices.size();
    return vertices;
}

// Both stages in one call. The geometry is dropped at the end, but the renderers keep their meshes
// alive.
void buildCity(GameObject& root, const CityData& city, const CitySettings& settings) {
    instantiateCity(root, *generateCity(city, settings));
}

GameObject& buildObjective(GameObject& group, const CityData& city, const LevelObjective& o, int index,
                           const CitySettings& settings) {
    const BayLayout& bay = settings.bay;
    const bool fuel = o.kind == ObjectiveKind::Fuel;
    const StreetPlace& place = fuel ? *city.fuelStation : city.stops[std::size_t(o.stop)].place;
    const std::string what = fuel ? "Fuel Station" : city.stops[std::size_t(o.stop)].name;
    GameObject& root = group.addChild(std::to_string(index + 1) + " " + what);
    root.transform().setPosition(standCentre(city, place, bay));
    root.transform().setRotation(rotationOf(place.heading));
    Rng rng(unsigned(1000 + index * 17 + o.stop * 31 + o.passengers));

    // Local frame: forward -Z the way traffic goes, +X towards the kerb; the
    // kerb lies at x = kerbToKerbLane.
    const float kerb = city.kerbOffset() - city.kerbLaneOffset();
    const float kh = city.kerbHeight;

    // 0 passengers, filled below once their walks exist
    GameObject& people = root.addChild("Passengers");

    // 1 camera at the stop, across the road, looking at the door
    GameObject& cam = root.addChild("Stop Camera");
    cam.transform().setLocalPosition({-9.0f, 3.2f, 9.0f});
    cam.transform().lookAt(root.transform().transformPoint({1.8f, 1.2f, -3.0f}));
    auto& camera = cam.addComponent<eng::Camera>();
    camera.depth = 2;
    camera.setEnabled(false);

    // 2 marker: the stand outlined on the road and a beacon above it
    GameObject& marker = root.addChild("Marker");
    {
        const Color glow = fuel ? Color(1, 0.55f, 0.1f)
                                : o.kind == ObjectiveKind::PickUp ? Color(0.2f, 1, 0.35f) : Color(0.25f, 0.6f, 1);
        const float half = city.laneWidth / 2, len = bay.standLength;
        MeshBatch m;
        m.box({-half, 0.03f, 0}, {0.3f, 0.04f, len}, glow);
        m.box({half, 0.03f, 0}, {0.3f, 0.04f, len}, glow);
        m.box({0, 0.03f, -len / 2}, {city.laneWidth, 0.04f, 0.3f}, glow);
        m.box({0, 0.03f, len / 2}, {city.laneWidth, 0.04f, 0.3f}, glow);
        m.box({0, 7.0f, 0}, {1.3f, 1.3f, 1.3f}, glow, 45.0f);
        m.box({0, 5.6f, 0}, {0.25f, 1.2f, 0.25f}, glow);
        auto& r = marker.addComponent<eng::MeshRenderer>();
        r.mesh = m.finish("marker");
        r.material.emissive = 1.0f;
        r.castShadows = false;
    }

    // 3 zones: back and front of the stand, kerb side
    GameObject& zones = root.addChild("Zones");
    const char* tag = fuel ? zonetag::Gas : o.kind == ObjectiveKind::PickUp ? zonetag::Pick : zonetag::Drop;
    const float inner = bay.zoneFromCentreline - city.kerbLaneOffset(), outer = kerb + 0.5f;
    const float mid = bay.standLength / 2 - bay.zoneDepth / 2;
    for (float z : {mid, -mid}) {
        GameObject& zone = zones.addChild(z > 0 ? "Back Zone" : "Front Zone");
        zone.setTag(tag);
        zone.transform().setLocalPosition({(inner + outer) / 2, bay.zoneHeight / 2, z});
        auto& t = zone.addComponent<eng::BoxCollider>();
        t.isTrigger = true;
        t.size = {outer - inner, bay.zoneHeight, bay.zoneDepth};
    }

    // 4 the alighting passengers' walks, fixed in the world
    GameObject& walks = root.addChild("Walks");
    // Where the bus comes from: the waiting look that way.
    const vec3 upStreet = root.transform().rotation() * vec3(0, 0, 1);
    for (int i = 0; i < (fuel ? 0 : o.passengers); ++i) {
        GameObject& p = people.addChild("Passenger " + std::to_string(i + 1));
        models::PersonLook look = models::personLook(int(1000 + index * 17 + o.stop * 31 + i * 7));
        auto& ai = p.addComponent<PassengersAi>();
        auto& mover = p.addComponent<eng::PathMover>();
        mover.speed = rng(1.35f, 1.6f);
        if (o.kind == ObjectiveKind::PickUp) {
            // A loose group on the pavement where the door will stop (a
            // bus's door stands 4 to 6 m ahead of the stand's centre), one
            // of them on the shelter's bench.
            static constexpr float kSpots[][2] = {{1.1f, -4.4f}, {1.9f, -5.8f}, {0.8f, -6.9f}, {1.6f, -3.3f}, {2.3f, -7.6f}};
            const auto& spot = kSpots[std::size_t(i) % std::size(kSpots)];
            const bool sits = i == 3;
            if (sits) {
                look.height = 1.0f;  // the bench's height
                p.transform().setLocalPosition({kerb + kBenchFromKerb, kh, 0.6f});
            } else {
                p.transform().setLocalPosition({kerb + spot[0], kh, spot[1] - 1.6f * float(i / 5)});
            }
            p.transform().setLocalEulerAngles({0, 90.0f + (sits ? 0.0f : rng(-25, 25)), 0});
            switch (i % 4) {
            case 0: ai.startIdle = true; break;
            case 1: ai.startThinking = true; break;
            case 2: ai.startGreet = true; break;
            default: ai.startSit = true; break;
            }
            mover.hideAtEnd = true;  // in through the door
        } else {
            // Out of the door of a bus standing in the middle of the stand;
            // the cut-scene moves them to the bus's own door.
            const float z = -5.2f + 0.5f * float(i);
            p.transform().setLocalPosition({1.9f, kh, z});
            p.transform().setLocalEulerAngles({0, -90, 0});
            GameObject& w = walks.addChild("Walk " + std::to_string(i + 1));
            auto& path = w.addComponent<eng::WaypointPath>();
            const float away = (i % 2 == 0 ? -1.0f : 1.0f) * (10.0f + 2.0f * float(i));
            path.points = {{kerb + 1.6f, kh, z}, {kerb + 2.2f + 0.4f * float(i % 3), kh, z + away}};
            mover.setPath(&path);
        }
        models::buildPerson(p, look);
        models::personMotion(p)->lookDirection = upStreet;
    }
    if (o.kind == ObjectiveKind::DropOff) people.setActive(false);

    // 5 at the station: the pumps' nozzle, carried into the bus's filler
    // while it takes its fuel (holsters on the pumps' road side)
    if (fuel) {
        GameObject& nozzle = root.addChild("Nozzle");
        models::buildFuelNozzle(nozzle);
        auto* n = nozzle.getComponent<models::FuelNozzle>();
        for (float z : {kPumpSpacing, 0.0f, -kPumpSpacing}) n->holsters.push_back({kerb + kPumpFromKerb - 0.4f, kh + 1.25f, z});
    }

    root.setActive(false);
    return root;
}

}  // namespace game
