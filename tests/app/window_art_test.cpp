// The game's UI art: every file under data/ui loads and draws something
// that is neither empty nor a plain block; every pressed look has its control;
// gradients shade across their shapes.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/backend/UiRenderer.h"
#include "engine/backend/UiSprites.h"
#include "engine/ui/Widgets.h"
#include "tests/app/window_support.h"
#include "tests/support/TempFolder.h"

namespace window_test {
namespace {

using namespace eng;
using namespace eng::ui;

std::vector<std::string> artNames() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::string(TD_SOURCE_DATA_DIR) + "/ui"))
        if (e.path().extension() == ".svg" || e.path().extension() == ".png") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WindowArt : public WindowFixture {
protected:
    // One page of the sheet: cells of 180 canvas units, a grey ground.
    void sheet(const std::vector<std::string>& names, std::vector<GameObject*>& cells) {
        loadCanvas(
            [&names, &cells](GameObject& c) {
                for (std::size_t i = 0; i < names.size(); ++i) {
                    GameObject& g = c.addChild(names[i]);
                    float x = 110.0f + 190.0f * float(i % 10), y = -110.0f - 190.0f * float(i / 10);
                    g.addComponent<RectTransform>().place({0.0f, 1.0f}, {x, y}, {170.0f, 170.0f});
                    g.addComponent<Image>().sprite = names[i];
                    cells.push_back(&g);
                }
            },
            Color(0.5f, 0.5f, 0.5f));
    }
};

TEST_F(WindowArt, EveryArtFileLoadsAndDrawsAPicture) {
    open(1920, 1080);
    std::vector<std::string> all = artNames();
    ASSERT_GT(all.size(), 40u);
    for (std::size_t page = 0; page * 50 < all.size(); ++page) {
        std::vector<std::string> names(all.begin() + long(page * 50),
                                       all.begin() + long(std::min(all.size(), page * 50 + 50)));
        std::vector<GameObject*> cells;
        sheet(names, cells);
        Pixels p = grab();
        keep("art-" + std::to_string(page));
        const vec2 screen{float(window->width()), float(window->height())};
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_TRUE(window->ui().sprites().exists(names[i]));
            Rect r = cells[i]->getComponent<RectTransform>()->screenRect(screen);
            // Drawn art changes the grey ground somewhere in its cell, and is
            // more than one flat colour.
            int changed = 0;
            std::vector<bool> seen(4096, false);
            int colours = 0;
            for (int y = int(r.min.y) + 1; y < int(r.max.y) - 1; y += 2)
                for (int x = int(r.min.x) + 1; x < int(r.max.x) - 1; x += 2) {
                    const auto* px = p.at(x, y);
                    if (std::abs(px[0] - 127) + std::abs(px[1] - 127) + std::abs(px[2] - 127) > 30) ++changed;
                    int k = (px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4);
                    if (!seen[std::size_t(k)]) seen[std::size_t(k)] = true, ++colours;
                }
            EXPECT_GT(changed, 40);
            EXPECT_GT(colours, 2);
        }
    }
}

// The SVG rasteriser draws no text, and takes a gradient's plain numbers
// as pixels even in bounding-box units (a gradient from 0 to 1 would end
// one pixel in): the art has no text and gives gradients in percent.
TEST(ArtFiles, UseOnlyWhatTheSvgRasteriserDraws) {
    int gradients = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(TD_SOURCE_DATA_DIR) + "/ui")) {
        if (e.path().extension() != ".svg") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string svg = text.str();
        EXPECT_EQ(svg.find("<text"), std::string::npos) << e.path().filename() << " has text, which is not drawn";
        for (const char* kind : {"<linearGradient", "<radialGradient"}) {
            for (auto at = svg.find(kind); at != std::string::npos; at = svg.find(kind, at + 1)) {
                const std::string tag = svg.substr(at, svg.find('>', at) - at);
                ++gradients;
                if (tag.find("userSpaceOnUse") != std::string::npos) continue;
                for (const char* attr : {" x1=\"", " y1=\"", " x2=\"", " y2=\"", " cx=\"", " cy=\"", " r=\"", " fx=\"", " fy=\""}) {
                    const auto v = tag.find(attr);
                    if (v == std::string::npos) continue;
                    const auto close = tag.find('"', v + std::strlen(attr));
                    EXPECT_EQ(tag[close - 1], '%') << e.path().filename() << ": " << tag;
                }
            }
        }
    }
    EXPECT_GT(gradients, 40);
}

TEST_F(WindowArt, AButtonsGradientShadesItsFaceFromLightToDark) {
    open(1280, 720);
    GameObject* button = nullptr;
    loadCanvas(
        [&button](GameObject& c) {
            GameObject& g = c.addChild("Button");
            g.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {960, 480});
            g.addComponent<Image>().sprite = "button_green";
            button = &g;
        },
        Color(0, 0, 0, 0));
    Pixels p = grab();
    const Rect r = button->getComponent<RectTransform>()->screenRect({float(window->width()), float(window->height())});
    // Below the gloss along the middle: higher up is lighter.
    const int x = int(r.center().x);
    const auto* high = p.at(x, int(r.min.y + r.size().y * 0.5f));
    const auto* low = p.at(x, int(r.min.y + r.size().y * 0.2f));
    EXPECT_GT(int(high[0]), int(low[0]) + 4);
}

// Covering art keeps its shape on a rectangle of another shape, cut where
// it overflows: the round coin over a 2:1 window stays round (a stretched
// one is an ellipse that leaves the corners bare), and the kept point
// chooses which part shows.
TEST_F(WindowArt, CoveringArtKeepsItsShapeAndShowsTheKeptPart) {
    open(1280, 640);
    Image* coin = nullptr;
    loadCanvas(
        [&coin](GameObject& c) {
            GameObject& g = c.addChild("Coin");
            g.addComponent<RectTransform>().stretch();
            coin = &g.addComponent<Image>();
            coin->sprite = "coin";
        },
        Color(0.0f, 0.0f, 1.0f));
    auto ground = [&](const Pixels& p, float fx, float fy) {
        const auto* px = p.at(int(fx * float(p.w)), int(fy * float(p.h)));
        return px[2] > 200 && px[0] < 40 && px[1] < 40;
    };
    Pixels stretched = grab();
    EXPECT_TRUE(ground(stretched, 0.1f, 0.1f)) << "a stretched coin leaves the corners bare";
    EXPECT_FALSE(ground(stretched, 0.5f, 0.03f));

    coin->cover = true;
    frames(2);
    Pixels covered = grab();
    // The coin as wide as the window (its diameter 1280 px), its middle
    // 640 rows shown: a tenth in from a corner is well inside the circle.
    for (float fx : {0.1f, 0.9f})
        for (float fy : {0.1f, 0.9f}) EXPECT_FALSE(ground(covered, fx, fy)) << fx << "," << fy;

    // The bottom kept: the coin's lower rim runs just above the window's
    // bottom corners, and they show the ground beyond it.
    coin->coverKeep = vec2(0.5f, 0.0f);
    frames(2);
    Pixels bottom = grab();
    EXPECT_TRUE(ground(bottom, 0.02f, 0.02f));
    EXPECT_TRUE(ground(bottom, 0.98f, 0.02f));
    EXPECT_FALSE(ground(bottom, 0.5f, 0.1f));
}

// Art with clear corners or sides is drawn only inside its ink's outline:
// the picture is the one the whole rectangle gives, upright and turned.
TEST_F(WindowArt, ArtDrawnInsideItsOutlineLooksAsTheWholeRectangle) {
    open(1920, 1080);
    const std::vector<std::string> all = artNames();
    for (float turn : {0.0f, 33.0f}) {
        SCOPED_TRACE("turned " + std::to_string(turn));
        for (std::size_t page = 0; page * 50 < all.size(); ++page) {
            std::vector<std::string> names(all.begin() + long(page * 50),
                                           all.begin() + long(std::min(all.size(), page * 50 + 50)));
            std::vector<GameObject*> cells;
            sheet(names, cells);
            for (GameObject* g : cells) g->transform().setLocalEulerAngles({0.0f, 0.0f, turn});
            frames(1);
            Pixels outlined = grab();
            window->ui().setOutlineSprites(false);
            Pixels whole = grab();
            window->ui().setOutlineSprites(true);
            int worst = 0;
            for (std::size_t i = 0; i < whole.rgb.size(); ++i)
                worst = std::max(worst, std::abs(int(outlined.rgb[i]) - int(whole.rgb[i])));
            // The fan's inner edges interpolate a step or two differently.
            EXPECT_LE(worst, 3) << "page " << page;
        }
    }
}

TEST_F(WindowArt, WidgetsDrawTheirMovingPartsWithTheirOwnArt) {
    // The slider's knob, the dropdown's arrow and the toggle's tick are art
    // the renderer asks for by name: each must be there, pressed or not.
    open(1280, 720);
    loadCanvas(
        [](GameObject& c) {
            GameObject& slider = c.addChild("Slider");
            slider.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 200}, {600, 60});
            slider.addComponent<Image>().sprite = "slider_track";
            slider.addComponent<Slider>();
            GameObject& dd = c.addChild("Dropdown");
            dd.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {600, 90});
            dd.addComponent<Image>().sprite = "dropdown";
            dd.addComponent<Dropdown>().options = {"Low", "High"};
            GameObject& plain = c.addChild("Plain dropdown");  // the renderer's own caret
            plain.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, -100}, {600, 90});
            plain.addComponent<Image>();
            plain.addComponent<Dropdown>().options = {"Low", "High"};
            GameObject& tg = c.addChild("Toggle");
            tg.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, -200}, {90, 90});
            tg.addComponent<Image>().sprite = "toggle_box";
            tg.addComponent<Toggle>().isOn = true;
        },
        Color(0, 0, 0, 0));
    frames(3);
    grab();
    keep("widgets");
    EXPECT_EQ(logged("not found"), 0);
    EXPECT_EQ(logged("cannot be read"), 0);
}

TEST_F(WindowArt, EveryPressedLookBelongsToAControl) {
    open(1280, 720);
    auto& sprites = window->ui().sprites();
    int pairs = 0;
    for (const std::string& n : artNames()) {
        if (!n.ends_with("_pressed")) continue;
        std::string base = n.substr(0, n.size() - 8);
        SCOPED_TRACE(n);
        ASSERT_TRUE(sprites.exists(base));
        ++pairs;
    }
    // Pedals, menu buttons, round buttons and the driving buttons.
    EXPECT_GE(pairs, 10);
}

// The menu's rasters kept between starts (RasterCache): a start that reads
// them back draws the same pixels as one that drew them from the SVGs, and
// a damaged file is said once and drawn again, the picture unchanged.
TEST_F(WindowArt, TheMainMenuReadFromTheRasterCacheLooksAsDrawnFromItsSvgs) {
    testing_support::TempFolder cache;
    const char* before = std::getenv("XDG_CACHE_HOME");
    const std::string saved = before ? before : "";
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    struct Restore {
        bool had;
        std::string value;
        ~Restore() { had ? ::setenv("XDG_CACHE_HOME", value.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME"); }
    } restore{before != nullptr, saved};
    auto menu = [this](std::uint64_t& hits, std::uint64_t& rasters) {
        open(960, 540);
        session->store().setInt("PolicyStatus", 1);
        EXPECT_TRUE(engine().loadSceneNow("MainMenu"));
        frames(3);
        Pixels p = grab();
        hits = window->ui().sprites().diskCacheHits();
        rasters = window->ui().sprites().rasterCount();
        TearDown();
        dataDir.clear();
        return p;
    };
    std::uint64_t hits = 0, rasters = 0;
    const Pixels drawn = menu(hits, rasters);
    EXPECT_EQ(hits, 0u);
    ASSERT_GT(rasters, 3u);
    const std::string dir = cache.path() + "/transit-driver/ui";
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path().string());
    ASSERT_FALSE(files.empty());

    const Pixels read = menu(hits, rasters);
    EXPECT_EQ(hits, rasters) << "every vector raster read back";
    EXPECT_TRUE(read.rgb == drawn.rgb) << "the same pixels";

    // One file cut short, another with a changed pixel.
    std::sort(files.begin(), files.end());
    const auto whole = std::filesystem::file_size(files.front());
    std::filesystem::resize_file(files.front(), whole / 2);
    std::string bytes = testing_support::readBytes(files.back());
    bytes[bytes.size() - 5] = char(bytes[bytes.size() - 5] ^ 1);
    testing_support::writeBytes(files.back(), bytes);
    logLines.clear();
    const Pixels again = menu(hits, rasters);
    EXPECT_EQ(logged("UI raster cache file"), 1) << "said once";
    EXPECT_EQ(hits + 2, rasters);
    EXPECT_TRUE(again.rgb == drawn.rgb);
    EXPECT_EQ(std::filesystem::file_size(files.front()), whole) << "written whole again";
}

}  // namespace
}  // namespace window_test
