/*
 * Turns changes in the key store's save state into a card for the player and a line in the log.
 * The update compares the state's serial with the last one it handled, so each report is taken up
 * once however many frames it lasts. The words come from a function of the new trouble, the
 * trouble before it and where the saves live, with a separate table for the browser. An empty
 * title means there is nothing to tell, and the card stays as it was.
 */
#include "game/state/SaveNotice.h"

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/Describe.h"
#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {

SaveNotice::Words browserWords(const eng::SaveState& state, eng::SaveTrouble before) {
    using T = eng::SaveTrouble;
    const std::string cant = "Progress can't be saved";
    const std::string lost = "What you play now is lost when the page closes.";
    switch (state.trouble) {
    case T::DiskFull:
        return {cant, "the browser's storage for this site is full",
                "Free some in the browser's site settings: what you play meanwhile is kept, and saved once there "
                "is room."};
    case T::ReadOnly:
        return {cant, "the browser does not let this site keep anything", lost};
    case T::InUse:
        return {cant, "the game is open in another tab on these saves",
                "This tab plays without saving: close it and play on in the other one."};
    case T::Failed:
        return {cant, "the browser's storage cannot be written", "The browser's console says why. " + lost};
    case T::MovedAside:
        return {"Your saves could not be read", "they were put aside in the browser's storage as " + state.detail,
                "The game starts afresh; the old saves stay beside the new ones."};
    case T::NoTrouble:
        // Only a full disk gets a message when it ends, since only that notice promised that play
        // meanwhile is kept. NoTrouble after ReadOnly, for one, gives empty words.
        if (before == T::DiskFull)
            return {"Progress is saved again", "there is room in the browser's storage",
                    "Everything you played meanwhile is saved."};
        return {};
    }
    return {};
}

}  // namespace

SaveNotice::Words SaveNotice::wordsFor(const eng::SaveState& state, eng::SaveTrouble before, Where where) {
    if (where == Where::Browser) return browserWords(state, before);
    using T = eng::SaveTrouble;
    const std::string cant = "Progress can't be saved";
    const std::string lost = "What you play now is lost when the game closes.";
    switch (state.trouble) {
    case T::DiskFull:
        return {cant, "the disk is full",
                "Make some room on it: what you play meanwhile is kept, and saved once there is room."};
    case T::ReadOnly:
        return {cant, "the save folder is read-only", lost};
    case T::InUse:
        return {cant, "another copy of the game is using these saves",
                "This copy plays without saving: close it and play on in the other one."};
    case T::Failed:
        return {cant, "the save file cannot be written", "The game's log says why. " + lost};
    case T::MovedAside:
        // Only the last part of the path goes on the card: "saves/old.dat" would show as
        // "old.dat".
        return {"Your saves could not be read",
                "they were put aside as " + std::filesystem::path(state.detail).filename().string(),
                "The game starts afresh; the old file stays in the save folder."};
    case T::NoTrouble:
        if (before == T::DiskFull)
            return {"Progress is saved again", "there is room on the disk", "Everything you played meanwhile is saved."};
        return {};
    }
    return {};
}

void SaveNotice::update() {
    const eng::SaveState& state = engine().store().saveState();
    if (state.serial == seen_) return;
    // Marked as seen before the words are known, so a state with nothing to say is not looked at
    // again next frame.
    seen_ = state.serial;
    const Words words = wordsFor(state, last_, where);
    // Must follow wordsFor, which needs the earlier trouble: DiskFull then NoTrouble gives
    // "Progress is saved again".
    last_ = state.trouble;
    if (words.title.empty()) return;
    engine().log().engine("save", words.headline());
    std::string cause = words.cause;
    // The cause starts in lower case to follow the headline's colon; on the card it opens a
    // sentence, so "the disk is full" becomes "The disk is full". The cast is there because
    // toupper is undefined for negative char values.
    if (!cause.empty()) cause[0] = char(std::toupper(static_cast<unsigned char>(cause[0])));
    if (title) title->text = words.title;
    if (message) message->text = cause + ". " + words.advice;
    if (card) card->setActive(true);
}

// Leaves the seen serial alone, so the card stays away until the store reports a new one.
void SaveNotice::onClickOk() {
    if (buttonClick) buttonClick->play();
    if (card) card->setActive(false);
}

void SaveNotice::describe(eng::Describer& d) {
    d.field("card", card);
    d.field("title", title);
    d.field("message", message);
    d.field("buttonClick", buttonClick);
    d.op("onClickOk", [this] { onClickOk(); });
}

}  // namespace game
