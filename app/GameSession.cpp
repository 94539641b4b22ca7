/*
 * Puts one run of the game together and takes it apart again. The constructor goes in order of
 * need: log, folder lock and log file, settings, store, and then the engine, which is given
 * pointers to services and settings that the session owns. After that each host frame goes to the
 * movie player, the ad screen or the engine, whichever takes it first. Trouble with the folders or
 * the ad settings is logged and the session carries on.
 */
#include "app/GameSession.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "game/ads/AdsManagerVN.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/FrontendScenes.h"

#ifndef TD_SOURCE_DATA_DIR
// Relative to the working directory when the build does not define it.
#define TD_SOURCE_DATA_DIR "data"
#endif

namespace fs = std::filesystem;

namespace app {

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset, here and for HOME; otherwise the folder
    // would land at the root of the file system.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/transit-driver";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/transit-driver";
    // With neither variable the saves go into the working directory.
    return ".transit-driver";
}

std::string findAssetsDir(const std::string& override, const char* argv0) {
    if (!override.empty()) return override;
    std::error_code ec;
    // On Linux this link names the running binary wherever it was started from. If it cannot be
    // read, argv0 is made absolute against the working directory.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    if (!exe.empty()) {
        // Two levels up from the binary: /usr/bin/transit-driver looks in
        // /usr/share/transit-driver.
        fs::path installed = exe.parent_path().parent_path() / "share" / "transit-driver";
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return TD_SOURCE_DATA_DIR;
}

GameSession::GameSession(SessionConfig config) : config_(std::move(config)) {
    if (config_.echoLog) {
        // Goes to stderr, so the scene and result lines that other code prints to stdout stay
        // apart from the log.
        log_.addSink([](const eng::LogRecord& r) {
            if (r.isGameLine()) std::cerr << r.text << '\n';
            else std::cerr << '[' << r.subsystem << "] " << r.text << '\n';
        });
    }
    std::error_code ec;
    // A folder that already exists is no error here.
    fs::create_directories(config_.dataDir, ec);
    if (ec) log_.engine("app", "cannot create the data folder " + config_.dataDir + ": " + ec.message());
    // Before anything in the folder is touched: a second copy rotating the
    // first one's log or writing its saves would undo what it did.
    const bool inUse = !folderLock_.tryLock(config_.dataDir) && folderLock_.error().empty();
    // A failed lock has two meanings. Without an error text another copy holds the folder, and
    // this one leaves the log file and the saves alone. With an error text the locking itself did
    // not work, and this copy logs and saves as usual after the warning below.
    if (!inUse && logFile_.open(config_.dataDir)) logFile_.attach(log_);
    else if (!inUse) log_.engine("app", logFile_.error());
    if (!folderLock_.error().empty()) log_.engine("app", folderLock_.error() + "; another copy of the game could share these saves");
    log_.engine("app", "data folder " + config_.dataDir + ", game data " + config_.assetsDir);
    // Said now, not when the first level cannot find its city.
    if (!fs::is_directory(config_.assetsDir, ec))
        log_.engine("app", "the game data folder " + config_.assetsDir +
                               (fs::exists(config_.assetsDir, ec) ? " is not a folder" : " does not exist") +
                               ": the levels, the buses and the art are missing (see --assets-dir)");
    // Comes after the sinks are attached, so its messages reach them, and before the engine, which
    // is given the loaded values.
    loadSettings();
    const std::string storePath = (fs::path(config_.dataDir) / "store.db").string();
    if (inUse) {
        const std::string who = folderLock_.owner() > 0 ? " (process " + std::to_string(folderLock_.owner()) + ")" : "";
        const std::string problem = "saves are not being written: another copy of the game" + who + " is using " +
                                    config_.dataDir;
        log_.engine("app", problem + "; this copy plays on what the saves hold now without writing them, and "
                                     "logs to the terminal only");
        // Reads the saves as they are now; what the game stores later stays in memory.
        store_ = eng::readKeyStoreIntoMemory(storePath, log_, problem, eng::SaveTrouble::InUse);
    } else {
        store_ = eng::openKeyStore(storePath, log_);
    }
    assets_.root = config_.assetsDir;
    engine_ = std::make_unique<eng::Engine>(log_, *store_);
    engine_->provide<eng::Assets>(&assets_);
    engine_->provide<eng::UrlOpener>(urlOpener_.get());
    engine_->provide<eng::PackageManager>(&packages_);
    // Points into settings_, so settings_ must not go away before the engine does.
    engine_->provide<game::GameSettings>(&settings_.links);
    engine_->provide<game::AdsSettings>(&settings_.ads);
    movies_ = std::make_unique<eng::MoviePlayer>(assets_, log_);
    engine_->provide<eng::MoviePlayer>(movies_.get());
    // Limbs further off than this are a few pixels on the screen.
    sight_.reach = config_.drawn ? 120.0f : 0.0f;
    engine_->provide<game::models::PoseSight>(&sight_);
    // Needs the engine, since ads() is one of its systems, and the settings loaded above.
    configureAdNetworks();
    engine_->setBuildList(game::buildList());
    game::installSaveNotice(*engine_);
}

// Takes the file of --settings, else the default file if allowed, else none, in which case
// settings_ keeps its built-in defaults. Messages are collected while reading and logged
// afterwards.
void GameSession::loadSettings() {
    std::vector<std::string> messages;
    if (!config_.settingsFile.empty()) {
        settings_ = loadSettingsFile(config_.settingsFile, false, messages);
        log_.engine("settings", "settings from " + config_.settingsFile);
    } else if (config_.readDefaultSettings) {
        const std::string path = defaultSettingsFile();
        settings_ = loadSettingsFile(path, true, messages);
        log_.engine("settings", "settings from " + path);
    }
    for (const std::string& m : messages) log_.engine("settings", m);
    for (const std::string& id : settings_.installedApps) packages_.set(id, eng::ListPackageManager::Answer::Yes);
}

GameSession::~GameSession() {
    // The ad manager's class-wide handles belong to this engine's networks.
    game::AdsManagerVN::resetStatics();
    // Reset by hand while the log file is still attached, so that lines logged during the engine's
    // teardown can still reach it.
    engine_.reset();
    logFile_.detach(log_);
}

void GameSession::setUrlOpener(std::unique_ptr<eng::UrlOpener> opener) {
    // The assignment destroys the old opener, so the engine must be given the new pointer right
    // after it.
    urlOpener_ = std::move(opener);
    engine_->provide<eng::UrlOpener>(urlOpener_.get());
}

void GameSession::configureAdNetworks() {
    eng::ads::AdsConfig networks;
    std::string error;
    if (!game::networksConfig(settings_.ads, networks, error)) log_.engine("ads", error + "; no network has an ad");
    for (const std::string& problem : game::identifierProblems(settings_.ads)) log_.engine("ads", problem);
    // Runs after an error as well, with whatever networksConfig left in networks.
    ads().configure(networks);
}

void GameSession::start() { engine_->loadSceneNow(0); }

void GameSession::frame(double realDt) {
    // True means the movie took this frame: neither the ad screen nor the game is then advanced. A
    // movie goes before an ad.
    if (movies_->hostFrame(*engine_, realDt)) return;
    if (ads().screen().hostFrame(*engine_, realDt)) return;
    engine_->frame(realDt);
}

}  // namespace app
