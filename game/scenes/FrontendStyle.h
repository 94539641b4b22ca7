#pragma once

// The look the menu scenes share: the palette, art with a fallback colour,
// buttons, popups, the reward popup, the coin balance and the click sound.

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/scenes/UiBuild.h"

namespace game::style {

using eng::Color;
using eng::vec2;

inline constexpr Color kBackground{0.07f, 0.11f, 0.20f, 1.0f};
inline constexpr Color kPanel{0.13f, 0.19f, 0.32f, 1.0f};
inline constexpr Color kPanelLight{0.22f, 0.30f, 0.46f, 1.0f};
inline constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.72f};
inline constexpr Color kBlue{0.16f, 0.45f, 0.85f, 1.0f};
inline constexpr Color kGreen{0.18f, 0.64f, 0.27f, 1.0f};
inline constexpr Color kRed{0.80f, 0.22f, 0.20f, 1.0f};
inline constexpr Color kOrange{0.94f, 0.56f, 0.12f, 1.0f};
inline constexpr Color kGold{1.0f, 0.80f, 0.22f, 1.0f};
inline constexpr Color kGrey{0.40f, 0.43f, 0.50f, 1.0f};

// Whether the game has the named art under data/ui.
bool haveArt(const eng::Engine& engine, const std::string& sprite);
// The label of a button whose art is its own sign (an arrow, a cross, the
// pause bars): none over the art, the glyph on the plain plate without it.
std::string iconLabel(const eng::Engine& engine, const std::string& sprite, std::string glyph);
// Draws the named art under data/ui when the game has it, else a plain
// rectangle of the fallback colour.
void paint(eng::ui::Image& image, const std::string& sprite, Color fallback);

// A button with art (or its colour) and a label, bound to target's op.
eng::ui::Button& button(eng::GameObject& parent, std::string name, std::string label, eng::Behaviour* target,
                        std::string op, vec2 anchor, vec2 pos, vec2 size, const std::string& sprite, Color colour,
                        eng::Value arg = {});

// A rewarded-video offer that says what it gives ("WATCH A VIDEO: +6200"),
// a video sign before the words; it calls target's onClickRewardedVideo.
eng::ui::Button& offerButton(eng::GameObject& parent, std::string name, int coins, eng::Behaviour* target,
                             vec2 anchor, vec2 pos, vec2 size);
// Its words.
std::string offerLabel(int coins);

// A full-screen dimmed panel (hidden) with a centred frame and a title;
// returns the frame, whose parent is the panel.
eng::GameObject& popup(eng::GameObject& canvas, std::string name, const std::string& title, vec2 frameSize);

// The reward popup: panel (hidden) whose child 0 is a frame holding the
// title text (child 0) and the message text (child 1); its close button
// calls target's CloseReward.
eng::GameObject& rewardPopup(eng::GameObject& canvas, eng::Behaviour& target);

// Styles a dropdown's open list as the panels are: the panel's art, light
// words, the chosen one in gold.
void dropdownList(eng::ui::Dropdown& dropdown);

// A coin icon and the balance text beside it.
eng::ui::Text& coinBalance(eng::GameObject& parent, vec2 anchor, vec2 pos);

// The click the buttons play.
eng::AudioSource& clickSound(eng::Scene& scene, const std::string& objectName);

}  // namespace game::style
