/*
 * Turns the TOML settings file into a Settings value and produces the commented default file, both
 * from one table of entries. Each entry pairs a section and key with two functions: one prints the
 * current value as TOML, the other checks a parsed node and stores it. Loading reads the file,
 * parses it, and looks up each key found in the table; a refused value leaves its field at the
 * default and adds a message. Nothing here throws for a bad file: problems reach the caller only
 * through the messages vector, and a usable Settings is returned each time.
 */
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <toml++/toml.h>

#include "app/Settings.h"
#include "engine/platform/SmallFile.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// The cap counts the problems of one parse, not what the caller's vector already held; the closing
// line with the count comes on top of it.
constexpr std::size_t kMaxSettingsMessages = 20;

// One key of the file: where it lives, what it means, its default as TOML,
// and how a value is taken ("" when taken, else what was wrong with it).
struct Entry {
    const char* section;
    const char* key;
    const char* doc;
    // Used with a default Settings both for the default file and for the "the default ... is used"
    // messages, so it must give valid TOML.
    std::function<std::string(const Settings&)> shown;
    // Must leave the Settings untouched when it returns a reason: the caller then reports that the
    // default stands, and does not restore it.
    std::function<std::string(const toml::node&, Settings&)> take;
};

// One accessor serves reading and writing, so an entry names its field once. It takes a non-const
// Settings, which is why the `shown` functions cast const away; that holds only while accessors do
// nothing but return a reference.
template <class T>
using Field = T& (*)(Settings&);

// A TOML basic string.
std::string tomlText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += {'\\', static_cast<char>(c)};
        else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", c);
            out += hex;
        } else out += static_cast<char>(c);
    }
    return out + "\"";
}

// A one-line TOML array: two items a and b give ["a", "b"], an empty list gives [].
std::string shownList(const std::vector<std::string>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + tomlText(list[i]);
    return out + "]";
}

using Check = std::function<std::string(const std::string&)>;  // "" when the text is fine

Entry text(const char* section, const char* key, const char* doc, Field<std::string> f, Check check = {}) {
    Entry e{section, key, doc, {}, {}};
    e.shown = [f](const Settings& s) { return tomlText(f(const_cast<Settings&>(s))); };
    e.take = [f, check](const toml::node& n, Settings& s) -> std::string {
                auto v = n.value<std::string>();
                if (!n.is_string() || !v) return "expected a text in quotes";
                // An empty Check means that any text will do; calling an empty std::function would
                // throw, hence the test.
                if (check) {
                    if (std::string why = check(*v); !why.empty()) return why;
                }
                f(s) = *v;
                return "";
            };
    return e;
}

// Both bounds are inclusive: with 320 to 7680, the values 320 and 7680 are taken and 319 is
// refused.
Entry number(const char* section, const char* key, const char* doc, Field<int> f, int lo, int hi) {
    return {section, key, doc, [f](const Settings& s) { return std::to_string(f(const_cast<Settings&>(s))); },
            [f, lo, hi](const toml::node& n, Settings& s) -> std::string {
                // Only an integer node is read as one: toml++ converts a float
                // such as 1e80 by a cast that is undefined beyond int64.
                auto v = n.is_integer() ? n.value<std::int64_t>() : std::nullopt;
                // Compared as a 64-bit number before the cast to int, so 5000000000 is refused and
                // not cut down to some value that might be in range.
                if (!v || *v < lo || *v > hi)
                    return "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
                f(s) = static_cast<int>(*v);
                return "";
            }};
}

Entry flag(const char* section, const char* key, const char* doc, Field<bool> f) {
    return {section, key, doc, [f](const Settings& s) { return f(const_cast<Settings&>(s)) ? "true" : "false"; },
            [f](const toml::node& n, Settings& s) -> std::string {
                // The type test has to come first: the line below dereferences the optional
                // without looking.
                if (!n.is_boolean()) return "expected true or false";
                f(s) = *n.value<bool>();
                return "";
            }};
}

Entry list(const char* section, const char* key, const char* doc, Field<std::vector<std::string>> f,
           Check check = {}) {
    return {section, key, doc, [f](const Settings& s) { return shownList(f(const_cast<Settings&>(s))); },
            [f, check](const toml::node& n, Settings& s) -> std::string {
                const toml::array* a = n.as_array();
                if (!a) return "expected a list of texts, such as [\"a\", \"b\"]";
                // Collected aside and moved in only at the end, so one bad item refuses the whole
                // list and the field never holds half of it. An empty array passes and gives an
                // empty list.
                std::vector<std::string> out;
                for (const toml::node& item : *a) {
                    auto v = item.value<std::string>();
                    if (!item.is_string() || !v) return "expected a list of texts, such as [\"a\", \"b\"]";
                    if (check) {
                        if (std::string why = check(*v); !why.empty()) return why;
                    }
                    out.push_back(*v);
                }
                f(s) = std::move(out);
                return "";
            }};
}

// Looks at the start only, and case counts. An empty text is refused as well, so a link cannot be
// blanked from the file.
std::string webLink(const std::string& url) {
    if (url.starts_with("https://") || url.starts_with("http://")) return "";
    return "expected a web address starting with https:// or http://";
}

// An exact match, case included. For "mouse" against touch and axes the answer is "expected one of
// touch, axes".
std::string oneOf(const std::string& v, std::initializer_list<const char*> words) {
    std::string all;
    for (const char* w : words) {
        if (v == w) return "";
        all += (all.empty() ? "" : ", ") + std::string(w);
    }
    return "expected one of " + all;
}

// The names come from the game's own list, so the check and its message follow that list when it
// changes.
std::string adSlotName(const std::string& v) {
    for (std::string_view name : game::adSlotNames())
        if (v == name) return "";
    std::string all;
    for (std::string_view name : game::adSlotNames()) all += (all.empty() ? "" : ", ") + std::string(name);
    return "unknown ad slot \"" + v + "\" (known: " + all + ")";
}

// Built on the first call and kept for the rest of the run, so pointers to its entries stay valid.
// Entries of one section must stand together: defaultSettingsText writes a heading whenever the
// section changes, and TOML refuses a table defined twice. Each doc must be a single line, since
// only its start gets a '#'.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = {
        number("window", "width", "Window width in pixels (ignored when fullscreen).",
               [](Settings& s) -> int& { return s.windowWidth; }, 320, 7680),
        number("window", "height", "Window height in pixels.", [](Settings& s) -> int& { return s.windowHeight; },
               240, 4320),
        flag("window", "fullscreen", "Start fullscreen (F11 toggles it while playing).",
             [](Settings& s) -> bool& { return s.fullscreen; }),
        text("audio", "device",
             "SDL audio driver to play through (pulseaudio, pipewire, alsa; dummy for silence); empty: SDL's choice.",
             [](Settings& s) -> std::string& { return s.audioDevice; }),
        text("input", "path",
             "How driving is read: touch (on-screen controls, also by mouse and keyboard) or axes (keyboard and "
             "gamepad axes).",
             [](Settings& s) -> std::string& { return s.inputPath; },
             [](const std::string& v) { return oneOf(v, {"touch", "axes"}); }),
        text("links", "facebook", "The studio's Facebook page.",
             [](Settings& s) -> std::string& { return s.links.facebookUrl; }, webLink),
        text("links", "twitter", "The studio's Twitter page.",
             [](Settings& s) -> std::string& { return s.links.twitterUrl; }, webLink),
        text("links", "privacy_policy", "The privacy policy shown from the consent panel.",
             [](Settings& s) -> std::string& { return s.links.privacyPolicyUrl; }, webLink),
        list("device", "installed_apps",
             "Store ids of other apps the package manager reports as installed (e.g. [\"com.vorngames.citycoach\"]).",
             [](Settings& s) -> std::vector<std::string>& { return s.installedApps; }),
        text("ads", "banner_admob", "AdMob banner ad unit.",
             [](Settings& s) -> std::string& { return s.ads.bannerAdmob; }),
        text("ads", "static_interstitial_admob", "AdMob still interstitial ad unit.",
             [](Settings& s) -> std::string& { return s.ads.staticInterstitialAdmob; }),
        text("ads", "video_interstitial_admob", "AdMob video interstitial ad unit.",
             [](Settings& s) -> std::string& { return s.ads.videoInterstitialAdmob; }),
        text("ads", "app_adcolony", "AdColony app id.", [](Settings& s) -> std::string& { return s.ads.appAdColony; }),
        text("ads", "normal_video_zone_adcolony", "AdColony video zone.",
             [](Settings& s) -> std::string& { return s.ads.normalVideoZoneAdColony; }),
        text("ads", "rewarded_video_zone_adcolony", "AdColony rewarded video zone.",
             [](Settings& s) -> std::string& { return s.ads.rewardedVideoZoneAdColony; }),
        text("ads", "game_videonet", "VideoNet game id.",
             [](Settings& s) -> std::string& { return s.ads.gameVideoNet; }),
        flag("ads", "test_mode_videonet", "VideoNet test mode.",
             [](Settings& s) -> bool& { return s.ads.testModeVideoNet; }),
        list("ads", "fill",
             "Ad slots the simulated networks can serve: admob.banner, admob.static, admob.video, adcolony.skippable, "
             "adcolony.rewarded, videonet.video, videonet.rewardedVideo. Empty: no network has an ad.",
             [](Settings& s) -> std::vector<std::string>& { return s.ads.fill; }, adSlotName),
        text("ads", "internet", "How the device reaches the internet: none, carrier or wifi.",
             [](Settings& s) -> std::string& { return s.ads.internet; },
             [](const std::string& v) { return oneOf(v, {"none", "carrier", "wifi"}); }),
        flag("ads", "adcolony_configures", "False: AdColony finishes its configuration without any zone.",
             [](Settings& s) -> bool& { return s.ads.adcolonyConfigures; }),
    };
    return table;
}

// Compares the text of both names; null means that the pair is no known setting.
const Entry* find(std::string_view section, std::string_view key) {
    for (const Entry& e : entries())
        if (section == e.section && key == e.key) return &e;
    return nullptr;
}

std::string where(const std::string& file, const toml::source_region& at) {
    return file + ":" + std::to_string(at.begin.line);
}

// Every problem of the text, uncapped.
Settings parseSettingsText(std::string_view text, const std::string& fileName, std::vector<std::string>& messages);

}  // namespace

Settings parseSettings(std::string_view text, const std::string& fileName, std::vector<std::string>& messages) {
    // The caller may pass a vector with messages in it already; those are neither counted nor cut.
    const std::size_t before = messages.size();
    Settings s = parseSettingsText(text, fileName, messages);
    // A file of garbage must not bury the log: the first problems, then a count.
    if (messages.size() - before > kMaxSettingsMessages) {
        // With 2 earlier messages and 25 problems the size is 27: rest is 27 - 2 - 20 = 5, the
        // vector shrinks to 22, and the count line makes it 23.
        const std::size_t rest = messages.size() - before - kMaxSettingsMessages;
        messages.resize(before + kMaxSettingsMessages);
        messages.push_back(fileName + ": " + std::to_string(rest) + " more problem" + (rest == 1 ? "" : "s") +
                           " not shown; each such setting has its default");
    }
    return s;
}

namespace {

Settings parseSettingsText(std::string_view text, const std::string& fileName, std::vector<std::string>& messages) {
    Settings s;
    toml::table root;
    // A syntax error leaves no table to read, so the whole file is dropped, including the keys
    // before the error.
    try {
        root = toml::parse(text, fileName);
    } catch (const toml::parse_error& e) {
        messages.push_back(fileName + ":" + std::to_string(e.source().begin.line) + ":" +
                           std::to_string(e.source().begin.column) + ": " + std::string(e.description()) +
                           "; the file is not used, every setting has its default");
        return s;
    }
    // toml++ keeps a table sorted by key, so messages come in the order of the names, not of the
    // lines in the file.
    for (auto&& [sectionKey, sectionNode] : root) {
        const std::string section(sectionKey.str());
        const toml::table* table = sectionNode.as_table();
        // A key above the first section heading lands here, and so does [[window]], which is an
        // array and not a table.
        if (!table) {
            messages.push_back(where(fileName, sectionKey.source()) + ": " + section +
                               ": unknown setting (settings belong in sections such as [window]); ignored");
            continue;
        }
        // An unknown section is not reported itself: each key in it fails the lookup below, and an
        // empty one passes silently.
        for (auto&& [key, node] : *table) {
            const std::string name = section + "." + std::string(key.str());
            const Entry* e = find(section, key.str());
            if (!e) {
                messages.push_back(where(fileName, key.source()) + ": " + name + ": unknown setting; ignored");
                continue;
            }
            // For width = 100 under [window] the message says that a whole number from 320 to 7680
            // was expected and that the default 1280 is used. The other keys are still read.
            if (std::string why = e->take(node, s); !why.empty())
                messages.push_back(where(fileName, key.source()) + ": " + name + ": " + why + "; the default " +
                                   e->shown(Settings{}) + " is used");
        }
    }
    return s;
}

}  // namespace

// The section headings are not commented out, only the keys are. The file as written therefore
// parses to empty sections and gives the defaults without a message, and a key freed of its '#' is
// already in the right section.
std::string defaultSettingsText() {
    std::string out =
        "# Transit Driver settings. Every key is shown at its default, commented out:\n"
        "# remove the '#' in front of a key to change it. docs/settings.md explains them.\n";
    const Settings defaults;
    std::string section;
    for (const Entry& e : entries()) {
        if (section != e.section) {
            section = e.section;
            out += "\n[" + section + "]\n";
        }
        // The space left when only the '#' is removed does no harm, as TOML allows indented keys.
        out += "# " + std::string(e.doc) + "\n# " + e.key + " = " + e.shown(defaults) + "\n";
    }
    return out;
}

// A variable that is set but empty counts as unset. With neither variable the name is relative, so
// the file belongs to the working directory.
std::string defaultSettingsFile() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::string(x) + "/transit-driver/settings.toml";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/transit-driver/settings.toml";
    return ".transit-driver-settings.toml";
}

// The order of the cases matters: a dangling link also counts as missing, so it has to be caught
// before the branch that may create the file.
Settings loadSettingsFile(const std::string& path, bool createIfMissing, std::vector<std::string>& messages) {
    std::error_code ec;
    eng::SmallFile file = eng::readSmallFile(path);
    struct stat link {};
    // lstat looks at the link itself and does not follow it, so success here means that the name
    // exists although no file was found behind it.
    if (file.missing && ::lstat(path.c_str(), &link) == 0) {
        // A link to nothing: writing the default file would go wherever it points.
        messages.push_back("settings file " + path + " is a symbolic link to a file that does not exist; every "
                           "setting has its default");
        return Settings{};
    }
    if (file.missing) {
        if (createIfMissing) {
            // The result in ec is not looked at: if the folder could not be made, opening the file
            // below fails and is reported there.
            fs::create_directories(fs::path(path).parent_path(), ec);
            std::ofstream out(path);
            out << defaultSettingsText();
            // A stream that failed to open stays failed and ignores the output, so one test after
            // the write covers the opening too.
            if (!out) messages.push_back("cannot write the settings file " + path + "; every setting has its default");
        } else {
            messages.push_back("settings file " + path + " does not exist; every setting has its default");
        }
        // The file just written is not read back; with every key commented out it would give these
        // same defaults.
        return Settings{};
    }
    if (!file.ok()) {
        // file.error follows the path directly, so it has to read as the rest of that sentence.
        messages.push_back("settings file " + path + " " + file.error + "; every setting has its default");
        return Settings{};
    }
    return parseSettings(file.text, path, messages);
}

}  // namespace app
