/*
 * Lets the player browse, try, buy and wear parts for the car the garage shows. A kind button runs
 * `openList`, which builds the items; touching one runs `preview`, which puts the part on the car
 * and arms the buy or the use button through `offer`. A completed `buy` or `wear` rebuilds the
 * list, so its marks follow the new state. Handlers carry a part's id and look the record up again
 * when they run. The garage's single back handler is swapped on entering and leaving a list, so it
 * leads one view up at a time.
 */
#include "game/garage/showroom/modification_panel.h"

#include <algorithm>

#include "engine/core/format.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/garage/air_suspension.h"
#include "game/garage/car_properties.h"
#include "game/garage/showroom/performance_bars.h"
#include "game/screens/menu_ui.h"
#include "game/screens/screen_kit.h"
#include "game/vehicle/constants.h"

namespace laneway {
namespace {

GarageManager* garage() { return GarageManager::instance.get(); }
CarProperties* shownCar() { return garage() ? garage()->activeCarProperties() : nullptr; }

void setShown(const lw::Ref<lw::SceneObject>& o, bool shown) {
  if (o) o->setActive(shown);
}
void setShown(const lw::Button* b, bool shown) {
  if (b) b->sceneObject().setActive(shown);
}

// A negative value is the mark for leaving the tint alone (kKeepTransparency). Zero is a real
// setting: the paint list opens with it.
void setTransparency(float alpha) {
  if (alpha < 0) return;
  if (MenuUI* menu = MenuUI::instance.get()) menu->setTransparancy(alpha);
}

// What a list item says beside its title: the tier's own figures where a kind has them.
constexpr float kCentimetresPerMetre = 100;
std::string figureOf(const Paint&) { return {}; }
std::string figureOf(const Spoiler&) { return {}; }
std::string figureOf(const Roof&) { return {}; }
// A radius in metres becomes a diameter in centimetres: 0.25 gives "50 cm".
std::string figureOf(const Rim& r) { return lw::formatNumber(r.radius * kCentimetresPerMetre * 2, "0") + " cm"; }
std::string figureOf(const Engine& e) {
  const float top = e.gear ? topSpeed(*e.gear, static_cast<float>(e.torque)) : 0.f;
  return std::to_string(e.torque) + " Nm  " + speedText(top);
}
std::string figureOf(const Brake& b) {
  return percentText(static_cast<float>(b.brakeForce), static_cast<float>(Constants::BRAKE_FORCE::MAX));
}
std::string figureOf(const Handling& h) { return percentText(h.roadGrip, Constants::HANDLING::MAX); }
// An item's title stays on one line: a long title (a long kind name and a five-digit price)
// gets a smaller font, sized from its glyph count and the font's average advance.
constexpr float kAverageAdvance = 0.6f;  // of the font size, for the game's sans font
// Counts glyphs, not bytes: UTF-8 continuation bytes (10xxxxxx) are left out, so "é" counts once.
// A worn item 540 wide has 346 left for its title; 30 glyphs give 346 / (0.6 * 30) = 19.2, used if
// it is below the theme's body size. The minimum of one glyph keeps an empty title from dividing
// by zero.
float oneLineFontSize(const std::string& title, float width) {
  const auto glyphs = std::count_if(title.begin(), title.end(), [](char c) { return (c & 0xC0) != 0x80; });
  return std::min(lw::theme().bodySize, width / (kAverageAdvance * static_cast<float>(std::max<long>(glyphs, 1))));
}

std::string figureOf(const Suspension& s) {
  if (s.air) return localised("AIR_SUSPENSION", TextTransform::UpperCase);
  return lw::formatNumber(s.frontSuspensionHeight * kCentimetresPerMetre, "0") + " / " +
         lw::formatNumber(s.rearSuspensionHeight * kCentimetresPerMetre, "0") + " cm";
}

}  // namespace

// The handlers wrap the buttons as they are now, so both references must be set before this
// component wakes.
void ModificationButtonEvents::awake() {
  buy_ = ClickHandler(buyButton.get());
  use_ = ClickHandler(useButton.get());
}

void ModificationButtonEvents::onEnable() { hideButtons(); }

void ModificationButtonEvents::PaintClickEvent() { openList<Paint>(); }
void ModificationButtonEvents::EngineClickEvent() { openList<Engine>(); }
void ModificationButtonEvents::RimClickEvent() { openList<Rim>(); }
void ModificationButtonEvents::BrakeClickEvent() { openList<Brake>(); }
void ModificationButtonEvents::SpoilerClickEvent() { openList<Spoiler>(); }
void ModificationButtonEvents::HandlingClickEvent() { openList<Handling>(); }
void ModificationButtonEvents::RoofClickEvent() { openList<Roof>(); }
void ModificationButtonEvents::SuspensionClickEvent() { openList<Suspension>(); }

// The handlers go along with the buttons, so no action for an earlier part stays behind on a
// hidden one.
void ModificationButtonEvents::hideButtons() {
  buy_.clear();
  use_.clear();
  setShown(buyButton.get(), false);
  setShown(useButton.get(), false);
}

// The car is handed over before the controls appear, because they let go of it each time they
// hide. Hiding needs no car.
void ModificationButtonEvents::showAir(bool air) {
  // The controls move the shown car; they save and let go of it when they hide.
  if (air)
    if (AirSuspensionManager* control = airSuspension.get()) control->setCar(shownCar());
  setShown(AirSuspension, air);
}

void ModificationButtonEvents::refreshBars() const {
  CarFeaturesManager* bars = CarFeaturesManager::instance.get();
  if (const CarProperties* car = shownCar(); bars && car) bars->setValues(*car);
}

template <class R>
const R* ModificationButtonEvents::record(const std::string& id) const {
  const CarProperties* car = shownCar();
  return car ? car->get<R>(id) : nullptr;
}

// Rebuilds the whole list, so `buy` and `wear` also use it to refresh the marks. With no shown car
// it returns before touching the tint or the old items.
template <class R>
void ModificationButtonEvents::openList() {
  CarProperties* car = shownCar();
  if (!car) return;
  const PartKindEntry& kind = partKind<R>();
  setTransparency(kind.openTransparency);
  scrollViewContentClear();
  if (listTitle) listTitle->setText(localised(kind.titleKey, TextTransform::UpperCase));
  // Compared by address with the listed records below, so `get` and `partList` must hand out the
  // same objects, not copies.
  const R* stored = car->get<R>();
  const std::string kindName = localised(kind.titleKey, TextTransform::FirstLetterUpper);
  std::optional<std::string> storedId;
  std::size_t number = 0;
  for (const R& r : partList<R>(*car)) {
    ++number;
    // Numbers count from 1: with "Engine" as the kind's name, the third part at 12500 is titled
    // "Engine 3 (12,500$)".
    const std::string title =
        kindName + " " + std::to_string(number) + " (" + lw::formatNumber(r.price, "#,##0") + "$)";
    const lw::Color* swatch = nullptr;
    // Decided at compile time: the other kinds' records need no `color` field.
    if constexpr (std::is_same_v<R, Paint>) swatch = &r.color;
    lw::Button& item = addItem(number, title, figureOf(r), r.purchased(), r.used(car->carId), swatch);
    lw::Ref<ModificationButtonEvents> self(this);
    item.onClick.add([self, id = r.id] {
      if (self) self->preview<R>(id);
    });
    if (&r == stored) storedId = r.id;
  }
  // Starts the list on the stored part through the same path as a touch, which also settles the
  // buttons, the bars and the air controls for it.
  if (storedId) preview<R>(*storedId);
  GeneralClickEvent(kind.showsFeatures);
}

template <class R>
void ModificationButtonEvents::preview(const std::string& id) {
  CarProperties* car = shownCar();
  const R* r = record<R>(id);
  if (!car || !r) return;
  // The part goes on the car first, since the bars read their figures from the car.
  car->select(*r);
  if (partKind<R>().showsFeatures) refreshBars();
  if constexpr (std::is_same_v<R, Suspension>) showAir(r->air);
  // Withdraws the offer for the part touched before. At most one button comes back; a part both
  // owned and worn leaves both hidden.
  hideButtons();
  if (!r->purchased())
    offer(buy_, id, &ModificationButtonEvents::buy<R>);
  else if (!r->used(car->carId))
    offer(use_, id, &ModificationButtonEvents::wear<R>);
}

void ModificationButtonEvents::offer(ClickHandler& button, const std::string& id,
                                     void (ModificationButtonEvents::*action)(const std::string&)) {
  lw::Ref<ModificationButtonEvents> self(this);
  button.set([self, id, action] {
    if (self) (self.get()->*action)(id);
  });
  setShown(button.button(), true);
}

template <class R>
void ModificationButtonEvents::buy(const std::string& id) {
  const R* r = record<R>(id);
  if (!r) return;
  const PurchaseResult result = r->Buy();
  // The action runs inside this call or not at all, so the bare `this` is not kept. The rebuilt
  // list ends on the stored part, which is why the bought one has to be previewed again before the
  // use button is pressed; buying therefore also wears the part.
  BuyProperty(result, [this] { openList<R>(); });
  if (result != PurchaseResult::PurchaseSuccessful) return;
  preview<R>(id);  // owned now and not worn: the use button gets this part
  use_.press();
}

template <class R>
void ModificationButtonEvents::wear(const std::string& id) {
  CarProperties* car = shownCar();
  const R* r = record<R>(id);
  if (!car || !r) return;
  car->use(*r);
  // The selection is one store write; when it did not land the car still wears the old part
  // after a restart, so the player is told now.
  if (!r->used(car->carId)) askAboutPurchase(PurchaseResult::SaveFailed, {});
  openList<R>();  // the worn mark moves
  setShown(useButton.get(), false);
}

lw::Button& ModificationButtonEvents::addItem(std::size_t number, const std::string& title, const std::string& figure,
                                              bool owned, bool worn, const lw::Color* swatch) {
  lw::SceneObject& item = lw::ui::item(*modificationListContent, "Item" + std::to_string(number), look.itemSize);
  lw::Button& button = lw::ui::button(item, "", lw::ButtonKind::Secondary);
  if (lw::Text* caption = lw::ui::buttonLabel(button)) caption->sceneObject().setActive(false);
  // A strip 12 wide and 16 shorter than the item: at a height of 96 it measures 12 by 80.
  lw::ui::box(lw::ui::placed(item, "IconBg", {0, 0.5f}, look.itemSize * lw::vec2(0, 1) + lw::vec2(12, -16), {6, 0}),
              owned ? look.owned : look.notOwned);
  lw::SceneObject& icon = lw::ui::placed(item, "Icon", {0, 0.5f}, look.iconSize, {look.iconLeft, 0});
  lw::ui::box(icon, swatch ? *swatch : look.iconBack);
  if (!swatch) lw::ui::text(icon, std::to_string(number), lw::TextRole::Heading);
  const float textLeft = look.iconLeft + look.iconSize.x + look.iconGap;
  // A part without figures has its title in the middle of the item.
  const float titleBottom = figure.empty() ? 0 : look.itemSize.y * 0.4f, titleTop = figure.empty() ? 0 : 14;
  // Only the worn item gives room to its mark on the right.
  const float titleRight = worn ? look.markRoom : look.textRight;
  lw::SceneObject& titleBox = lw::ui::fill(item, "Title", {textLeft, titleRight, titleTop, titleBottom});
  lw::ui::text(titleBox, title, lw::TextRole::Body, lw::TextAlignment::Left).fontSize =
      oneLineFontSize(title, look.itemSize.x - textLeft - titleRight);
  lw::SceneObject& figureBox = lw::ui::fill(item, "Figure", {textLeft, 70, 56, 6});
  lw::ui::text(figureBox, figure, lw::TextRole::Small, lw::TextAlignment::Left).color = lw::theme().mutedText;
  lw::SceneObject& mark = lw::ui::placed(item, "Correct", {1, 0.5f}, {48, 48}, {-40, 0});
  lw::ui::box(mark, look.worn);
  lw::ui::text(mark, "\u2713", lw::TextRole::Heading);
  mark.setActive(worn);
  return button;
}

void ModificationButtonEvents::scrollViewContentClear() {
  lw::SceneObject* content = modificationListContent.get();
  if (!content) return;
  // Counting up past every child relies on `destroy` leaving them in the list for now. Buying a
  // part clears twice in one press, once from `buy` and once from `wear`, so the second pass can
  // meet children already on their way out.
  for (std::size_t i = 0; i < content->childCount(); ++i) {
    lw::SceneObject* child = content->child(i);
    if (child->destroying()) continue;
    child->setActive(false);  // out of the list and of the layout at once
    lw::World::current().destroy(*child);
  }
}

void ModificationButtonEvents::GeneralClickEvent(bool featuresActiveSelf) {
  GarageManager* g = garage();
  if (!g) return;
  setShown(g->modificationPanel, false);
  setShown(g->partList, true);
  setShown(g->carFeaturesPanel, featuresActiveSelf);
  lw::Ref<ModificationButtonEvents> self(this);
  g->back().set([self] {
    if (self) self->listBack();
  });
}

void ModificationButtonEvents::BuyProperty(PurchaseResult result, const std::function<void()>& action) {
  if (result == PurchaseResult::PurchaseSuccessful) {
    if (action) action();
    return;
  }
  // Not enough money: yes leaves the list, the panel and the garage for the main menu.
  askAboutPurchase(result, [] {
    // Each press runs the handler the last one installed: `listBack`, then `BackClickEvent`, then
    // the garage view's own. The count therefore holds only with a list open.
    constexpr int kViewsToLeave = 3;
    for (int i = 0; i < kViewsToLeave; ++i)
      if (GarageManager* g = garage()) g->back().press();
  });
}

void ModificationButtonEvents::listBack() {
  GarageManager* g = garage();
  if (!g) return;
  // The air controls go first: they save and release the car as they hide, and only then is it put
  // back to its stored parts. The bars follow because they read the car's figures.
  showAir(false);
  hideButtons();
  if (CarProperties* car = shownCar()) car->SelectDefaultProperty();
  refreshBars();
  setShown(g->modificationPanel, true);
  setShown(g->partList, false);
  setShown(g->carFeaturesPanel, true);
  setTransparency(GarageManager::kMenuTransparency);
  lw::Ref<ModificationButtonEvents> self(this);
  g->back().set([self] {
    if (self) self->BackClickEvent();
  });
}

void ModificationButtonEvents::BackClickEvent() {
  if (GarageManager* g = garage()) g->showGarageView();
}

}  // namespace laneway
