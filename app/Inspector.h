#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"

namespace app {

// A read-only debug overlay above everything: frame time, the active
// scene's object tree, each active script's described fields, the class-
// wide state, the stored keys and whatever sections subsystems add (the ad
// networks). F1 toggles it. It lives in the persistent scene.
class Inspector : public eng::Behaviour {
public:
    std::string_view className() const override { return "Inspector"; }

    using Section = std::function<void(std::vector<std::string>& lines)>;
    // Creates the overlay (hidden unless visible) and returns it.
    static Inspector& install(eng::Engine& engine, bool visible);
    void addSection(std::string title, Section section);

    bool visible() const { return visible_; }
    void setVisible(bool on);

    void update() override;
    // The lines the overlay shows (left column, right column), for tests.
    void snapshot(std::vector<std::string>& left, std::vector<std::string>& right) const;

private:
    void refresh();
    void showLines(eng::GameObject* column, const std::vector<std::string>& lines);

    bool visible_ = false;
    double nextRefresh_ = 0.0;
    double frameMs_ = 0.0;
    eng::GameObject* panel_ = nullptr;
    eng::GameObject* left_ = nullptr;
    eng::GameObject* right_ = nullptr;
    std::vector<std::pair<std::string, Section>> sections_;
};

}  // namespace app
