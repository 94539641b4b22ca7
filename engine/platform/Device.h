#pragma once

// Device services the game reaches through Engine::service<T>(): opening
// links, asking which apps are installed, quitting. The host provides real
// ones; tests and scenarios provide simulated ones.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Hands links to the platform: web pages to the browser, store links to
// the store. Every link handed over is recorded (scenarios read them).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the link was refused or could not be handed over.
    virtual bool open(std::string_view uri) = 0;
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    void record(std::string_view uri) { opened_.emplace_back(uri); }

private:
    std::vector<std::string> opened_;
};

// Records links and opens nothing (headless runs, tests).
class RecordingUrlOpener : public UrlOpener {
public:
    bool open(std::string_view uri) override {
        record(uri);
        return true;
    }
};

// The platform's package manager: whether an app with this store id has a
// launch intent. May throw (the query itself failed).
class PackageManager {
public:
    virtual ~PackageManager() = default;
    virtual bool hasLaunchIntent(std::string_view storeId) = 0;
};

// Answers from a list of installed apps; can be told to fail.
class ListPackageManager : public PackageManager {
public:
    enum class Answer { Yes, No, Fail };
    std::vector<std::pair<std::string, Answer>> apps;
    void set(std::string_view storeId, Answer a) {
        for (auto& [id, ans] : apps)
            if (id == storeId) { ans = a; return; }
        apps.emplace_back(std::string(storeId), a);
    }
    bool hasLaunchIntent(std::string_view storeId) override {
        for (auto& [id, ans] : apps)
            if (id == storeId) {
                if (ans == Answer::Fail) throw std::runtime_error("package manager unavailable");
                return ans == Answer::Yes;
            }
        return false;
    }
};

}  // namespace eng
