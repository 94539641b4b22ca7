// The save notice in a browser: every trouble is told, in the browser's
// terms (its storage, its tabs), never the desktop's disk or folder.
#include <gtest/gtest.h>

#include "game/state/SaveNotice.h"

namespace {

using eng::SaveTrouble;
using game::SaveNotice;

TEST(SaveNoticeWords, TheBrowserIsToldEveryTroubleInItsOwnTerms) {
    struct Case {
        SaveTrouble trouble;
        const char* says;
    };
    // Only the last row looks for the path itself: a store that was moved aside must be named to
    // the player, while the other rows look for a phrase.
    const Case cases[] = {
        {SaveTrouble::DiskFull, "storage for this site is full"},
        {SaveTrouble::ReadOnly, "does not let this site keep anything"},
        {SaveTrouble::InUse, "another tab"},
        {SaveTrouble::Failed, "storage cannot be written"},
        {SaveTrouble::MovedAside, "transit-driver/store.unreadable-1"},
    };
    for (const Case& c : cases) {
        // The same path goes into every state, so the rows differ only in the trouble.
        const eng::SaveState state{c.trouble, "transit-driver/store.unreadable-1", 1};
        const SaveNotice::Words w = SaveNotice::wordsFor(state, SaveTrouble::NoTrouble, SaveNotice::Where::Browser);
        // The three parts are searched as one text, so a phrase may sit in any of them; the spaces
        // keep words from running together where parts meet.
        const std::string all = w.title + " " + w.cause + " " + w.advice;
        EXPECT_FALSE(w.title.empty()) << int(c.trouble);
        EXPECT_NE(all.find(c.says), std::string::npos) << all;
        for (const char* desktop : {"disk", "folder", "copy of the game"})
            EXPECT_EQ(all.find(desktop), std::string::npos) << all;
    }
    // No trouble now but a full disk before, passed as the second argument, is a recovery, and
    // that gets its own title.
    const SaveNotice::Words again =
        SaveNotice::wordsFor({SaveTrouble::NoTrouble, "", 2}, SaveTrouble::DiskFull, SaveNotice::Where::Browser);
    EXPECT_EQ(again.title, "Progress is saved again");
    // No trouble now and none before leaves the title empty, so an ordinary save announces
    // nothing.
    EXPECT_TRUE(SaveNotice::wordsFor({SaveTrouble::NoTrouble, "", 2}, SaveTrouble::NoTrouble, SaveNotice::Where::Browser)
                    .title.empty());
}

}  // namespace
