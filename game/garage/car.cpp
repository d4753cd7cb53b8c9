#include "game/garage/car.h"

#include "engine/core/log.h"
#include "game/garage/car_properties.h"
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

void Car::Use() const {
  if (purchased()) saved::setActiveCarId(getId());
}

}  // namespace laneway
