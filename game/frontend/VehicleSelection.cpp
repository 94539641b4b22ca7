/*
 * Drives the garage from one stored number, BusSelected: browsing writes it, and the lock, price
 * and bars are worked out from it again. After each step browse() swaps the models, unLocker()
 * settles between buying and selecting, busPropertiesUpdate() loads the figures and
 * buttonsDeactivator() hides an arrow at either end. Buying is a chain of panels during which the
 * buses are hidden: the confirmation, then the purchase or the notice of too few coins. Each way
 * out of that chain shows the buses again.
 */
#include "game/frontend/VehicleSelection.h"

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "game/ads/AdsManagerVN.h"
#include "game/frontend/BusRotator.h"
#include "game/frontend/FrontendUi.h"
#include "game/navigation/SceneFlow.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"

namespace game {

using namespace frontend;

int VehicleSelection::selected() const { return engine().store().getInt(keys::BusSelected); }

// Gives 0 when the scene set no Buses; start() then settles on bus 0.
int VehicleSelection::busCount() const { return Buses ? int(Buses->childCount()) : 0; }

void VehicleSelection::showCash() {
    if (currentCash) currentCash->text = coinBalanceText(engine().store().getInt(keys::CurrentCash));
}

void VehicleSelection::start() {
    engine().setTimeScale(1.0);
    eng::KeyStore& store = engine().store();
    checkStoredCoins(store, engine().log());
    int bus = 0;
    store.transaction([&] {
        bus = selected();
        if (bus >= 0 && bus < busCount()) return;
        // The level scene reads the same index: put it back on a bus that exists.
        engine().log().engine("garage", "stored BusSelected " + std::to_string(bus) + " names no bus 0.." +
                                            std::to_string(busCount() - 1) + "; bus 0 is shown and selected");
        store.setInt(keys::BusSelected, 0);
        bus = 0;
    });
    if (Buses) show(Buses->child(std::size_t(bus)));
    showCash();
    // Marks bus 0 as owned on each visit. It has to come before unLocker(), which reads this mark
    // to choose between Select and Buy.
    store.setInt(keys::Bus(0), 1);
    unLocker();
    busPropertiesUpdate();
    buttonsDeactivator();
}

// Applies the step without a range check, so callers have to rule out a step off either end: -1
// from bus 0 would store -1.
void VehicleSelection::browse(int step) {
    eng::KeyStore& store = engine().store();
    if (!Buses) return;
    int from = 0, to = 0;
    store.transaction([&] {
        from = selected();
        to = from + step;
        store.setInt(keys::BusSelected, to);
    });
    hide(Buses->child(std::size_t(from)));
    if (eng::GameObject* bus = Buses->child(std::size_t(to))) {
        show(bus);
        // The bus coming into view starts turning, whatever state its rotator was left in.
        if (auto* r = bus->getComponent<BusRotator>()) r->isRotation = true;
    }
}

void VehicleSelection::OnClickNext() {
    // The arrows are the guard; a call past the last bus is refused all the same.
    if (selected() + 1 >= busCount()) return;
    // Reached only when a next bus exists. With five buses, index 4 gives 5 >= 5 above and the
    // call ends without even the click sound.
    click(buttonClick);
    browse(+1);
    // A step forward leaves a bus behind, so the way back is shown; buttonsDeactivator() can only
    // hide arrows.
    show(prevButton);
    unLocker();
    busPropertiesUpdate();
    buttonsDeactivator();
}

void VehicleSelection::OnClickPrevious() {
    if (selected() <= 0) return;
    click(buttonClick);
    browse(-1);
    show(nextButton);
    unLocker();
    busPropertiesUpdate();
    buttonsDeactivator();
}

// Only asks: no coins move before OnClickBuyYes().
void VehicleSelection::OnClickBuy() {
    click(buttonClick);
    show(confirmationScreen);
    hide(Buses);
}

void VehicleSelection::OnClickBuyNo() {
    click(buttonClick);
    hide(confirmationScreen);
    show(Buses);
}

void VehicleSelection::OnClickBuyYes() {
    engine().log().platform("buy yes");
    click(buttonClick);
    hide(confirmationScreen);
    // The coins and the bus change hands together or not at all, against
    // the balance on disk.
    if (!buyBus(engine().store(), selected(), busPriceInt)) {
        show(insufficientCash);
        return;
    }
    showCash();
    // Reads the ownership key again, so that Select can take the place of Buy once the purchase is
    // stored.
    unLocker();
    show(Buses);
}

void VehicleSelection::OnClickInsufficientOK() {
    click(buttonClick);
    hide(insufficientCash);
    show(Buses);
}

// Hands nothing to the next scene, because browse() and start() have already stored the selection.
void VehicleSelection::OnClickSelect() {
    click(buttonClick);
    hide(Buses);
    show(loadingScreen);
    AdsManagerVN::ShowStaticInterstitial();
    LoadNextScene();
}

// Goes by build order, one place after the garage, while the way back goes by scene name; moving
// scenes in that list changes where Select leads.
void VehicleSelection::LoadNextScene() {
    LoadSceneByIndex(engine(), engine().buildIndexOf(scenes::VehicleSelection) + 1);
}

void VehicleSelection::OnClickBack() {
    click(buttonClick);
    LoadPreviousScene();
}

void VehicleSelection::LoadPreviousScene() { FadeToScene(engine(), scenes::LevelSelection); }

// A bus counts as owned only when its key holds exactly 1; with another number the lock, the price
// and Buy are shown.
void VehicleSelection::unLocker() {
    if (engine().store().getInt(keys::Bus(selected())) == 1) {
        hide(buyButton);
        show(selectButton);
        hide(lockImage);
        hide(priceDetail);
    } else {
        hide(selectButton);
        show(lockImage);
        show(buyButton);
        show(priceDetail);
    }
}

void VehicleSelection::busPropertiesUpdate() {
    busPriceUpdating();
    int bus = selected();
    // Checked against the records in kBuses, not against busCount(): the models come from the
    // scene, so the two counts are independent.
    if (bus >= 0 && bus < int(kBuses.size())) {
        speed = kBuses[std::size_t(bus)].speed;
        braking = kBuses[std::size_t(bus)].braking;
        acceleration = kBuses[std::size_t(bus)].acceleration;
    }
    gunPropertiesDisplay();
}

void VehicleSelection::busPriceUpdating() {
    int bus = selected();
    if (bus < 0 || bus >= int(kBuses.size())) return;
    busPriceInt = kBuses[std::size_t(bus)].price;
    if (gunPrice) gunPrice->text = std::to_string(busPriceInt);
}

// The order of the values has to match the children of busProperties: speed, braking,
// acceleration. They go into fillAmount unscaled, so the records must already use the bars' scale.
// A missing bar or image is skipped.
void VehicleSelection::gunPropertiesDisplay() {
    if (!busProperties) return;
    const float values[3] = {speed, braking, acceleration};
    for (std::size_t i = 0; i < 3; ++i) {
        eng::GameObject* bar = busProperties->child(i);
        eng::GameObject* fill = bar ? bar->child(0) : nullptr;
        if (auto* img = fill ? fill->getComponent<eng::ui::Image>() : nullptr) img->fillAmount = values[i];
    }
}

// Only hides; an arrow comes back through the opposite step. With five buses, bus 4 hides Next,
// bus 0 hides Previous and buses 1 to 3 touch neither.
void VehicleSelection::buttonsDeactivator() {
    int bus = selected();
    if (bus == 0) hide(prevButton);
    else if (busCount() == bus + 1) hide(nextButton);
}

void VehicleSelection::describe(eng::Describer& d) {
    d.field("buttonClick", buttonClick);
    d.field("prevButton", prevButton);
    d.field("nextButton", nextButton);
    d.field("Buses", Buses);
    d.field("confirmationScreen", confirmationScreen);
    d.field("insufficientCash", insufficientCash);
    d.field("loadingScreen", loadingScreen);
    d.field("selectButton", selectButton);
    d.field("buyButton", buyButton);
    d.field("lockImage", lockImage);
    d.field("priceDetail", priceDetail);
    d.field("currentCash", currentCash);
    d.field("gunPrice", gunPrice);
    d.field("busProperties", busProperties);
    // These four are copies of the selected bus's record, so they are published for reading only.
    auto ro = [&d](std::string_view name, eng::FieldRef::Kind k, void* p) {
        eng::FieldRef r(k, p);
        r.readOnly = true;
        d.field(name, std::move(r));
    };
    ro("busPriceInt", eng::FieldRef::Kind::Int, &busPriceInt);
    ro("speed", eng::FieldRef::Kind::Float, &speed);
    ro("braking", eng::FieldRef::Kind::Float, &braking);
    ro("acceleration", eng::FieldRef::Kind::Float, &acceleration);

    d.op("OnClickNext", [this] { OnClickNext(); });
    d.op("OnClickPrevious", [this] { OnClickPrevious(); });
    d.op("OnClickBuy", [this] { OnClickBuy(); });
    d.op("OnClickBuyNo", [this] { OnClickBuyNo(); });
    d.op("OnClickBuyYes", [this] { OnClickBuyYes(); });
    d.op("OnClickInsufficientOK", [this] { OnClickInsufficientOK(); });
    d.op("OnClickSelect", [this] { OnClickSelect(); });
    d.op("LoadNextScene", [this] { LoadNextScene(); });
    d.op("OnClickBack", [this] { OnClickBack(); });
    d.op("LoadPreviousScene", [this] { LoadPreviousScene(); });
    // The refresh steps can be run alone, as each works from the stored selection or the figures
    // already loaded.
    d.op("unLocker", [this] { unLocker(); });
    d.op("busPropertiesUpdate", [this] { busPropertiesUpdate(); });
    d.op("busPriceUpdating", [this] { busPriceUpdating(); });
    d.op("gunPropertiesDisplay", [this] { gunPropertiesDisplay(); });
    d.op("buttonsDeactivator", [this] { buttonsDeactivator(); });
}

}  // namespace game
