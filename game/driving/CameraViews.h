#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ChaseCamera.h"
#include "engine/render/Camera.h"

namespace game {

// The driving camera's views, cycled by the HUD's camera button (also the
// V key and a pad's Back button): 0 the chase view, 1 a high chase view,
// 2 the driver's seat (the cab in front, the coach's mirrors as mirror
// insets at the screen's edges). The choice is stored under "CameraView"
// and every level starts with it.
//
// The chase views sit high and far enough to see over the bonnet's
// corners (a car parked just ahead of the bumper shows), and the chase
// camera keeps out of the scenery on its own (eng::ChaseCamera).
class CameraViews : public eng::Behaviour {
public:
    std::string_view className() const override { return "CameraViews"; }
    static constexpr int kViews = 3;
    enum View { Chase = 0, HighChase = 1, DriversSeat = 2 };

    eng::Camera* camera = nullptr;      // the driving camera; its ChaseCamera follows the driven bus
    eng::GameObject* cab = nullptr;     // child of the camera: the cab seen from the seat
    eng::Camera* mirrorLeft = nullptr;  // insets drawn with the camera in the seat
    eng::Camera* mirrorRight = nullptr;

    int view() const { return view_; }
    // The driver's eye in the driven bus's space (set once the seat was shown).
    eng::vec3 seatEye() const { return eye_; }
    void start() override;
    void lateUpdate() override;
    // The next view, stored.
    void next();
    void show(int v);

    void describe(eng::Describer& d) override;

private:
    eng::GameObject* bus() const;
    void buildCab(const eng::GameObject& bus);
    void seat();

    int view_ = Chase;
    const eng::GameObject* cabFor_ = nullptr;  // the bus the cab was built for
    eng::vec3 eye_{0.0f};                       // in that bus's space
    float pitch_ = -6.0f;                       // degrees, the eye's look down the road
};

}  // namespace game
