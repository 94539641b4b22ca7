#pragma once

// Tells the player, once each time, when progress stops being saved (a full
// disk, a read-only folder, another copy of the game on the same saves),
// when saved progress could not be read, and when saving resumes after a
// full disk: a card of the menus' look over whatever scene runs, with OK.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/platform/KeyStore.h"

namespace eng {
class AudioSource;
namespace ui {
class Text;
}
}  // namespace eng

namespace game {

class SaveNotice : public eng::Behaviour {
public:
    std::string_view className() const override { return "SaveNotice"; }

    eng::GameObject* card = nullptr;  // the dimmed panel with the frame
    eng::ui::Text* title = nullptr;
    eng::ui::Text* message = nullptr;
    eng::AudioSource* buttonClick = nullptr;

    // What the player is told, in the log's words too: "Progress can't be
    // saved: the disk is full".
    struct Words {
        std::string title;   // empty: nothing to say
        std::string cause;   // "the disk is full"
        std::string advice;  // what to do about it
        std::string headline() const { return title + ": " + cause; }
    };
    // Where the saves live: the words name a disk and a folder, or the
    // browser's storage and its tabs (the browser build sets it).
    enum class Where { Disk, Browser };
    Where where = Where::Disk;
    static Words wordsFor(const eng::SaveState& state, eng::SaveTrouble before, Where where = Where::Disk);

    void update() override;
    void onClickOk();
    void describe(eng::Describer& d) override;

private:
    unsigned seen_ = 0;
    eng::SaveTrouble last_ = eng::SaveTrouble::NoTrouble;
};

}  // namespace game
