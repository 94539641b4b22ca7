#pragma once

// The game's real build list in a test engine, with a pointer dispatcher,
// a recording URL opener and a package manager; taps, choices and slides go
// through real pointer events at a control's centre.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Assets.h"
#include "engine/platform/Device.h"
#include "engine/platform/ads/AdPlatform.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsManagerVN.h"
#include "game/frontend/Policy.h"
#include "game/scenes/BuildList.h"
#include "game/state/GameConstantLocal.h"
#include "tests/support/EngineFixture.h"

namespace frontend_test {

using namespace eng;

// What a kill of the game could leave on disk: the stored keys after each
// durable commit (a write outside a transaction, or a whole outermost
// transaction). Put in place with engine.setStore().
class CommitLog : public MemoryKeyStore {
public:
    std::vector<std::map<std::string, KeyStore::Value>> commits;

    void setInt(std::string_view k, int v) override {
        MemoryKeyStore::setInt(k, v);
        committed();
    }
    void setFloat(std::string_view k, float v) override {
        MemoryKeyStore::setFloat(k, v);
        committed();
    }
    void setString(std::string_view k, std::string_view v) override {
        MemoryKeyStore::setString(k, v);
        committed();
    }
    void deleteKey(std::string_view k) override {
        MemoryKeyStore::deleteKey(k);
        committed();
    }
    void transaction(const std::function<void()>& writes) override {
        ++depth_;
        try {
            MemoryKeyStore::transaction(writes);
        } catch (...) {
            --depth_;
            throw;
        }
        --depth_;
        committed();
    }

    static int intIn(const std::map<std::string, KeyStore::Value>& keys, const std::string& key) {
        auto it = keys.find(key);
        const int* v = it == keys.end() ? nullptr : std::get_if<int>(&it->second);
        return v ? *v : 0;
    }

private:
    void committed() {
        if (depth_ == 0) commits.push_back(entries());
    }
    int depth_ = 0;
};

class Game : public testing_support::EngineFixture {
public:
    Game() {
        // A fresh launch: the class-wide state starts over.
        game::GameConstantLocal::resetToDefaults();
        game::AdsManagerVN::resetStatics();
        game::Policy::resetStatics();
        scenes = game::buildList();
        engine.setBuildList(scenes);
        engine.system<ui::PointerDispatcher>();
        engine.provide<UrlOpener>(&urls);
        engine.provide<PackageManager>(&packages);
        engine.provide<Assets>(&assets);
        // Past the splash the ad manager always exists: every network empty.
        engine.system<ads::AdPlatform>();
        game::instantiateAdsManager(engine);
        log.addSink([this](const LogRecord& r) {
            if (!r.isGameLine()) engineLines.emplace_back(r.text);
        });
    }
    // The ad manager's class-wide handles go before the networks do.
    ~Game() { game::AdsManagerVN::resetStatics(); }

    // Whether an engine message containing every one of the words was logged.
    bool reported(std::initializer_list<std::string_view> words) const {
        for (const std::string& line : engineLines) {
            bool all = true;
            for (std::string_view w : words) all = all && line.find(w) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    // Loads a scene by name and runs its first frame (its start).
    void load(std::string_view name) {
        ASSERT_TRUE(engine.loadSceneNow(name)) << name;
        frames(1);
    }
    // The app starts again: class-wide state back to its launch values, the
    // stored keys kept.
    void relaunch(std::string_view scene) {
        game::GameConstantLocal::resetToDefaults();
        game::AdsManagerVN::resetStatics();
        game::Policy::resetStatics();
        load(scene);
    }

    // Another launch of the game on this device: the stored keys of other,
    // everything else new.
    void keysFrom(const Game& other) {
        for (auto& [k, v] : other.store.entries()) {
            if (auto* i = std::get_if<int>(&v)) store.setInt(k, *i);
            else if (auto* f = std::get_if<float>(&v)) store.setFloat(k, *f);
            else store.setString(k, std::get<std::string>(v));
        }
    }

    template <class T>
    T& script() {
        T* t = engine.activeScene().findObjectOfType<T>();
        EXPECT_NE(t, nullptr);
        return *t;
    }

    // An object of the active scene by its path of names ("Canvas/Play"),
    // hidden ones included.
    GameObject& at(std::string_view path) {
        GameObject* o = nullptr;
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t end = path.find('/', start);
            if (end == std::string_view::npos) end = path.size();
            std::string_view part = path.substr(start, end - start);
            GameObject* next = nullptr;
            if (!o) {
                for (auto& r : engine.activeScene().roots())
                    if (r->name() == part) next = r.get();
            } else {
                next = o->findChild(part);
            }
            if (!next) {
                ADD_FAILURE() << "no object " << path;
                throw std::runtime_error("no object");
            }
            o = next;
            start = end + 1;
        }
        return *o;
    }
    bool shown(std::string_view path) { return at(path).activeInHierarchy(); }
    std::string text(std::string_view path) { return at(path).getComponent<ui::Text>()->text; }

    vec2 centreOf(GameObject& o) {
        auto* rt = o.getComponent<ui::RectTransform>();
        EXPECT_NE(rt, nullptr) << o.name();
        return rt->screenRect(engine.input().screenSize()).center();
    }
    // A press and release at the control's centre, then a frame.
    void tap(GameObject& o) {
        EXPECT_TRUE(o.activeInHierarchy()) << "tapping hidden " << o.name();
        vec2 p = centreOf(o);
        engine.input().queuePointer({0, PointerAction::Down, p, false});
        engine.input().queuePointer({0, PointerAction::Up, p, false});
        frames(1);
    }
    void tap(std::string_view path) { tap(at(path)); }
    // Opens the dropdown and taps entry i of its list.
    void choose(std::string_view dropdownPath, int i) {
        GameObject& dd = at(dropdownPath);
        tap(dd);
        GameObject* list = dd.getComponent<ui::Dropdown>()->list();
        ASSERT_NE(list, nullptr) << "the list did not open";
        tap(*list->child(std::size_t(i)));
    }
    // A press on the slider where it puts the handle at value, and release.
    void slide(std::string_view sliderPath, float value) {
        GameObject& s = at(sliderPath);
        auto r = s.getComponent<ui::RectTransform>()->screenRect(engine.input().screenSize());
        vec2 p{r.min.x + value * r.size().x, r.center().y};
        engine.input().queuePointer({0, PointerAction::Down, p, false});
        engine.input().queuePointer({0, PointerAction::Up, p, false});
        frames(1);
    }

    // Runs frames until the named scene is active (a fade takes 0.5 s to load).
    bool reaches(std::string_view name, double within = 1.5) {
        for (int i = 0; i < int(within * 60); ++i) {
            if (engine.activeScene().name() == name) return true;
            frames(1);
        }
        return engine.activeScene().name() == name;
    }

    void installSibling(bool installed) {
        packages.set(game::GameConstantLocal::localAdId,
                     installed ? ListPackageManager::Answer::Yes : ListPackageManager::Answer::No);
    }
    std::string lastLink() const { return urls.opened().empty() ? std::string() : urls.opened().back(); }

    std::vector<std::string> engineLines;
    RecordingUrlOpener urls;
    ListPackageManager packages;
    Assets assets{TD_SOURCE_DATA_DIR};  // the shipped buses and levels
};

}  // namespace frontend_test
