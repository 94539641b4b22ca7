#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game {

// The bus garage: browse the buses one at a time, buy them with coins,
// select an owned one and start the level. The bus on show is always the
// stored "BusSelected". Prices and bars are the buses' records
// (data/buses.json).
class VehicleSelection : public eng::Behaviour {
public:
    std::string_view className() const override { return "VehicleSelection"; }

    // Set by the scene.
    eng::AudioSource* buttonClick = nullptr;
    eng::GameObject* prevButton = nullptr;
    eng::GameObject* nextButton = nullptr;
    eng::GameObject* Buses = nullptr;  // child n is bus n
    eng::GameObject* confirmationScreen = nullptr;
    eng::GameObject* insufficientCash = nullptr;
    eng::GameObject* loadingScreen = nullptr;
    eng::GameObject* selectButton = nullptr;
    eng::GameObject* buyButton = nullptr;
    eng::GameObject* lockImage = nullptr;
    eng::GameObject* priceDetail = nullptr;
    eng::ui::Text* currentCash = nullptr;
    eng::ui::Text* gunPrice = nullptr;
    eng::GameObject* busProperties = nullptr;  // children 0..2: bars, each with its fill image as child 0

    void start() override;

    void OnClickNext();
    void OnClickPrevious();
    void OnClickBuy();
    void OnClickBuyNo();
    void OnClickBuyYes();
    void OnClickInsufficientOK();
    void OnClickSelect();
    void LoadNextScene();
    void OnClickBack();
    void LoadPreviousScene();
    void unLocker();
    void busPropertiesUpdate();
    void busPriceUpdating();
    void gunPropertiesDisplay();
    void buttonsDeactivator();

    int busPrice() const { return busPriceInt; }

    void describe(eng::Describer& d) override;

private:
    int selected() const;
    int busCount() const;
    void browse(int step);
    void showCash();

    int busPriceInt = 0;
    float speed = 0.0f, braking = 0.0f, acceleration = 0.0f;
};

}  // namespace game
