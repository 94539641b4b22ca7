#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Device.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/KeyStore.h"
#include "engine/platform/MoviePlayer.h"
#include "engine/platform/ads/AdPlatform.h"
#include "app/LogFile.h"
#include "app/Settings.h"
#include "game/content/People.h"

namespace app {

struct SessionConfig {
    std::string dataDir;       // saves, logs, screenshots; created when absent
    std::string assetsDir;     // the game's data files
    std::string settingsFile;  // --settings; empty: the default settings file
    // Without --settings: false reads no file at all (test runs start from
    // the defaults, never from the player's settings).
    bool readDefaultSettings = true;
    bool echoLog = true;       // game and engine lines to stderr
    // false: no window draws this session (--headless), so people's joints
    // are not posed.
    bool drawn = true;
};

// One run of the game: its log, its store, its engine with the build list,
// and the device services. The front doors (window, headless, scenario
// runner) drive its frames. A session owns its data folder: a second one on
// the same folder (another copy of the game) reads the saves as they stand,
// plays without writing them or the log file, and tells the player so.
class GameSession {
public:
    explicit GameSession(SessionConfig config);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    eng::Engine& engine() { return *engine_; }
    eng::Log& log() { return log_; }
    eng::KeyStore& store() { return *store_; }
    const SessionConfig& config() const { return config_; }
    const Settings& settings() const { return settings_; }
    eng::ListPackageManager& packages() { return packages_; }
    eng::UrlOpener& urlOpener() { return *urlOpener_; }
    void setUrlOpener(std::unique_ptr<eng::UrlOpener> opener);
    // The simulated ad networks, set up from the [ads] settings.
    eng::ads::AdPlatform& ads() { return engine_->system<eng::ads::AdPlatform>(); }
    // The window turns playback on and, while a movie plays, draws
    // movies().currentFrame() over movies().background().
    eng::MoviePlayer& movies() { return *movies_; }

    // Opens the game at build index 0, as every launch does.
    void start();
    // One frame of the host, realDt seconds: the game's frame, unless the
    // intro movie or a full-screen ad holds the game, as the phone's own
    // players do. Every front door runs its frames through here.
    void frame(double realDt);

private:
    void loadSettings();
    void configureAdNetworks();
    SessionConfig config_;
    eng::Log log_;
    eng::FolderLock folderLock_;  // released last, once the store is closed
    LogFile logFile_;
    Settings settings_;
    std::unique_ptr<eng::KeyStore> store_;
    eng::Assets assets_;
    // Device services; the window replaces the URL opener with the desktop's.
    std::unique_ptr<eng::UrlOpener> urlOpener_ = std::make_unique<eng::RecordingUrlOpener>();
    eng::ListPackageManager packages_;
    std::unique_ptr<eng::MoviePlayer> movies_;
    game::models::PoseSight sight_;
    std::unique_ptr<eng::Engine> engine_;
};

// $XDG_DATA_HOME/transit-driver, else ~/.local/share/transit-driver.
std::string defaultDataDir();
// --assets-dir, else ../share/transit-driver next to the binary, else the
// source tree's data/.
std::string findAssetsDir(const std::string& override, const char* argv0);

}  // namespace app
