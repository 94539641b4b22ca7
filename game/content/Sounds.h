#pragma once

// The game's sounds, made in code at start-up (no sound files ship): the
// names AudioSource::clip takes, and their recipes.

#include "engine/audio/SoundClips.h"

namespace game::sounds {

inline constexpr const char* Click = "click";               // menu and panel buttons
inline constexpr const char* EngineStart = "engine_start";  // starter and catch, about 1.6 s
inline constexpr const char* EngineLoop = "engine_loop";    // diesel idle; loop it, pitch follows the rpm
inline constexpr const char* IndicatorTick = "indicator_tick";
inline constexpr const char* Door = "door";                 // pneumatic hiss and thump
inline constexpr const char* Bump = "bump";                 // the bus knocking into something
inline constexpr const char* Footsteps = "footsteps";       // a loop of steps
inline constexpr const char* Refuel = "refuel";             // pump hum; loop it
inline constexpr const char* MenuMusic = "menu_music";      // a loop of about 17 s
inline constexpr const char* LevelCleared = "level_cleared";  // a rising chime, as the level's end banner lands
inline constexpr const char* TimeUp = "time_up";              // two falling tones, the countdown ran out
inline constexpr const char* Locked = "locked";               // a padlock rattled: a tapped level not open yet

// Defines every recipe above.
void defineAll(eng::SoundClips& clips);

}  // namespace game::sounds
