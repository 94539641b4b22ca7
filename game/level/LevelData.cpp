/*
 * Turns the city and level JSON into checked structs, and a level into the mission panel's words.
 * loadLevelContent() has to parse the city first, because parseLevels() turns stop ids into
 * indices of that city's stops and checks fuel objectives against it. missionText() uses those
 * indices without checking them again, so a level must stay with the city it was parsed with.
 */
#include "game/level/LevelData.h"

#include <nlohmann/json.hpp>

#include "game/level/Timer.h"

namespace game {

// Level 1 gets 27 cars and 22 pedestrians, level 15 gets 69 and 50.
int defaultCars(int level) { return 24 + 3 * level; }
int defaultPedestrians(int level) { return 20 + 2 * level; }

std::vector<LevelDef> parseLevels(const nlohmann::json& file, const std::string& shownName, const CityData& city) {
    JsonNode root(file, shownName);
    root.onlyKeys({"levels"});
    JsonNode list = root["levels"];
    if (list.size() != std::size_t(kLevelCount))
        list.fail("holds " + std::to_string(list.size()) + " levels; the game has " + std::to_string(kLevelCount));
    std::vector<LevelDef> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonNode n = list[i];
        n.onlyKeys({"level", "start", "objectives", "routeLength", "traffic"});
        LevelDef def;
        def.level = n["level"].integer(1, kLevelCount);
        // The number must match the place in the list, so that the result's element i is known to
        // be level i + 1.
        if (def.level != int(i) + 1)
            n["level"].fail("is " + std::to_string(def.level) + " but stands in place " + std::to_string(i + 1) +
                            "; list the levels in order from 1");
        def.start = parsePlace(n["start"], city, city.junctionClearance);
        JsonNode objectives = n["objectives"];
        if (objectives.size() == 0) objectives.fail("is empty; a level needs at least one objective");
        // Starts anew for each level: a pick-up in level 1 does not allow level 2 to open with a
        // drop-off.
        bool boarded = false;
        for (std::size_t k = 0; k < objectives.size(); ++k) {
            JsonNode o = objectives[k];
            LevelObjective obj;
            const std::string type = o["type"].word({"pickup", "dropoff", "fuel"});
            if (type == "fuel") {
                o.onlyKeys({"type"});
                if (!city.fuelStation) o["type"].fail("names the fuel station, but the city has none");
                obj.kind = ObjectiveKind::Fuel;
            } else {
                o.onlyKeys({"type", "stop", "passengers"});
                obj.kind = type == "pickup" ? ObjectiveKind::PickUp : ObjectiveKind::DropOff;
                const std::string id = o["stop"].string();
                obj.stop = city.stopIndex(id);
                if (obj.stop < 0) {
                    std::string known;
                    for (const CityStop& s : city.stops) known += (known.empty() ? "" : ", ") + s.id;
                    // Keeps the message readable for a city with many stops.
                    if (known.size() > 300) known = known.substr(0, 300) + "...";
                    o["stop"].fail("names the unknown stop " + shownText(id) + " (the city has: " + known + ")");
                }
                obj.passengers = o.integer("passengers", 0, 8, 3);
                if (obj.kind == ObjectiveKind::DropOff && !boarded)
                    o["type"].fail("is a drop-off before any pick-up: nobody is on board yet");
                boarded = boarded || obj.kind == ObjectiveKind::PickUp;
            }
            if (!def.objectives.empty()) {
                const LevelObjective& prev = def.objectives.back();
                // Two fuel entries in a row clash, and so do two entries at one stop, even a
                // pick-up followed by a drop-off. Fuel keeps stop at -1 and a found stop is 0 or
                // more, so fuel next to a stop never matches.
                if (prev.kind == ObjectiveKind::Fuel ? obj.kind == ObjectiveKind::Fuel : prev.stop == obj.stop)
                    o.fail("is at the same place as the objective before it; the bus would serve it without moving");
            }
            def.objectives.push_back(obj);
        }
        // Set before the traffic block is read, because they serve as its fallbacks: a block that
        // gives only "cars" keeps the level's default pedestrians.
        def.cars = defaultCars(def.level);
        def.pedestrians = defaultPedestrians(def.level);
        if (n.has("traffic")) {
            JsonNode t = n["traffic"];
            t.onlyKeys({"cars", "pedestrians"});
            def.cars = t.integer("cars", 0, 200, def.cars);
            def.pedestrians = t.integer("pedestrians", 0, 200, def.pedestrians);
        }
        const float time = Timer::levelTime(def.level).value_or(0.0f);
        // The upper limit is what a bus covers at a steady 15 m/s in the level's time: 600 s would
        // allow up to 9000 m.
        def.routeLength = float(n["routeLength"].number(1.0, double(time) * 15.0));
        out.push_back(std::move(def));
    }
    return out;
}

LevelContent loadLevelContent(const std::string& dataFolder) {
    std::string base = dataFolder;
    // An empty folder gets no slash, which would turn the relative "city.json" into a path from
    // the root.
    if (!base.empty() && base.back() != '/') base += '/';
    LevelContent c;
    c.city = parseCity(readJsonFile(base + "city.json", base + "city.json"), base + "city.json");
    c.levels = parseLevels(readJsonFile(base + "levels.json", base + "levels.json"), base + "levels.json", c.city);
    return c;
}

// Numbers the objectives from 1 in the order they are served. Each line ends in a newline, the
// last one too, and a level without objectives gives an empty text.
std::string missionText(const LevelDef& level, const CityData& city) {
    std::string text;
    int n = 1;
    for (const LevelObjective& o : level.objectives) {
        text += std::to_string(n++) + ". ";
        switch (o.kind) {
        case ObjectiveKind::PickUp: text += "Pick up passengers at " + city.stops[std::size_t(o.stop)].name; break;
        case ObjectiveKind::DropOff: text += "Drop passengers at " + city.stops[std::size_t(o.stop)].name; break;
        case ObjectiveKind::Fuel: text += "Refuel at the fuel station"; break;
        }
        text += "\n";
    }
    return text;
}

}  // namespace game
