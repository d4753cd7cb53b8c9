#pragma once
// The authored garage (assets/data/cars.json and parts.json): each car's price, body and
// tuning numbers, and the part lists of its CarProperties, read by field name. The scene
// builders create the car objects from these records.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/wheel_model.h"
#include "game/garage/data_reader.h"
#include "game/garage/parts.h"
#include "game/vehicle/car_config.h"

namespace laneway {

class CarProperties;

/// Full scale and sweep of an interior needle.
struct GaugeData {
  int maxValue = 0;    // rev/min or km/h at full scale
  float maxAngle = 0;  // deg, sweep from 0 to full scale
};

struct CarData {
  std::string carId;                    // key of the car's purchase and part selections
  std::string name;                     // shown in the garage
  int price = 0;                        // in-game money; 0 = free
  std::string model = "hatchback";      // which body the scene builder makes
  float mass = 1300;                    // kg
  lw::vec3 bodySize{1.8f, 1.4f, 4.3f};  // m: width, height, length
  lw::vec3 centerOfMass{0, 0.3f, 0.1f}; // m, in the car's space
  float wheelBase = 2.6f;               // m, front to rear axle
  float trackWidth = 1.55f;             // m, left to right wheel centres
  bool frontUseMotor = false;           // front axle driven
  bool rearUseMotor = true;             // rear axle driven
  CarConfig carConfig;                  // skid width, idle and top rev/min, gearbox kind
  lw::WheelSettings wheel;              // the physics wheels as authored
  GaugeData interiorRpmMeter{8000, 270};
  GaugeData interiorSpeedMeter{300, 270};
  CarPartLists parts;
};

struct Catalogue {
  std::vector<CarData> cars;          // the garage's list, first car first; never empty
  data::Problems problems;            // empty when the files were sound
  std::vector<std::string> leftOut;   // one line per car left out, naming it and its first error
  bool builtInStandIn = false;        // no authored car could be used: cars holds the built-in one
  bool ok() const { return problems.ok(); }
  /// The problems, the cars left out and the stand-in, as log lines.
  void log() const;
};

/// A sound car built into the game, for a garage whose data has no usable car.
CarData builtInStockCar();

/// Reads the cars document and then the parts document into one catalogue; each problem
/// names its file. A car whose own record or part lists have an error (or that shares a
/// saved id with a car before it) is left out and named in `leftOut`; the other cars stay.
/// When no car is left, the built-in stock car stands in.
Catalogue readCatalogue(std::string_view carsText, const std::string& carsPath, std::string_view partsText,
                        const std::string& partsPath);
/// Loads "data/cars" and "data/parts" and logs their problems, the cars left out and a
/// stand-in; never throws.
Catalogue loadCatalogue(const std::string& carsResource = "data/cars", const std::string& partsResource = "data/parts");

/// Gives a car's CarProperties its id and part lists.
void fillCarProperties(CarProperties& properties, const CarData& car);

/// Ids that name more than one saved record among the cars, their parts and `otherIds`
/// (the level records): each would be bought or completed along with the other.
std::vector<std::string> duplicateSavedIds(const std::vector<CarData>& cars, const std::vector<std::string>& otherIds);

}  // namespace laneway
