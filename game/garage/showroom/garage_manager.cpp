/*
 * Runs the garage screen: it puts one car of carList on display, sends the previous one to its
 * hidden place, and switches between the browsing, modification and viewing layouts. ChangeCar is
 * the centre: start, the next and previous steps and the dialog after a purchase go through it,
 * and it sets the activeIndex that UseCar and ModificationCar act on. The car in use is read from
 * the saved game at each refresh, not kept here. The back button holds one handler at a time, and
 * ModificationCar, SeeCar and showGarageView each install the one that leads out of their layout.
 */
#include "game/garage/showroom/garage_manager.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/single_instance.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/desktop_paths.h"
#include "engine/platform/screen_capture.h"
#include "engine/platform/share_sheet.h"
#include "engine/ui/canvas.h"
#include "game/garage/car_properties.h"
#include "game/garage/player_prefs_manager.h"
#include "game/garage/showroom/performance_bars.h"
#include "game/garage/showroom/showroom_view.h"
#include "game/hud/car_camera.h"
#include "game/screens/dialog_panel.h"
#include "game/screens/menu_ui.h"
#include "game/screens/screen_kit.h"
#include "game/vehicle/car_movement.h"

namespace laneway {

// --- ClickHandler ----------------------------------------------------------------------------

void ClickHandler::set(std::function<void()> handler) {
  // The former handler goes first, so repeated calls replace it; otherwise one click would run
  // every handler set so far.
  clear();
  if (lw::Button* b = button_.get()) id_ = b->onClick.add(std::move(handler));
}

void ClickHandler::clear() {
  if (lw::Button* b = button_.get(); b && id_ != 0) b->onClick.remove(id_);
  // An id of 0 means that nothing is registered, which makes a second clear harmless.
  id_ = 0;
}

// Invokes the button's whole click event, as a real click would, so listeners added elsewhere run
// too.
void ClickHandler::press() const {
  if (lw::Button* b = button_.get()) b->onClick.invoke();
}

// --- the purchase dialogs ----------------------------------------------------------------------

namespace {

std::string upper(const char* key) { return localised(key, TextTransform::UpperCase); }
std::string warningTitle() { return upper("WARNING") + "!"; }

// An empty reference is skipped, so a scene may leave out panels or buttons.
void setShown(const lw::Ref<lw::SceneObject>& o, bool shown) {
  if (o) o->setActive(shown);
}
void setShown(const lw::Ref<lw::Button>& b, bool shown) {
  if (b) b->sceneObject().setActive(shown);
}

}  // namespace

// Answers whether a dialog was opened. Only a lack of money and a failed save have one here; other
// results, or a scene without a dialog panel, give false. `earnMoney` is the YES action of the
// money question and is not used for a failed save.
bool askAboutPurchase(PurchaseResult result, std::function<void()> earnMoney) {
  DialogPanel* dialog = DialogPanel::instance.get();
  if (!dialog) return false;
  switch (result) {
    case PurchaseResult::DeficientMoney:
      dialog->Show(warningTitle(), localised("DEFICIENT_MONEY_QUESTION"), upper("YES"), upper("NO"),
                   std::move(earnMoney), [] {});
      return true;
    case PurchaseResult::SaveFailed:
      // Nothing was bought and nothing was paid; the player only needs to know why.
      dialog->Show(warningTitle(), localised(kSaveFailedKey), upper("DONE"), "", [] {}, nullptr);
      return true;
    default:
      return false;
  }
}

// --- GarageManager -----------------------------------------------------------------------------

namespace {

CarProperties* propertiesOf(const Car& car) {
  lw::SceneObject* o = car.car.get();
  return o ? o->getComponent<CarProperties>() : nullptr;
}

lw::RigidBody* bodyOf(const Car& car) {
  lw::SceneObject* o = car.car.get();
  return o ? o->getComponent<lw::RigidBody>() : nullptr;
}

}  // namespace

void GarageManager::awake() {
  if (!lw::claimInstance(instance, *this)) return;
  for (Car& car : carList) {
    lw::SceneObject* o = car.car.get();
    if (!o) continue;
    // Each car starts kinematic, so physics does not move it; ChangeCar releases just the one on
    // display.
    if (auto* body = bodyOf(car)) body->setKinematic(true);
    if (auto* cameras = o->getComponent<CarCameras>()) lw::World::current().destroy(*cameras);
    if (auto* movement = o->getComponent<CarMovement>()) movement->gameMode = GameMode::Menu;
  }
  back_ = ClickHandler(backButton.get());
  buy_ = ClickHandler(buyCarButton.get());
  use_ = ClickHandler(useCarButton.get());
  use_.set([this] { UseCar(); });
}

void GarageManager::start() {
  // The back handler relies on back_, which awake has already bound to its button.
  setBack(&GarageManager::BackButtonBaseEvent);
  if (const Car* car = getCarWithId()) ChangeCar(*car);
}

void GarageManager::onDestroy() { lw::releaseInstance(instance, *this); }

const Car* GarageManager::activeCar() const {
  // The index is checked against the list on every call, so an unset or outdated one gives null
  // instead of a bad element.
  return activeIndex && *activeIndex < carList.size() ? &carList[*activeIndex] : nullptr;
}

CarProperties* GarageManager::activeCarProperties() const {
  const Car* car = activeCar();
  return car ? propertiesOf(*car) : nullptr;
}

const Car* GarageManager::getCarWithId(const std::optional<std::string>& id) const {
  // Without an id the choice is left to findActiveCar; an id that no car carries gives null.
  if (!id) return findActiveCar(carList);
  for (const Car& car : carList)
    if (car.getId() == *id) return &car;
  return nullptr;
}

// `car` must be an element of carList itself, not a copy, because its index is worked out from its
// address.
void GarageManager::ChangeCar(const Car& car) {
  // The shown car is put away before the new one is placed. When both are the same car, as after a
  // purchase, it is hidden and then brought back; the reverse order would leave it hidden.
  if (const Car* shown = activeCar()) {
    if (auto* body = bodyOf(*shown)) body->setKinematic(true);
    if (lw::SceneObject* o = shown->car.get()) o->transform().setLocalPosition(kHiddenPlace);
  }
  if (lw::SceneObject* o = car.car.get()) {
    o->transform().setLocalPosition(kDisplayPlace);
    if (auto* body = bodyOf(car)) body->setKinematic(false);
  }
  // An owned car must not keep the buy handler of the car shown before it.
  buy_.clear();
  if (car.purchased()) {
    // Asking for the active id can itself save the garage's first car as active when none is
    // stored, so that car then shows no use button.
    setShown(useCarButton, car.getId() != PlayerPrefsManager::ActiveCarId());
    setShown(buyCarButton, false);
  } else {
    setShown(useCarButton, false);
    lw::Ref<GarageManager> self(this);
    const std::string id = car.getId();
    // The handler keeps the id and looks the car up again at the click, so it holds no reference
    // into carList.
    buy_.set([self, id] {
      if (!self) return;
      if (const Car* c = self->getCarWithId(id)) self->BuyCar(*c);
    });
    if (lw::Button* b = buyCarButton.get())
      if (lw::Text* caption = firstLabel(*b))
        caption->setText(localisedFormat("BUY_WITH_VALUE", {lw::formatNumber(car.price, "#,##0")}, TextTransform::Capitalize));
    setShown(buyCarButton, true);
  }
  // Set only after the former car has been put away, since activeCar() above still had to find
  // that one.
  activeIndex = static_cast<std::size_t>(&car - carList.data());
  setCarState(car);
  if (CarFeaturesManager* bars = CarFeaturesManager::instance.get()) bars->setValues(car);
}

void GarageManager::setCarState(const Car& car) {
  const std::size_t i = static_cast<std::size_t>(&car - carList.data());
  // Names are matched to cars by position; with three names, the car at index 3 shows its id
  // instead.
  if (carName) carName->setText(i < carNames.size() ? carNames[i] : car.getId());
  if (!carState) return;
  if (!car.purchased())
    carState->setText(lw::formatNumber(car.price, "#,##0") + " $");
  else if (car.getId() == PlayerPrefsManager::ActiveCarId())
    carState->setText(localised("IN_USE", TextTransform::UpperCase));
  else
    carState->setText(localised("OWNED", TextTransform::UpperCase));
}

void GarageManager::showCar(std::size_t index) {
  if (index < carList.size()) ChangeCar(carList[index]);
}

void GarageManager::NextCar() {
  if (carList.empty()) return;
  const std::size_t i = activeIndex.value_or(0);
  // Wraps at the end: with three cars, index 2 leads to 0.
  showCar(i + 1 < carList.size() ? i + 1 : 0);
}

void GarageManager::PreviousCar() {
  if (carList.empty()) return;
  std::size_t i = activeIndex.value_or(0);
  // Moving 0 up to the list size first keeps the unsigned subtraction from wrapping: with three
  // cars, 0 becomes 3 and car 2 is shown.
  if (i == 0) i = carList.size();
  showCar(i - 1);
}

void GarageManager::UseCar() {
  const Car* car = activeCar();
  if (!car) return;
  if (!PlayerPrefsManager::setActiveCarId(car->getId())) {
    // On a failed save the button and caption stay as they were, so the player can try again.
    askAboutPurchase(PurchaseResult::SaveFailed, {});
    return;
  }
  setShown(useCarButton, false);
  // Runs after the id is stored, because the caption compares this car with the saved one.
  setCarState(*car);
}

void GarageManager::BuyCar(const Car& car) {
  const PurchaseResult result = car.Buy();
  lw::Ref<GarageManager> self(this);
  const std::string id = car.getId();
  if (result == PurchaseResult::PurchaseSuccessful) {
    if (DialogPanel* dialog = DialogPanel::instance.get())
      dialog->Show(upper("CONGRATULATIONS"), localised("BOUGHT_THE_CAR_MESSAGE"), upper("DONE"), "",
                   [self, id] {
                     if (!self) return;
                     // ChangeCar comes first because UseCar acts on whichever car is active; it
                     // also refreshes the buttons for the new ownership before UseCar hides the
                     // use button.
                     if (const Car* c = self->getCarWithId(id)) self->ChangeCar(*c);
                     self->UseCar();
                   },
                   nullptr);
    return;
  }
  askAboutPurchase(result, [self] {
    // YES runs the current back handler; in the browsing layout that is BackButtonBaseEvent, which
    // returns to the main menu.
    if (self) self->back_.press();
  });
}

void GarageManager::ModificationCar() {
  const Car* car = activeCar();
  if (!car) return;
  if (!car->purchased()) {
    lw::Ref<GarageManager> self(this);
    if (DialogPanel* dialog = DialogPanel::instance.get())
      dialog->Show(warningTitle(), localised("MODIFICATION_WARNING"), upper("BUY"), upper("CANCEL"),
                   [self] {
                     // Goes through the buy button, so the purchase uses the handler ChangeCar set
                     // for the car on display.
                     if (self) self->buy_.press();
                   },
                   [] {});
    return;
  }
  setShown(carChangePanel, false);
  setShown(carFeaturesPanel, true);
  setShown(modificationPanel, true);
  setBack(&GarageManager::showGarageView);
}

// The common way back from both the modification and the viewing layout. It resets what either of
// them changed, so it need not know which one was open.
void GarageManager::showGarageView() {
  setShown(modificationPanel, false);
  setShown(partList, false);
  setShown(shareButton, false);
  setShown(carFeaturesPanel, true);
  setShown(carChangePanel, true);
  setTransparency(kMenuTransparency);
  centreCar(false);
  setBack(&GarageManager::BackButtonBaseEvent);
}

void GarageManager::centreCar(bool centred) {
  if (auto* view = lw::World::current().findComponent<ShowroomCamera>()) view->centreCar(centred);
}

void GarageManager::SeeCar() {
  setShown(carFeaturesPanel, false);
  setShown(carChangePanel, false);
  setShown(shareButton, true);
  setTransparency(kSeeCarTransparency);
  centreCar(true);
  setBack(&GarageManager::showGarageView);
}

// Replaces the back action with a member function of this manager; the reference is tested at the
// click, so an empty one does nothing.
void GarageManager::setBack(void (GarageManager::*handler)()) {
  lw::Ref<GarageManager> self(this);
  back_.set([self, handler] {
    if (self) (self.get()->*handler)();
  });
}

void GarageManager::setTransparency(float alpha) {
  if (MenuUI* menu = MenuUI::instance.get()) menu->setTransparancy(alpha);
}

void GarageManager::BackButtonBaseEvent() {
  setShown(garage, false);
  setShown(mainMenu, true);
}

void GarageManager::OpenGarage() {
  setShown(mainMenu, false);
  setShown(garage, true);
}

void GarageManager::Share() {
  if (shot_.running()) return;  // one screenshot at a time
  shot_ = startSequence(ScreenShot());
}

lw::Sequence GarageManager::ScreenShot() {
  // The picture shows the car alone: the menus are not drawn in the captured frame.
  lw::SceneObject* root = lw::World::current().find(kCanvasName);
  lw::Canvas* canvas = root ? root->getComponent<lw::Canvas>() : nullptr;
  if (canvas) canvas->setEnabled(false);
  // The rest runs once this frame has ended, so the capture finds it drawn without the canvas.
  co_await lw::endOfFrame();
  lw::RgbImage picture = lw::ScreenCaptureService::current().captureScreen();
  const std::string cacheDir = lw::desktopCacheDir();
  lw::Log::write("Share: the cache folder is ", cacheDir);
  if (picture.empty())
    lw::Log::line("Share: no picture of the screen could be taken; nothing is shared");
  else
    lw::shareScreenshot(picture, cacheDir, lw::ShareService::current());
  // Reached with or without a picture, so a failed capture does not leave the menus switched off.
  if (canvas) canvas->setEnabled(true);
  shot_ = {};
}

}  // namespace laneway
