#include "game/garage/catalogue_data.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/garage/car_properties.h"

namespace laneway {

namespace {

using data::Fields;
using data::Range;

// The span each authored number may take, in its field's unit: wide enough for any car a
// designer means, narrow enough that no value breaks the driving model (a grip of 1e300 or
// a mass of 1e-30 turns the car's state into NaN or throws it across the map).
struct AuthoredRanges {
  Range price{0, 1e9};                // in-game money
  Range mass{100, 20000};             // kg, the car's body
  Range bodySize{0.3, 20};            // m, each of width, height, length
  Range centerOfMass{-5, 5};          // m, each axis in the car's space
  Range wheelBase{0.5, 10};           // m, front to rear axle
  Range trackWidth{0.5, 5};           // m, left to right wheel centres
  Range skidmarkWidth{0.01, 2};       // width multiplier of the skid lines
  Range engineRpm{100, 30000};        // rev/min, idle and top
  Range wheelMass{1, 500};            // kg
  Range wheelRadius{0.1, 2};          // m, the wheels and the rims
  Range suspensionDistance{0.01, 2};  // m, a strut's travel
  Range spring{100, 1e7};             // N/m
  Range damper{0, 1e6};               // N*s/m
  Range targetPosition{0, 1};         // fraction of the travel at rest
  Range slip{0.001, 100};             // friction-curve slips (ratio, or radians sideways)
  Range frictionValue{0, 10};         // friction-curve grips, times the load
  Range stiffness{0.05, 10};          // friction stiffness, and the handling part's road grip
  Range gaugeValue{1, 100000};        // rev/min or km/h at a needle's full scale
  Range gaugeAngle{1, 360};           // deg, a needle's sweep
  Range torque{1, 100000};            // N*m, an engine part
  Range gearRatio{0.05, 100};         // each gear, the reverse and the final drive
  Range brakeForce{1, 100000};        // N*m, a brake part
  Range suspensionHeight{0.01, 2};    // m, a suspension part's fixed travel
  Range colour{0, 1};                 // each channel of a paint
};
constexpr AuthoredRanges kRanges{};

// A number a part cannot do without (a rim's radius, an engine's torque...): absent is an
// error as much as out of range.
template <class T>
void readRequired(Fields& f, const char* name, T& out, Range range) {
  if (!f.has(name)) f.problems().error(f.where() + "." + name, "missing");
  f.read(name, out, range);
}

// A part read without an id keeps a generated one, which changes at every start: a
// purchase of it would be lost, so that is an error of the data.
template <class R>
void readPartHead(Fields& f, R& part) {
  if (!f.has("id")) f.problems().error(f.where(), "no id: a purchase of this part could not be remembered");
  f.read("id", part.id);
  f.read("price", part.price, kRanges.price);
  if (f.has("id") && part.id.empty()) f.problems().error(f.where() + ".id", "an id must not be empty");
}

void readFriction(Fields& f, lw::WheelFrictionCurve& c) {
  f.read("extremumSlip", c.extremumSlip, kRanges.slip);
  f.read("extremumValue", c.extremumValue, kRanges.frictionValue);
  f.read("asymptoteSlip", c.asymptoteSlip, kRanges.slip);
  f.read("asymptoteValue", c.asymptoteValue, kRanges.frictionValue);
  f.read("stiffness", c.stiffness, kRanges.stiffness);
}

void readWheel(Fields& f, lw::WheelSettings& w) {
  f.read("mass", w.mass, kRanges.wheelMass);
  f.read("radius", w.radius, kRanges.wheelRadius);
  f.read("suspensionDistance", w.suspensionDistance, kRanges.suspensionDistance);
  f.object("suspensionSpring", [&](Fields& s) {
    s.read("spring", w.suspensionSpring.spring, kRanges.spring);
    s.read("damper", w.suspensionSpring.damper, kRanges.damper);
    s.read("targetPosition", w.suspensionSpring.targetPosition, kRanges.targetPosition);
  });
  f.object("forwardFriction", [&](Fields& c) { readFriction(c, w.forwardFriction); });
  f.object("sidewaysFriction", [&](Fields& c) { readFriction(c, w.sidewaysFriction); });
}

void readGauge(Fields& f, GaugeData& g) {
  f.read("maxValue", g.maxValue, kRanges.gaugeValue);
  f.read("maxAngle", g.maxAngle, kRanges.gaugeAngle);
}

void readConfig(Fields& f, CarConfig& c) {
  f.read("skidmarkWidth", c.skidmarkWidth, kRanges.skidmarkWidth);
  f.read("IdleRPM", c.IdleRPM, kRanges.engineRpm);
  f.read("MaxEngineRPM", c.MaxEngineRPM, kRanges.engineRpm);
  f.readEnum("gearType", c.gearType,
             {{"Manuel", GearTypes::Manuel}, {"RealAutomatic", GearTypes::RealAutomatic}, {"FullAutomatic", GearTypes::FullAutomatic}});
  if (c.MaxEngineRPM <= c.IdleRPM) f.problems().error(f.where(), "MaxEngineRPM must be above IdleRPM");
}

void readCar(Fields& f, CarData& car) {
  f.read("carId", car.carId);
  if (car.carId.empty()) f.problems().error(f.where() + ".carId", "every car needs a non-empty carId");
  f.read("name", car.name);
  f.read("price", car.price, kRanges.price);
  f.read("model", car.model);
  f.read("mass", car.mass, kRanges.mass);
  f.read("bodySize", car.bodySize, kRanges.bodySize);
  f.read("centerOfMass", car.centerOfMass, kRanges.centerOfMass);
  f.read("wheelBase", car.wheelBase, kRanges.wheelBase);
  f.read("trackWidth", car.trackWidth, kRanges.trackWidth);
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
  f.read("GearboxGearRatio", g.GearboxGearRatio, kRanges.gearRatio);
  readRequired(f, "ReverseGearRatio", g.ReverseGearRatio, kRanges.gearRatio);
  readRequired(f, "LastGearRatio", g.LastGearRatio, kRanges.gearRatio);
  if (g.GearboxGearRatio.empty()) f.problems().error(f.where() + ".GearboxGearRatio", "needs at least one gear");
}

void readPaint(Fields& f, Paint& p) {
  readPartHead(f, p);
  f.read("color", p.color, kRanges.colour);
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
  readRequired(f, "radius", r.radius, kRanges.wheelRadius);
  f.list("paints", [&](Fields& p) { readPaint(p, r.paints.emplace_back()); });
}

void readEngine(Fields& f, Engine& e) {
  readPictured(f, e);
  readRequired(f, "torque", e.torque, kRanges.torque);
  f.object("gear", [&](Fields& g) { readGear(g, *e.gear); });
  if (!f.has("gear")) f.problems().error(f.where() + ".gear", "missing");
}

void readBrake(Fields& f, Brake& b) {
  readPictured(f, b);
  readRequired(f, "brakeForce", b.brakeForce, kRanges.brakeForce);
}

void readHandling(Fields& f, Handling& h) {
  readPictured(f, h);
  readRequired(f, "roadGrip", h.roadGrip, kRanges.stiffness);
}

void readSuspension(Fields& f, Suspension& s) {
  readPartHead(f, s);
  f.read("carId", s.carId);
  f.read("image", s.image);
  f.read("air", s.air);
  readRequired(f, "frontSuspensionHeight", s.frontSuspensionHeight, kRanges.suspensionHeight);
  readRequired(f, "rearSuspensionHeight", s.rearSuspensionHeight, kRanges.suspensionHeight);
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

// Each car remembers whether its own records read soundly: a car whose record (or one of
// its parts) has an error is left out of the garage, the others stay.
struct ReadCar {
  CarData data;
  std::string where;  // "cars.json: cars[2]"
  std::string firstError;
};

// Runs `read` and, when it added errors, keeps the first as the car's reason to be left out.
template <class Read>
void noteErrors(ReadCar& car, data::Problems& problems, Read&& read) {
  const std::size_t before = problems.errors.size();
  read();
  if (problems.errors.size() > before && car.firstError.empty())
    car.firstError = (problems.path.empty() ? "" : problems.path + ": ") + problems.errors[before];
}

void readCars(std::string_view text, std::vector<ReadCar>& out, data::Problems& problems) {
  nlohmann::json doc;
  if (!data::parse(text, doc, problems)) return;
  Fields top(doc, "", problems);
  top.list("cars", [&](Fields& f) {
    ReadCar& car = out.emplace_back();
    car.where = problems.path + ": " + f.where();
    noteErrors(car, problems, [&] { readCar(f, car.data); });
  });
  if (out.empty()) problems.error("cars", "the garage needs at least one car");
}

void readAllParts(std::string_view text, std::vector<ReadCar>& cars, data::Problems& problems) {
  nlohmann::json doc;
  const bool parsed = data::parse(text, doc, problems);
  std::map<std::string, bool> seen;
  if (parsed) {
    Fields top(doc, "", problems);
    top.object("cars", [&](Fields& lists) {
      for (ReadCar& car : cars) {
        const std::string& id = car.data.carId;
        if (id.empty() || !lists.has(id.c_str())) continue;
        seen[id] = true;
        noteErrors(car, problems, [&] { lists.object(id.c_str(), [&](Fields& f) { readParts(f, car.data.parts); }); });
      }
    });
  }
  for (ReadCar& car : cars)
    if (!seen[car.data.carId])
      noteErrors(car, problems, [&] { problems.error("cars." + car.data.carId, "no part lists for this car"); });
}

// A car sharing a saved id with a car before it (or within itself) would be bought or
// fitted along with the other: it is left out, the first keeps the id.
void leaveOutSharedIds(std::vector<ReadCar>& cars, data::Problems& problems, const std::string& files) {
  std::vector<CarData> accepted;
  for (ReadCar& car : cars) {
    if (!car.firstError.empty()) continue;
    accepted.push_back(car.data);
    const std::vector<std::string> shared = duplicateSavedIds(accepted, {});
    if (shared.empty()) continue;
    accepted.pop_back();
    const std::string error = files + ": id \"" + shared.front() + "\" names more than one saved record";
    problems.errors.push_back(error);
    car.firstError = error;
  }
}

}  // namespace

CarData builtInStockCar() {
  // A plain front-driven hatchback with one free part of each kind, numbers of a small
  // sound car; every authored default not set here is CarData's own.
  CarData car;
  car.carId = "car-built-in-stock";
  car.name = "Stock";
  car.carConfig.IdleRPM = 850;
  car.carConfig.MaxEngineRPM = 6500;
  car.frontUseMotor = true;
  car.rearUseMotor = false;
  car.wheel.radius = 0.32f;
  CarPartLists& p = car.parts;
  auto part = [&car](auto& list, const char* kind) -> auto& {
    auto& r = list.emplace_back();
    r.id = car.carId + "-" + kind;
    return r;
  };
  part(p.paintList, "paint");
  part(p.spoilerList, "spoiler").model = "none";
  part(p.roofList, "roof").model = "none";
  Rim& rim = part(p.rimList, "rim");
  rim.model = "steel";
  rim.radius = car.wheel.radius;
  Engine& engine = part(p.engineList, "engine");
  engine.torque = 600;
  *engine.gear = Gear{{3.4f, 2.1f, 1.45f, 1.1f, 0.9f}, 3.3f, 12.f};
  part(p.brakeList, "brake").brakeForce = 1500;
  part(p.handlingList, "handling").roadGrip = 1.f;
  Suspension& suspension = part(p.suspensionList, "suspension");
  suspension.carId = car.carId;
  suspension.frontSuspensionHeight = suspension.rearSuspensionHeight = 0.2f;
  return car;
}

Catalogue readCatalogue(std::string_view carsText, const std::string& carsPath, std::string_view partsText,
                        const std::string& partsPath) {
  Catalogue result;
  data::Problems cars, parts;
  cars.path = carsPath;
  parts.path = partsPath;
  std::vector<ReadCar> read;
  readCars(carsText, read, cars);
  if (!read.empty()) readAllParts(partsText, read, parts);
  leaveOutSharedIds(read, parts, carsPath + ", " + partsPath);
  result.problems.merge(cars);
  result.problems.merge(parts);
  for (ReadCar& car : read) {
    if (car.firstError.empty()) {
      result.cars.push_back(std::move(car.data));
      continue;
    }
    const std::string name = car.data.carId.empty() ? car.where : "\"" + car.data.carId + "\" (" + car.where + ")";
    result.leftOut.push_back("car " + name + " is left out of the garage: " + car.firstError);
  }
  if (result.cars.empty()) {
    result.cars.push_back(builtInStockCar());
    result.builtInStandIn = true;
  }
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
    missing.cars.push_back(builtInStockCar());
    missing.builtInStandIn = true;
    missing.log();
    return missing;
  }
  Catalogue result = readCatalogue(*carsText, lw::Resources::find(carsResource, {".json"}).value_or(carsResource), *partsText,
                                   lw::Resources::find(partsResource, {".json"}).value_or(partsResource));
  result.log();
  return result;
}

void Catalogue::log() const {
  problems.log();
  data::ShippedProblems::note(problems);
  for (const std::string& line : leftOut) {
    lw::Log::write("Garage: ", line);
    data::ShippedProblems::note("Garage: " + line);
  }
  if (builtInStandIn) {
    const char* line = "Garage: no car of the data can be driven; the built-in stock car stands in";
    lw::Log::line(line);
    data::ShippedProblems::note(line);
  }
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
