#pragma once
// The garage view of the "Garage" scene: the cars on offer, one shown at a time on the
// turntable; stepping through them, buying the shown car, making it the active car, opening
// the modification panel for it, looking at it without the menus and sharing a screenshot.
// Every question goes through the dialog; every text through the language manager.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/garage/car.h"
#include "game/garage/purchase.h"

namespace laneway {

class CarProperties;

/// A button's one game handler, replaced as a whole ("remove every handler, add this one")
/// while the button's other handlers (its click sound) stay.
class ClickHandler {
 public:
  ClickHandler() = default;
  explicit ClickHandler(lw::Button* button) : button_(button) {}
  void set(std::function<void()> handler);
  void clear();
  /// Presses the button as a player would: its handlers run.
  void press() const;
  lw::Button* button() const { return button_.get(); }

 private:
  lw::Ref<lw::Button> button_;
  int id_ = 0;
};

/// Shows the dialog for a purchase that was not made: not enough money (yes runs
/// `earnMoney`), or the store could not save it. Other results show nothing. Answers whether
/// a dialog was shown.
bool askAboutPurchase(PurchaseResult result, std::function<void()> earnMoney);

class GarageManager : public lw::Behaviour<GarageManager> {
 public:
  static inline lw::Ref<GarageManager> instance;
  /// Where a car that is not shown waits: under the showroom floor, so neither the camera
  /// nor the sun's shadows can show it (m, local).
  static constexpr lw::vec3 kHiddenPlace{0, -50, 0};
  static constexpr lw::vec3 kDisplayPlace{0, 0.05f, 0};  // m, the turntable's centre, just above it
  /// The menu's background tint in each view.
  static constexpr float kSeeCarTransparency = 0.2f;
  static constexpr float kMenuTransparency = 0.8f;

  /// The UI root whose canvas draws the menus (hidden while a screenshot is taken).
  static constexpr const char* kCanvasName = "Canvas";

  std::vector<Car> carList;  // display order; at least one car
  std::vector<std::string> carNames;  // shown names, by the cars' places in carList
  std::optional<std::size_t> activeIndex;  // the car shown (not necessarily the active car)

  // The menu's elements this view drives.
  lw::Ref<lw::SceneObject> garage, mainMenu, carFeaturesPanel, carChangePanel, modificationPanel, partList;
  lw::Ref<lw::Button> backButton, buyCarButton, useCarButton, shareButton;
  lw::Ref<lw::Text> carName, carState;

  void awake() override;
  void start() override;
  void onDestroy() override;

  const Car* activeCar() const;
  /// The shown car's CarProperties (what the modification panel and the air suspension use).
  CarProperties* activeCarProperties() const;

  void NextCar();
  void PreviousCar();
  void UseCar();
  void ModificationCar();
  void SeeCar();
  void Share();
  void BackButtonBaseEvent();
  /// The garage view: the car, its buttons and bars; back leaves for the main menu. Leaving
  /// the modification panel or the look at the car comes back here.
  void showGarageView();
  /// Opens the garage view from the main menu.
  void OpenGarage();
  void ChangeCar(const Car& car);
  void BuyCar(const Car& car);
  /// With no id: the stored active car, by the garage's rule (an unknown id shows the first
  /// bought car). Null when no car has the id.
  const Car* getCarWithId(const std::optional<std::string>& id = std::nullopt) const;

  ClickHandler& back() { return back_; }

 private:
  void showCar(std::size_t index);
  void setCarState(const Car& car);
  void setBack(void (GarageManager::*handler)());
  void centreCar(bool centred);
  void setTransparency(float alpha);
  lw::Sequence ScreenShot();

  ClickHandler back_, buy_, use_;
  lw::SequenceHandle shot_;
};

}  // namespace laneway
