/*
 * Draws a two-column text overlay in the persistent scene and refills it from live engine state a
 * few times a second while shown. install() builds the objects once. From then on update() handles
 * the toggle key and the timer, and refresh() has snapshot() gather both columns as plain strings
 * before showLines() puts them into text objects. snapshot() touches no widget, so it gives the
 * same lines whether or not the overlay is visible.
 */
#include "app/Inspector.h"

#include <algorithm>
#include <cstdio>

#include "engine/platform/KeyStore.h"
#include "engine/platform/ads/AdPlatform.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsManagerVN.h"
#include "game/state/GameConstantLocal.h"

namespace app {

namespace {

constexpr std::size_t kMaxLines = 64;     // per column; the screen holds no more
constexpr float kLineHeight = 15.0f;      // canvas units
constexpr int kSortOrder = 32760;         // above the game, its ads and its fades

// Lists the scalar fields a describe() call names, as "name = value".
struct FieldLister : eng::Describer {
    std::vector<std::string> out;
    void field(std::string_view n, eng::FieldRef ref) override {
        if (ref.isScalar()) {
            // Vectors count as scalar too, but are left out of the list.
            if (ref.kind == eng::FieldRef::Kind::Vec2 || ref.kind == eng::FieldRef::Kind::Vec3) return;
            out.push_back(std::string(n) + " = " + eng::valueToString(ref.get()));
        } else {
            // A reference without a getter and one whose getter returns null both print as "none".
            eng::GameObject* o = ref.object ? ref.object() : nullptr;
            out.push_back(std::string(n) + " -> " + (o ? o->name() : "none"));
        }
    }
    // Operations are dropped, so listing an object runs none of them. The using lines below keep
    // the base's other overloads reachable, which these overrides would otherwise hide.
    void op(std::string_view, std::function<void(const eng::Value&)>) override {}
    using eng::Describer::field;
    using eng::Describer::op;
};

// Depth-first, two spaces of indent per level. Roots are depth 0 and the descent ends at depth 3,
// so four levels show; the child count in brackets still tells that there is more below. An
// inactive object hides its whole subtree.
void tree(eng::GameObject& o, int depth, std::vector<std::string>& lines) {
    if (lines.size() >= kMaxLines || !o.activeInHierarchy()) return;
    std::string line(std::size_t(depth) * 2, ' ');
    line += o.name();
    if (o.childCount() > 0) line += " (" + std::to_string(o.childCount()) + ")";
    lines.push_back(line);
    if (depth < 3)
        for (auto& c : o.children()) tree(*c, depth + 1, lines);
}

// Leaves out the overlay itself, which snapshot() would otherwise meet while walking the
// persistent scene.
bool isScript(const eng::Component& c) {
    return dynamic_cast<const eng::Behaviour*>(&c) != nullptr && c.className() != "Inspector";
}

}  // namespace

// A second call finds the overlay already there and only sets its visibility.
Inspector& Inspector::install(eng::Engine& engine, bool visible) {
    if (auto* existing = engine.persistentScene().findObjectOfType<Inspector>()) {
        existing->setVisible(visible);
        return *existing;
    }
    eng::Scene& s = engine.persistentScene();
    eng::GameObject& root = s.createObject("Inspector");
    root.addComponent<eng::ui::Canvas>().sortOrder = kSortOrder;
    root.addComponent<eng::ui::RectTransform>().stretch();
    Inspector& in = root.addComponent<Inspector>();
    // Hiding switches off this child only. The Inspector sits on the root, so update() can go on
    // watching for F1.
    in.panel_ = &root.addChild("Panel");
    in.panel_->addComponent<eng::ui::RectTransform>().stretch();
    auto& shade = in.panel_->addComponent<eng::ui::Image>();
    shade.color = eng::Color(0.0f, 0.0f, 0.0f, 0.6f);
    shade.raycastTarget = false;  // read-only: pointers go through to the game
    // Each column spans half the width: anchors 0 to 0.5 for the left, 0.5 to 1 for the right.
    for (auto [col, x] : {std::pair{&in.left_, 0.0f}, std::pair{&in.right_, 0.5f}}) {
        *col = &in.panel_->addChild(x == 0.0f ? "Left" : "Right");
        auto& rt = (*col)->addComponent<eng::ui::RectTransform>();
        rt.anchorMin = {x, 0.0f};
        rt.anchorMax = {x + 0.5f, 1.0f};
        rt.sizeDelta = {-20.0f, -20.0f};
    }
    s.flushAwake();
    in.setVisible(visible);
    return in;
}

// Sections run in the order added, on every snapshot(), and there is no way to remove one:
// whatever a section captures must live as long as the overlay is used.
void Inspector::addSection(std::string title, Section section) { sections_.emplace_back(std::move(title), std::move(section)); }

void Inspector::setVisible(bool on) {
    visible_ = on;
    if (panel_) panel_->setActive(on);
    // Makes the next update() refresh at once, so a reopened overlay does not keep old text for up
    // to a quarter of a second.
    nextRefresh_ = 0.0;
}

void Inspector::update() {
    double dt = engine().unscaledDeltaTime();
    // A running average in which the newest frame weighs a tenth: at 16 ms, one frame of 50 ms
    // moves it to 19.4. It starts from 0, so the first frames read low, and it is kept up while
    // hidden.
    frameMs_ = frameMs_ * 0.9 + dt * 1000.0 * 0.1;
    if (engine().input().getKeyDown("F1")) setVisible(!visible_);
    if (!visible_ || engine().realTime() < nextRefresh_) return;
    nextRefresh_ = engine().realTime() + 0.25;  // text is rebuilt a few times a second, not every frame
    refresh();
}

// Appends to both columns and cuts them at the end, so the order of the groups is their priority:
// when the scripts fill the right column, the later groups are what drops out.
void Inspector::snapshot(std::vector<std::string>& left, std::vector<std::string>& right) const {
    eng::Engine& e = engine();
    char head[160];
    // A long scene name is cut to fit the buffer.
    std::snprintf(head, sizeof head, "frame %.2f ms  scene \"%s\" (%d)  time scale %g  game time %.1f s", frameMs_,
                  e.activeScene().name().c_str(), e.activeBuildIndex(), e.timeScale(), e.time());
    left.push_back(head);
    for (auto& r : e.activeScene().roots()) tree(*r, 0, left);

    // The tree on the left covers the active scene only; scripts are collected from the persistent
    // scene as well.
    for (const auto& root : {&e.activeScene(), &e.persistentScene()})
        for (auto& r : root->roots())
            r->visit([&right](eng::GameObject& o) {
                if (!o.activeInHierarchy()) return;
                for (auto& c : o.components()) {
                    // The limit is tested before a script, not between its fields. At 60 lines, a
                    // script with 10 fields still adds 11, and the cut at the end takes 71 back to
                    // 64.
                    if (!isScript(*c) || right.size() >= kMaxLines) continue;
                    FieldLister f;
                    c->describe(f);
                    // Appended piece by piece: GCC 12 warns falsely of overlap for a
                    // literal plus a temporary string.
                    std::string head = "[";
                    head.append(c->className()).append("] on ").append(o.name());
                    right.push_back(std::move(head));
                    for (auto& l : f.out) right.push_back("  " + l);
                }
            });
    // Static state belongs to no component, so the walk above cannot find it.
    auto classWide = [&right](const char* name, void (*describe)(eng::Describer&)) {
        FieldLister f;
        describe(f);
        right.push_back(std::string("[") + name + "]");
        for (auto& l : f.out) right.push_back("  " + l);
    };
    classWide("GameConstantLocal", game::GameConstantLocal::describe);
    classWide("AdsManagerVN", game::AdsManagerVN::describeStatics);
    right.push_back("[stored keys]");
    // Strings are quoted, which tells stored text from a stored number.
    for (auto& [k, v] : e.store().entries()) {
        std::string val = std::visit([](auto& x) {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>) return "\"" + x + "\"";
            else return eng::valueToString(eng::Value(x));
        }, v);
        right.push_back("  " + k + " = " + val);
    }
    // Without an ad platform among the engine's systems the whole group is left out.
    if (auto* ads = e.findSystem<eng::ads::AdPlatform>()) {
        FieldLister f;
        ads->describe(f);
        const eng::ads::AdsConfig& c = ads->config();
        auto joined = [](const std::vector<std::string>& ids) {
            std::string out;
            for (const auto& id : ids) out += (out.empty() ? "" : ", ") + id;
            return out.empty() ? std::string("nothing") : out;
        };
        right.push_back("[ad networks]");
        right.push_back(std::string("  internet = ") + eng::ads::reachabilityName(c.reachability));
        right.push_back("  AdMob fills " + joined(c.admobFill));
        right.push_back("  AdColony fills " + joined(c.adcolonyFill));
        right.push_back("  VideoNet fills " + joined(c.videonetFill));
        for (auto& l : f.out) right.push_back("  " + l);
    }
    for (auto& [title, section] : sections_) {
        right.push_back("[" + title + "]");
        section(right);
    }
    // The groups after the scripts add lines without checking the limit. This cut also bounds how
    // many text objects showLines() creates.
    if (right.size() > kMaxLines) right.resize(kMaxLines);
    if (left.size() > kMaxLines) left.resize(kMaxLines);
}

void Inspector::refresh() {
    std::vector<std::string> left, right;
    snapshot(left, right);
    showLines(left_, left);
    showLines(right_, right);
}

void Inspector::showLines(eng::GameObject* column, const std::vector<std::string>& lines) {
    // One text per line, reused; a line's text only changes when its content does.
    while (column->childCount() < lines.size()) {
        std::size_t i = column->childCount();
        eng::GameObject& line = column->addChild("Line");
        auto& rt = line.addComponent<eng::ui::RectTransform>();
        rt.anchorMin = {0.0f, 1.0f};
        rt.anchorMax = {1.0f, 1.0f};
        rt.pivot = {0.0f, 1.0f};
        rt.anchoredPosition = {0.0f, -kLineHeight * float(i)};
        rt.sizeDelta = {0.0f, kLineHeight};
        auto& t = line.addComponent<eng::ui::Text>();
        t.fontSize = kLineHeight * 0.85f;
        t.align = eng::ui::Text::Align::Left;
        t.color = eng::Color(0.85f, 1.0f, 0.85f, 1.0f);
    }
    engine().persistentScene().flushAwake();
    for (std::size_t i = 0; i < column->childCount(); ++i) {
        eng::GameObject* line = column->child(i);
        // Spare lines are switched off, not deleted, so a column keeps as many as its longest list
        // needed.
        line->setActive(i < lines.size());
        if (i < lines.size()) {
            auto* t = line->getComponent<eng::ui::Text>();
            if (t->text != lines[i]) t->text = lines[i];
        }
    }
}

}  // namespace app
