#pragma once
// One car of the garage's list: its price and its scene object, which carries the car's
// CarProperties (whose carId is the car's id and the key of its purchase record).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/garage/purchase.h"

namespace laneway {

struct Car {
  int price = 0;                 // in-game money; 0 = free, always owned
  lw::Ref<lw::SceneObject> car;  // the car model with its CarProperties

  /// carId of the car's CarProperties, read each time; empty when there is none.
  std::string getId() const;
  bool purchased() const;
  /// A car without an id (no CarProperties: a content error) is never bought: the answer
  /// is ProductNotFound and nothing is written.
  PurchaseResult Buy() const;
  /// Makes this car the active car, if it is owned. Answers whether it is now saved as such.
  bool Use() const;
};

/// The car of `cars` that is the active car ("ActiveCarID"). An id that names no car of the
/// list is named in the log once and the first bought car stands in (the first car when none
/// is bought); "ActiveCarID" is not rewritten until the player chooses a car. Both places that
/// look the active car up (the garage and the gameplay scene) go through this. Null only for
/// an empty list.
const Car* findActiveCar(const std::vector<Car>& cars);
/// The same rule over any list of cars, given each one's id and whether it is bought: the
/// position of the active car in the list; none only for an empty list.
std::optional<std::size_t> findActiveCarIndex(const std::vector<std::string>& ids,
                                              const std::function<bool(std::size_t)>& bought);

}  // namespace laneway
