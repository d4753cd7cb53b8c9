#include "game/garage/catalogue_data.h"

#include <map>

#include "engine/core/resources.h"
#include "game/garage/car_properties.h"

namespace laneway {

namespace {

using data::Fields;

// A part read without an id keeps a generated one, which changes at every start: a
// purchase of it would be lost, so that is an error of the data.
template <class R>
void readPartHead(Fields& f, R& part) {
  if (!f.has("id")) f.problems().error(f.where(), "no id: a purchase of this part could not be remembered");
  f.read("id", part.id);
  f.read("price", part.price);
  if (f.has("id") && part.id.empty()) f.problems().error(f.where() + ".id", "an id must not be empty");
  if (part.price < 0) f.problems().error(f.where() + ".price", "a price must not be negative");
}

void readFriction(Fields& f, lw::WheelFrictionCurve& c) {
  f.read("extremumSlip", c.extremumSlip);
  f.read("extremumValue", c.extremumValue);
  f.read("asymptoteSlip", c.asymptoteSlip);
  f.read("asymptoteValue", c.asymptoteValue);
  f.read("stiffness", c.stiffness);
}

void readWheel(Fields& f, lw::WheelSettings& w) {
  f.read("mass", w.mass);
  f.read("radius", w.radius);
  f.read("suspensionDistance", w.suspensionDistance);
  f.object("suspensionSpring", [&](Fields& s) {
    s.read("spring", w.suspensionSpring.spring);
    s.read("damper", w.suspensionSpring.damper);
    s.read("targetPosition", w.suspensionSpring.targetPosition);
  });
  f.object("forwardFriction", [&](Fields& c) { readFriction(c, w.forwardFriction); });
  f.object("sidewaysFriction", [&](Fields& c) { readFriction(c, w.sidewaysFriction); });
}

void readGauge(Fields& f, GaugeData& g) {
  f.read("maxValue", g.maxValue);
  f.read("maxAngle", g.maxAngle);
  if (g.maxValue <= 0) f.problems().error(f.where() + ".maxValue", "full scale must be above 0");
}

void readConfig(Fields& f, CarConfig& c) {
  f.read("skidmarkWidth", c.skidmarkWidth);
  f.read("IdleRPM", c.IdleRPM);
  f.read("MaxEngineRPM", c.MaxEngineRPM);
  f.readEnum("gearType", c.gearType,
             {{"Manuel", GearTypes::Manuel}, {"RealAutomatic", GearTypes::RealAutomatic}, {"FullAutomatic", GearTypes::FullAutomatic}});
  if (c.MaxEngineRPM <= c.IdleRPM) f.problems().error(f.where(), "MaxEngineRPM must be above IdleRPM");
}

void readCar(Fields& f, CarData& car) {
  f.read("carId", car.carId);
  if (car.carId.empty()) f.problems().error(f.where() + ".carId", "every car needs a non-empty carId");
  f.read("name", car.name);
  f.read("price", car.price);
  if (car.price < 0) f.problems().error(f.where() + ".price", "a price must not be negative");
  f.read("model", car.model);
  f.read("mass", car.mass);
  if (car.mass <= 0) f.problems().error(f.where() + ".mass", "mass must be above 0");
  f.read("bodySize", car.bodySize);
  f.read("centerOfMass", car.centerOfMass);
  f.read("wheelBase", car.wheelBase);
  f.read("trackWidth", car.trackWidth);
  f.read("frontUseMotor", car.frontUseMotor);
  f.read("rearUseMotor", car.rearUseMotor);
  if (!car.frontUseMotor && !car.rearUseMotor) f.problems().warning(f.where(), "no driven axle: the car cannot move");
  f.object("carConfig", [&](Fields& c) { readConfig(c, car.carConfig); });
  if (!f.has("carConfig")) f.problems().error(f.where() + ".carConfig", "missing");
  f.object("wheel", [&](Fields& w) { readWheel(w, car.wheel); });
  f.object("interiorRpmMeter", [&](Fields& g) { readGauge(g, car.interiorRpmMeter); });
  f.object("interiorSpeedMeter", [&](Fields& g) { readGauge(g, car.interiorSpeedMeter); });
}

void readGear(Fields& f, Gear& g) {
  f.read("GearboxGearRatio", g.GearboxGearRatio);
  f.read("ReverseGearRatio", g.ReverseGearRatio);
  f.read("LastGearRatio", g.LastGearRatio);
  bool positive = g.ReverseGearRatio > 0 && g.LastGearRatio > 0;
  for (float r : g.GearboxGearRatio) positive = positive && r > 0;
  if (!positive) f.problems().error(f.where(), "every gear ratio must be above 0");
}

void readPaint(Fields& f, Paint& p) {
  readPartHead(f, p);
  f.read("color", p.color);
}

/// Id, price and the picture the panel shows.
template <class R>
void readPictured(Fields& f, R& part) {
  readPartHead(f, part);
  f.read("image", part.image);
}

template <class R>
void readShown(Fields& f, R& part) {
  readPictured(f, part);
  f.read("model", part.model);
}

void readRim(Fields& f, Rim& r) {
  readShown(f, r);
  f.read("materialIndex", r.materialIndex);
  f.read("radius", r.radius);
  f.list("paints", [&](Fields& p) { readPaint(p, r.paints.emplace_back()); });
  if (r.radius <= 0) f.problems().error(f.where() + ".radius", "a wheel radius must be above 0");
}

void readEngine(Fields& f, Engine& e) {
  readPictured(f, e);
  f.read("torque", e.torque);
  f.object("gear", [&](Fields& g) { readGear(g, *e.gear); });
  if (e.torque <= 0) f.problems().error(f.where() + ".torque", "torque must be above 0");
  if (!f.has("gear")) f.problems().error(f.where() + ".gear", "missing");
}

void readBrake(Fields& f, Brake& b) {
  readPictured(f, b);
  f.read("brakeForce", b.brakeForce);
}

void readHandling(Fields& f, Handling& h) {
  readPictured(f, h);
  f.read("roadGrip", h.roadGrip);
}

void readSuspension(Fields& f, Suspension& s) {
  readPartHead(f, s);
  f.read("carId", s.carId);
  f.read("image", s.image);
  f.read("air", s.air);
  f.read("frontSuspensionHeight", s.frontSuspensionHeight);
  f.read("rearSuspensionHeight", s.rearSuspensionHeight);
}

template <class R, class Read>
void readList(Fields& f, const char* name, std::vector<R>& list, Read read) {
  f.list(name, [&](Fields& e) { read(e, list.emplace_back()); });
  if (list.empty()) f.problems().error(f.where() + "." + name, "needs at least one record (the stock part)");
  // A new car wears the first record of each list, bought or not.
  else if (list.front().price != 0)
    f.problems().warning(f.where() + "." + name + "[0]", "the stock part should be free");
}

void readParts(Fields& f, CarPartLists& p) {
  readList(f, "paintList", p.paintList, readPaint);
  readList(f, "spoilerList", p.spoilerList, readShown<Spoiler>);
  readList(f, "roofList", p.roofList, readShown<Roof>);
  readList(f, "rimList", p.rimList, readRim);
  readList(f, "engineList", p.engineList, readEngine);
  readList(f, "brakeList", p.brakeList, readBrake);
  readList(f, "handlingList", p.handlingList, readHandling);
  readList(f, "suspensionList", p.suspensionList, readSuspension);
}

void readCars(std::string_view text, Catalogue& out, data::Problems& problems) {
  nlohmann::json doc;
  if (!data::parse(text, doc, problems)) return;
  Fields top(doc, "", problems);
  top.list("cars", [&](Fields& f) { readCar(f, out.cars.emplace_back()); });
  if (out.cars.empty()) problems.error("cars", "the garage needs at least one car");
}

void readAllParts(std::string_view text, Catalogue& out, data::Problems& problems) {
  nlohmann::json doc;
  if (!data::parse(text, doc, problems)) return;
  Fields top(doc, "", problems);
  std::map<std::string, bool> seen;
  top.object("cars", [&](Fields& cars) {
    for (CarData& car : out.cars) {
      if (!cars.has(car.carId.c_str())) continue;
      seen[car.carId] = true;
      cars.object(car.carId.c_str(), [&](Fields& f) { readParts(f, car.parts); });
    }
  });
  for (const CarData& car : out.cars)
    if (!seen[car.carId]) problems.error("cars." + car.carId, "no part lists for this car");
}

}  // namespace

Catalogue readCatalogue(std::string_view carsText, const std::string& carsPath, std::string_view partsText,
                        const std::string& partsPath) {
  Catalogue result;
  data::Problems cars, parts;
  cars.path = carsPath;
  parts.path = partsPath;
  readCars(carsText, result, cars);
  if (cars.ok()) readAllParts(partsText, result, parts);
  result.problems.merge(cars);
  result.problems.merge(parts);
  if (result.ok())
    for (const std::string& id : duplicateSavedIds(result.cars, {}))
      result.problems.error(carsPath + ", " + partsPath, "id \"" + id + "\" names more than one saved record");
  if (!result.ok()) result.cars.clear();
  return result;
}

Catalogue loadCatalogue(const std::string& carsResource, const std::string& partsResource) {
  lw::ResourceError carsError, partsError;
  auto carsText = lw::Resources::text(carsResource, &carsError);
  auto partsText = lw::Resources::text(partsResource, &partsError);
  if (!carsText || !partsText) {
    Catalogue missing;
    if (!carsText) missing.problems.error(carsResource, carsError.message);
    if (!partsText) missing.problems.error(partsResource, partsError.message);
    missing.problems.log();
    return missing;
  }
  Catalogue result = readCatalogue(*carsText, lw::Resources::find(carsResource, {".json"}).value_or(carsResource), *partsText,
                                   lw::Resources::find(partsResource, {".json"}).value_or(partsResource));
  result.problems.log();
  return result;
}

void fillCarProperties(CarProperties& properties, const CarData& car) {
  properties.carId = car.carId;
  static_cast<CarPartLists&>(properties) = car.parts;
}

std::vector<std::string> duplicateSavedIds(const std::vector<CarData>& cars, const std::vector<std::string>& otherIds) {
  std::map<std::string, int> count;
  for (const std::string& id : otherIds) ++count[id];
  auto add = [&](const auto& list) {
    for (const auto& r : list) ++count[r.id];
  };
  for (const CarData& car : cars) {
    ++count[car.carId];
    add(car.parts.paintList);
    add(car.parts.spoilerList);
    add(car.parts.roofList);
    add(car.parts.rimList);
    add(car.parts.engineList);
    add(car.parts.brakeList);
    add(car.parts.handlingList);
    add(car.parts.suspensionList);
  }
  std::vector<std::string> duplicates;
  for (const auto& [id, n] : count)
    if (n > 1) duplicates.push_back(id);
  return duplicates;
}

}  // namespace laneway
