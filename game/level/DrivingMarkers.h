#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

// Driving-only markers (the objective arrow over the bus) belong to the
// driving view: while the picture comes from any other camera (a stop's
// cut-scene) they are made inactive, and those it hid come back with the
// driving camera. Runs after the frame's routines, so a camera switched on
// by a cut-scene never shows them for a frame.
class DrivingMarkers : public eng::Behaviour {
public:
    std::string_view className() const override { return "DrivingMarkers"; }

    eng::Camera* drivingCamera = nullptr;
    std::vector<eng::GameObject*> markers;

    void lateUpdate() override;
    bool hiding() const { return !hidden_.empty(); }

private:
    std::vector<eng::GameObject*> hidden_;
};

}  // namespace game
