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
  return purchased() && saved::setActiveCarId(getId());
}

const Car* findActiveCar(const std::vector<Car>& cars) {
  if (cars.empty()) return nullptr;
  const std::string active = PlayerPrefsManager::ActiveCarId();
  for (const Car& car : cars)
    if (car.getId() == active) return &car;
  const Car* standIn = &cars.front();
  for (const Car& car : cars)
    if (car.purchased()) {
      standIn = &car;
      break;
    }
  if (saved::firstReport(PlayerPrefsManager::ACTIVE_CAR_KEY, active))
    lw::Log::write("Saved active car under \"", PlayerPrefsManager::ACTIVE_CAR_KEY, "\" names no car of the garage (\"", active,
                   "\"); showing \"", standIn->getId(), "\" until a car is chosen");
  return standIn;
}

}  // namespace laneway
