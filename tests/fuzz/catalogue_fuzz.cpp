// Any pair of texts as the cars and parts documents: the reader never fails, the garage is
// never empty, and every car it keeps has its part lists and numbers the driving model takes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "game/garage/catalogue_data.h"

namespace {
void require(bool condition) {
  if (!condition) std::abort();
}

template <class R>
void requireStock(const std::vector<R>& list) {
  require(!list.empty());
  for (const R& r : list) require(!r.id.empty() && r.price >= 0);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (lw::Log::setQuiet(true), true);
  (void)quiet;
  // The input is the cars text, a zero byte, then the parts text.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = std::min(input.find('\0'), input.size());
  const std::string_view cars = input.substr(0, split), parts = split < input.size() ? input.substr(split + 1) : "";
  const laneway::Catalogue catalogue = laneway::readCatalogue(cars, "cars.json", parts, "parts.json");
  require(!catalogue.cars.empty());
  require(catalogue.builtInStandIn == (catalogue.cars.size() == 1 && catalogue.cars[0].carId == laneway::builtInStockCar().carId));
  if (catalogue.ok()) require(catalogue.leftOut.empty());
  for (const laneway::CarData& car : catalogue.cars) {
    require(!car.carId.empty() && car.price >= 0);
    require(car.mass > 0 && std::isfinite(car.mass) && car.wheel.radius > 0 && car.wheel.suspensionDistance > 0);
    require(car.carConfig.MaxEngineRPM > car.carConfig.IdleRPM);
    const laneway::CarPartLists& p = car.parts;
    requireStock(p.paintList);
    requireStock(p.spoilerList);
    requireStock(p.roofList);
    requireStock(p.rimList);
    requireStock(p.engineList);
    requireStock(p.brakeList);
    requireStock(p.handlingList);
    requireStock(p.suspensionList);
    for (const auto& r : p.rimList) require(r.radius > 0 && std::isfinite(r.radius));
    for (const auto& e : p.engineList) require(e.torque > 0 && !e.gear->GearboxGearRatio.empty());
    for (const auto& h : p.handlingList) require(h.roadGrip > 0 && std::isfinite(h.roadGrip));
  }
  require(laneway::duplicateSavedIds(catalogue.cars, {}).empty());
  return 0;
}
