#pragma once

#include "engine/core/Behaviour.h"

namespace eng {
class EngineAudio;
class GameObject;
class Transform;
class VehicleController;
namespace ui {
class Text;
}
}  // namespace eng

namespace game {

// The dashboard dial: an rpm needle and the gear text of the selected bus.
// While the race pedal is held with the engine on, the needle shows the
// engine speed (0° idle-less, -170° at maxRpm); otherwise it climbs back by
// 0.25° per physics step to rest at -20°.
class SpeedoMeter : public eng::Behaviour {
public:
    std::string_view className() const override { return "SpeedoMeter"; }

    eng::VehicleController* m_Car = nullptr;
    eng::EngineAudio* m_CarAudio = nullptr;
    eng::GameObject* busses = nullptr;
    eng::Transform* speedoMeter_texture = nullptr;
    eng::Transform* speedoMeterNeedle_texture = nullptr;
    eng::ui::Text* speedText = nullptr;
    eng::ui::Text* gearText = nullptr;
    float z = 0.0f;  // degrees about the screen's depth axis; negative is clockwise

    void start() override;
    void fixedUpdate() override;
    void describe(eng::Describer& d) override;
};

}  // namespace game
