#pragma once
// The part records the garage sells for each car: paint, rim, spoiler, roof, engine, brake,
// handling and suspension. Each is bought under its own id and worn by a car when the car's
// selection of that kind (car id + kind word) names it.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/garage/purchase.h"
#include "game/garage/saved_records.h"
#include "game/vehicle/car_config.h"

namespace laneway {

/// What every part record offers; `Derived::kKind` is its kind word.
template <class Derived>
struct PartRecord {
  std::string id = generatedRecordId();
  int price = 0;  // in-game money; 0 = free, always owned

  bool purchased() const { return isOwned(id, price); }
  PurchaseResult Buy() const { return buyItem(id, price); }
  /// Whether the car `carId` currently wears this record.
  bool used(const std::string& carId) const { return wearsPart(carId, Derived::kKind, id); }
};

struct Paint : PartRecord<Paint> {
  static constexpr const char* kKind = "paint";
  lw::vec4 color{1, 1, 1, 1};  // RGBA of the body material
};

struct Rim : PartRecord<Rim> {
  static constexpr const char* kKind = "rim";
  std::string image;                // picture shown by the panel (resource name)
  lw::Ref<lw::SceneObject> rim;     // the rim model on the front-left wheel
  std::string model;                // which rim model the scene builder makes
  int materialIndex = 0;            // carried, not read
  float radius = 0;                 // m, physics wheel radius
  std::vector<Paint> paints;        // carried, not read
};

struct Spoiler : PartRecord<Spoiler> {
  static constexpr const char* kKind = "spoiler";
  std::string image;
  lw::Ref<lw::SceneObject> spoiler;  // shown when fitted, hidden otherwise
  std::string model;
};

struct Roof : PartRecord<Roof> {
  static constexpr const char* kKind = "roof";
  std::string image;
  lw::Ref<lw::SceneObject> roof;
  std::string model;
};

struct Engine : PartRecord<Engine> {
  static constexpr const char* kKind = "engine";
  std::string image;
  int torque = 0;                                    // becomes CarConfig::EngineTorque
  std::shared_ptr<Gear> gear = std::make_shared<Gear>();  // becomes CarConfig::GearSettings
};

struct Brake : PartRecord<Brake> {
  static constexpr const char* kKind = "brake";
  std::string image;
  int brakeForce = 0;  // becomes CarConfig::BreakePower
};

struct Handling : PartRecord<Handling> {
  static constexpr const char* kKind = "handling";
  std::string image;
  float roadGrip = 0;  // friction stiffness of the wheels
};

struct Suspension : PartRecord<Suspension> {
  static constexpr const char* kKind = "suspension";
  std::string carId;  // part of the air-height keys; authored only
  std::string image;
  bool air = false;                  // adjustable air suspension
  float frontSuspensionHeight = 0;   // m, fixed front travel
  float rearSuspensionHeight = 0;    // m, fixed rear travel

  /// The fixed height, or with `air` the saved air height (default the highest travel; a
  /// saved height outside the air travel is brought into it).
  float airFrontHeight() const;
  float airRearHeight() const;
  /// Stores an air height, whatever `air` says; answers whether the store took it.
  bool setAirFrontHeight(float metres) const;
  bool setAirRearHeight(float metres) const;
};

/// The eight part lists of one car. The first record of each is the stock part, the last
/// the top upgrade.
struct CarPartLists {
  std::vector<Paint> paintList;
  std::vector<Spoiler> spoilerList;
  std::vector<Roof> roofList;
  std::vector<Rim> rimList;
  std::vector<Engine> engineList;
  std::vector<Brake> brakeList;
  std::vector<Handling> handlingList;
  std::vector<Suspension> suspensionList;
};

/// The table of part kinds: every list of a car's parts, in the order a car applies them. A
/// new kind adds its record, its list above and its entry here; everything that walks the
/// kinds reads this table.
inline constexpr auto kPartLists =
    std::tuple{&CarPartLists::paintList,  &CarPartLists::spoilerList, &CarPartLists::roofList,
               &CarPartLists::rimList,    &CarPartLists::engineList,  &CarPartLists::brakeList,
               &CarPartLists::handlingList, &CarPartLists::suspensionList};

/// The list of records of kind R.
template <class R>
std::vector<R>& partList(CarPartLists& lists) {
  return lists.*std::get<std::vector<R> CarPartLists::*>(kPartLists);
}
template <class R>
const std::vector<R>& partList(const CarPartLists& lists) {
  return lists.*std::get<std::vector<R> CarPartLists::*>(kPartLists);
}

/// Calls f(list) for every kind's list, in table order.
template <class Lists, class F>
void forEachPartList(Lists& lists, F&& f) {
  std::apply([&](auto... member) { (f(lists.*member), ...); }, kPartLists);
}

template <class Member>
struct PartRecordOf;
template <class R>
struct PartRecordOf<std::vector<R> CarPartLists::*> {
  using type = R;
};
template <template <class> class Of, class Table>
struct PerPartKindOf;
template <template <class> class Of, class... Members>
struct PerPartKindOf<Of, std::tuple<Members...>> {
  using type = std::tuple<Of<typename PartRecordOf<Members>::type>...>;
};
/// A tuple of one Of<R> per part kind R, in table order.
template <template <class> class Of>
using PerPartKind = typename PerPartKindOf<Of, std::remove_const_t<decltype(kPartLists)>>::type;

}  // namespace laneway
