/*
 * Answers a car's id, ownership, purchase and selection, and finds the active car in a list. The
 * id is the key to both the ownership record and the saved active car, so every operation here
 * starts by reading it from the scene object.
 */
#include "game/garage/car.h"

#include "engine/core/log.h"
#include "game/garage/car_properties.h"
#include "game/garage/player_prefs_manager.h"
#include "game/garage/saved_records.h"

namespace laneway {

std::string Car::getId() const {
  const lw::SceneObject* object = car.get();
  const CarProperties* properties = object ? object->getComponent<CarProperties>() : nullptr;
  return properties ? properties->carId : std::string();
}

bool Car::purchased() const {
  if (price == 0) return true;
  const std::string id = getId();
  return !id.empty() && isOwned(id, price);
}

PurchaseResult Car::Buy() const {
  const std::string id = getId();
  if (id.empty() && price != 0) {
    lw::Log::line("Car: the car to buy has no CarProperties with a carId; nothing bought");
    return PurchaseResult::ProductNotFound;
  }
  return buyItem(id, price);
}

bool Car::Use() const {
  // An unowned car stops at the first test, so the saved active car stays as it was.
  return purchased() && saved::setActiveCarId(getId());
}

std::optional<std::size_t> findActiveCarIndex(const std::vector<std::string>& ids,
                                              const std::function<bool(std::size_t)>& bought) {
  if (ids.empty()) return std::nullopt;
  const std::string active = PlayerPrefsManager::ActiveCarId();
  // A match by id wins at once, without asking whether that car is bought.
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == active) return i;
  // Index 0 remains the answer when nothing is bought. With ids a, b, c, a saved id x and only b
  // and c bought, the loop stops at 1 and b stands in.
  std::size_t standIn = 0;
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (bought(i)) {
      standIn = i;
      break;
    }
  if (saved::firstReport(PlayerPrefsManager::ACTIVE_CAR_KEY, active))
    lw::Log::write("Saved active car under \"", PlayerPrefsManager::ACTIVE_CAR_KEY, "\" names no car of the garage (\"", active,
                   "\"); showing \"", ids[standIn], "\" until a car is chosen");
  return standIn;
}

const Car* findActiveCar(const std::vector<Car>& cars) {
  std::vector<std::string> ids;
  for (const Car& car : cars) ids.push_back(car.getId());
  const auto i = findActiveCarIndex(ids, [&](std::size_t k) { return cars[k].purchased(); });
  return i ? &cars[*i] : nullptr;
}

}  // namespace laneway
