#pragma once

// The game's 3D models, made in code: the six coaches with their wheels,
// door and lamps, passengers, bus stops and their markers, the fuel
// station, buildings, trees, street furniture, parked cars, roads and
// junction markings, and the objective arrow.
//
// Conventions: metres; +Y up; a model's forward is -Z. A coach's origin is
// the centre of its footprint on the road (y = 0 where the tyres touch).
// City props are static (merged into the renderer's batches): build them
// where they stay. Moving parts (wheels, door leaves, limbs, markers) are
// separate objects.

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Math.h"
#include "game/content/CoachSpec.h"
#include "engine/render/Mesh.h"
#include "game/content/CarShapes.h"
#include "game/content/People.h"

namespace game::models {

using eng::Color;
using eng::vec2;
using eng::vec3;

// ---------------------------------------------------------------- coaches

// A coach is built from its record's model (CoachSpec.h); the builders
// take it by reference and keep nothing of it.

// Wheel centres in the coach's space: left then right for each axle, front
// axle first (the order of the vehicle tuning's wheels).
std::vector<vec3> wheelPositions(const CoachSpec& design);

// A door as the level's scripts and cut-scenes place things by it, in the
// coach's space.
struct DoorPlace {
    vec3 sill;     // middle of the threshold, on the body's right side
    float width;   // of the opening, along the side
    float height;  // of the opening, from the sill
    vec3 kerb;     // where a passenger stands outside it, on the road plane
};
// Every door of the coach, front to back. The first is the one passengers
// board and alight by: the door object (bus child 2) stands at its sill,
// and its Animator opens them all.
std::vector<DoorPlace> doorPlaces(const CoachSpec& design);

// The shell of the coach (bus child 0): body, windows, bumpers, unlit lamp
// housings, mirrors and the lit destination sign.
void buildCoachModel(eng::GameObject& body, const CoachSpec& design);
// Wheel wheelIndex (wheelPositions order) on the object that the vehicle
// kit turns and steers: centred on it, axle along X; tyres with sidewalls
// and tread, twin tyres on a heavy bus's driven axle, and a rim whose holes
// and nuts show it turn.
void buildWheelModel(eng::GameObject& wheel, const CoachSpec& design, std::size_t wheelIndex);
// The door leaves under the door object (bus child 2, at the first door's
// sill); adds the Animator (bool "DoorOpen") if there is none and the
// motion that opens and shuts every door of the body.
void buildDoorModel(eng::GameObject& door, const CoachSpec& design);
// Lamp groups (bus children 6, 7, 8 and 9). Each lamp is a child object
// of its group with a glowing material; the groups' activity (hidden at
// load) is left to the scene. Indicators: child 0 left, child 1 right.
void buildHeadlights(eng::GameObject& group, const CoachSpec& design);
void buildBrakeLights(eng::GameObject& group, const CoachSpec& design);
void buildReverseLights(eng::GameObject& group, const CoachSpec& design);
void buildIndicators(eng::GameObject& group, const CoachSpec& design);
// Poses the cut-scene cameras (bus children 3 and 4) in the coach's space.
void placeDoorCamera(eng::GameObject& camera, const CoachSpec& design);
void placePassengersViewCamera(eng::GameObject& camera, const CoachSpec& design);

// The whole hierarchy under an empty root: 0 body, 1 wheels (children in
// wheelPositions order), 2 door, 3 door camera, 4 passengers-view camera
// (both with a disabled Camera), 5 waypoint path (empty, at the first
// door's kerb point), 6 headlights, 7 brake lights, 8 reversing lights,
// 9 indicators (0 left, 1 right); lamp groups hidden. Adds a blob shadow.
// No physics.
void buildCoach(eng::GameObject& root, const CoachSpec& design);

// The driver's cab as seen from the seat, in the eye's space (the eye at
// the origin, looking along -Z): dashboard with its gauges and wheel, the
// windscreen's pillars and the roof's edge, and the mirrors outside. Drawn
// only in the driver's view (no shadows).
struct CabShape {
    float left = -0.68f;    // x of the left wall
    float right = 1.87f;    // x of the right wall
    float screen = 1.45f;   // m from the eye to the windscreen's foot
    float dash = -0.45f;    // y of the dashboard's top
    float roof = 0.85f;     // y of the roof's inner edge
    float mirrorY = -0.1f;  // y of the mirrors' middle
};
// Built again on the same object, it takes the new shape.
void buildCab(eng::GameObject& cab, const CabShape& shape);
// The middle of a mirror's glass in the cab's space; side -1 left, 1 right.
vec3 cabMirror(const CabShape& shape, float side);

// The driver's seat of a coach: where the eye sits (in the coach's space),
// behind its own windscreen (a bonnet puts the screen well back from the
// bumper) and high enough to see over its nose, and the cab drawn round it.
struct DriverSeat {
    vec3 eye;
    float pitch = -6.0f;          // degrees: the eye looks a little down the road
    vec2 screenBase, screenTop;   // the windscreen's lower and upper edge (z, y), at the middle
    CabShape cab;
};
DriverSeat driverSeat(const CoachSpec& design);

// The layer of MeshRenderer the coach's own shell is drawn in: a camera
// inside it (the driver's) leaves it out.
inline constexpr int kShellLayer = 1;

// ---------------------------------------------------------------- people

// A passenger: a person (People.h) of look personLook(variety). Child 0
// "Figure" carries the Animator that PassengersAi drives ("Walk" bool or
// trigger, "Greet", "Sit", "Thinking" triggers) and the PersonMotion that
// moves the limbs from it; it also walks whenever its object moves.
void buildPassenger(eng::GameObject& passenger, int variety);

// ---------------------------------------------------------------- places

// Shelter with roof, glass back, bench, and the stop sign on its pole;
// faces -Z (the road in front), the kerb line along x.
void buildBusStop(eng::GameObject& stop);
// The bright marker of an objective (glowing ring, beam and a bobbing
// arrow); not static, so it can be hidden.
enum class MarkerKind { PickUp, DropOff, Fuel };
void buildStopMarker(eng::GameObject& marker, MarkerKind kind, float radius = 3.0f);
// Canopy, two pump islands, a kiosk and the price sign; the lane runs along
// Z under the canopy.
void buildFuelStation(eng::GameObject& station);
// A pump's nozzle on its hose, with the FuelNozzle that carries it to a
// bus: child 0 the nozzle, children 1 and 2 the hose's two lengths (each a
// unit long along +Z, stretched). Its holsters are the scene's to set.
void buildFuelNozzle(eng::GameObject& nozzle);

struct BuildingStyle {
    float width = 14.0f;   // along x
    float depth = 12.0f;   // along z
    int floors = 5;
    int seed = 0;          // colours, windows and roof details
    bool shopFront = true; // big windows and an awning on the -Z side
};
// A building on the ground at the object's origin, its front (-Z) to the street.
void buildBuilding(eng::GameObject& obj, const BuildingStyle& style);
void buildTree(eng::GameObject& obj, int seed);
void buildStreetLamp(eng::GameObject& obj);
void buildBench(eng::GameObject& obj);
void buildBin(eng::GameObject& obj);
void buildHydrant(eng::GameObject& obj);
void buildBollard(eng::GameObject& obj);
void buildTrafficLight(eng::GameObject& obj);
void buildParkedCar(eng::GameObject& obj, int seed);

// A straight road along Z, centred on the object: asphalt, lane markings,
// kerbs and pavements (pavementWidth each side).
void buildRoad(eng::GameObject& obj, float length, float width = 12.0f, float pavementWidth = 4.0f);
// A square junction of roads of the given width: asphalt, zebra crossings
// and stop lines on its four sides.
void buildJunction(eng::GameObject& obj, float roadWidth = 12.0f, float pavementWidth = 4.0f);
// A flat ground plane (grass, or any colour), its top 5 cm below y = 0
// where roads and pavements lie.
void buildGround(eng::GameObject& obj, vec2 size, Color color = Color(0.36f, 0.55f, 0.27f));

// The objective arrow: a solid head and shaft pointing along -Z, about
// 3.8 m long, glowing in its colour; not static (it turns).
void buildArrowModel(eng::GameObject& obj, Color colour = Color(1.0f, 0.86f, 0.12f));

// ---------------------------------------------------------------- traffic

// The town's cars (sizes in CarShapes.h): a body with wheels and tyres,
// glass, bumpers, lamps and plates, its paintwork marked for an instance's
// tint (colour alpha 1, the rest 0); its coarse twin for afar; one lamp,
// lit by an instance's glow and tint; and a car painted for good (a
// parked one, merged into the city; far: from the coarse twin).
eng::MeshPtr carMesh(CarBody body, bool far = false);
eng::MeshPtr carLampMesh();
eng::MeshPtr paintedCar(CarBody body, Color paint, bool far = false);

// ---------------------------------------------------------------- a street

// A street as a level shows it, for tests, benchmarks and backdrops: a road
// and a junction, buildings, trees and furniture, a stop with its marker
// and four passengers, the fuel station, parked cars, the coach at the stop
// under the objective arrow, and a chase-view camera.
struct DemoStreet {
    eng::GameObject* coach = nullptr;
    eng::GameObject* camera = nullptr;
    std::vector<eng::GameObject*> passengers;
};
DemoStreet buildDemoStreet(eng::Scene& scene, const CoachSpec& coach);

}  // namespace game::models
