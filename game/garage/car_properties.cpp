/*
 * Fits parts to a car model, keeps the chosen part of each kind in the preferences store and works
 * out performance figures. Awake fills in missing selections, then start reads each one back and
 * passes it through select, which calls the fit overload for that kind and records the part as
 * active. Visual parts switch models or colours, while driving parts write into the car's
 * CarMovement. The figures read the active records, so they follow a previewed part too, saved or
 * not.
 */
#include "game/garage/car_properties.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/vehicle/car_movement.h"

namespace laneway {

namespace {

// The copy's element at the index the original's active record has in the original's list.
template <class R>
const R* sameIndex(const std::vector<R>& from, const std::vector<R>& to, const R* active) {
  if (!active) return nullptr;
  // Matching is by address, not by id, so records with equal ids are still told apart. If the
  // original wears its third record, index 2, the copy gets the address of its own third record.
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
    if (&from[i] == active) return &to[i];
  return nullptr;
}

// Switches every model of the list off and only then the chosen one on. That order matters when
// two records share a model: the loop cannot leave the shared model hidden. A chosen record
// without a model leaves them all off.
template <class R, class Member>
void showOnly(const std::vector<R>& list, const R& chosen, Member model) {
  for (const R& r : list)
    if (auto* o = (r.*model).get()) o->setActive(false);
  if (auto* o = (chosen.*model).get()) o->setActive(true);
}

}  // namespace

// The base lists are copied before the body runs, so the new elements already have their final
// addresses. Copying the active pointers directly would leave them pointing into the other car's
// lists, and they would dangle once that car is gone.
CarProperties::CarProperties(const CarProperties& o)
    : lw::Behaviour<CarProperties>(o),
      CarPartLists(o),
      carId(o.carId), bodyMesh(o.bodyMesh), carMovement(o.carMovement) {
  forEachPartList(static_cast<const CarPartLists&>(o), [&](const auto& list) {
    using R = typename std::decay_t<decltype(list)>::value_type;
    active<R>() = sameIndex(list, partList<R>(*this), o.active<R>());
  });
}

void CarProperties::awake() {
  // A copied car arrives with the original's reference; the lookup on its own object replaces it,
  // so fitting a part does not change the other car's driving model.
  carMovement = getComponent<CarMovement>();
  writeMissingSelections();
}

void CarProperties::start() { SelectDefaultProperty(); }

CarMovement* CarProperties::getCarMovement() const { return carMovement.get(); }

std::string CarProperties::storedSelection(const char* kind) const {
  return lw::Prefs::current().getString(carId + kind);
}

void CarProperties::saveSelection(const char* kind, const std::string& id) const {
  lw::Prefs::current().setString(carId + kind, id);
}

void CarProperties::logNotInList(const char* kind, const std::string& id) const {
  lw::Log::write("CarProperties: car \"", carId, "\" has no ", kind, " \"", id, "\"");
}

void CarProperties::logUnknownSelection(const char* kind, const std::string& worn) const {
  if (!worn.empty() && saved::firstReport(carId + kind, worn))
    lw::Log::write("Saved part under \"", carId + kind, "\" names no ", kind, " of this car (\"", worn,
                   "\"); showing the stock part, the record is kept");
}

void CarProperties::writeMissingSelections() {
  auto& prefs = lw::Prefs::current();
  forEachPartList(*this, [&](const auto& list) {
    using R = typename std::decay_t<decltype(list)>::value_type;
    // Only an absent key is filled, with the first record of the list. A stored id that matches no
    // part counts as present and is left alone.
    if (!list.empty() && !prefs.hasKey(carId + R::kKind)) saveSelection(R::kKind, list.front().id);
  });
}

void CarProperties::SelectDefaultProperty() {
  forEachPartList(*this, [&](const auto& list) {
    using R = typename std::decay_t<decltype(list)>::value_type;
    // The result is null only for an empty list, and that kind is then skipped. Going through
    // select instead of use applies the part again even if it is already active, and writes
    // nothing to the store.
    if (const R* r = get<R>()) select(*r);
  });
}

bool CarProperties::containsID(const std::string& id) const {
  bool found = false;
  forEachPartList(*this, [&](const auto& list) { found = found || findRecord(list, id); });
  return found;
}

PurchaseResult CarProperties::buyCarProperty(const std::string& id) const {
  std::optional<PurchaseResult> result;
  forEachPartList(*this, [&](const auto& list) {
    // The first list that holds the id decides. Without this test a second list with the same id
    // would trigger another purchase and replace the result.
    if (result) return;
    if (const auto* r = findRecord(list, id)) result = r->Buy();
  });
  return result.value_or(PurchaseResult::ProductNotFound);
}

void CarProperties::fit(const Paint& paint) {
  // The renderer's own material copy, so other renderers sharing the material keep theirs.
  if (bodyMesh) bodyMesh->material().colour = paint.color;
}

void CarProperties::fit(const Spoiler& spoiler) { showOnly(spoilerList, spoiler, &Spoiler::spoiler); }

void CarProperties::fit(const Roof& roof) { showOnly(roofList, roof, &Roof::roof); }

void CarProperties::fit(const Engine& engine) {
  // Without a driving model nothing is changed here, yet select still records the engine as
  // active, so the performance figures work for a car that is only on show.
  if (auto* movement = carMovement.get()) {
    movement->carConfig.EngineTorque = static_cast<float>(engine.torque);
    movement->carConfig.GearSettings = engine.gear;  // shared, not copied
    movement->gearUpOrDown(CarMovement::GearUpDown::none);  // the new gearbox's limits
  }
}

void CarProperties::fit(const Handling& handling) {
  if (auto* movement = carMovement.get()) movement->wheels.setRoadGrip(handling.roadGrip);
}

void CarProperties::fit(const Brake& brake) {
  if (auto* movement = carMovement.get()) movement->carConfig.BreakePower = static_cast<float>(brake.brakeForce);
}

void CarProperties::fit(const Suspension& suspension) {
  if (auto* movement = carMovement.get()) {
    movement->wheels.setFrontSuspensionHeight(suspension.airFrontHeight());
    movement->wheels.setRearSuspensionHeight(suspension.airRearHeight());
  }
}

namespace {

struct RimMount {
  lw::SceneObject* wheel;
  float yaw;  // deg: the right-hand wheels face the rim outwards
};

// Children already marked for destruction are skipped, so fitting another rim before they are gone
// does not destroy them twice.
void destroyChildren(lw::SceneObject& wheel) {
  for (const auto& child : wheel.children())
    if (!child->destroying()) lw::World::current().destroy(*child);
}

}  // namespace

void CarProperties::fit(const Rim& rim) {
  const Rim* chosen = &rim;
  for (const Rim& r : rimList)
    if (auto* o = r.rim.get()) o->setActive(false);
  if (auto* movement = carMovement.get()) {
    Wheels& w = movement->wheels;
    // The rim models sit on the front-left wheel; the other three wheels carry copies only.
    const RimMount mounts[] = {{w.frontWheels.FrontRight.wheelTransform.get(), 180.f},
                               {w.rearWheels.RearLeft.wheelTransform.get(), 0.f},
                               {w.rearWheels.RearRight.wheelTransform.get(), 180.f}};
    // Old copies go before new ones are made; the other way round, the fresh copies would be
    // destroyed as well. The front-left wheel is absent from the mounts because clearing its
    // children would destroy the rim models themselves.
    for (const RimMount& m : mounts)
      if (m.wheel) destroyChildren(*m.wheel);
    if (auto* model = chosen->rim.get()) {
      model->setActive(true);
      for (const RimMount& m : mounts) {
        if (!m.wheel) continue;
        lw::SceneObject& copy = lw::World::current().instantiate(*model, m.wheel);
        copy.transform().setLocalPosition(lw::vec3(0));
        copy.transform().setLocalEulerAngles(lw::vec3(0, m.yaw, 0));
      }
    }
    // The radius is set even when the rim has no model, so the wheels still match the chosen
    // record.
    w.setRadius(chosen->radius);
  } else if (auto* model = chosen->rim.get()) {
    model->setActive(true);
  }
}

namespace {

constexpr const char* kEngineWarning = "Add Default Engine Property";
constexpr const char* kBrakeWarning = "Add Default Brake Property";
constexpr const char* kHandlingWarning = "Add Default Brake And Handling Property";

template <class R>
const R* lastOf(const std::vector<R>& list) {
  return list.empty() ? nullptr : &list.back();
}

// Sum over the gearbox ratios of torque / ratio / final drive, single precision, left to
// right, in list order: the speed limit of the last gear.
float engineTopSpeed(const Engine* engine) {
  if (!engine) {
    lw::Log::line(kEngineWarning);
    return 0;
  }
  // An engine without a gearbox gives 0 silently, while a missing engine also logs a warning.
  return engine->gear ? topSpeed(*engine->gear, static_cast<float>(engine->torque)) : 0.f;
}

float gripOf(const Handling* handling) {
  if (!handling) {
    lw::Log::line(kHandlingWarning);
    return 0;
  }
  return handling->roadGrip;
}

float brakeOf(const Brake* brake) {
  if (!brake) {
    lw::Log::line(kBrakeWarning);
    return 0;
  }
  return static_cast<float>(brake->brakeForce);
}

// The engine is dereferenced without a test, so callers must rule out null first, as both do. With
// torque 600 and grip 1 the result is 600 * 1 + 600 = 1200. A missing handling part counts as grip
// 0 and leaves the plain torque, 600.
float accelerationOf(const Engine* engine, float grip) {
  const float torque = static_cast<float>(engine->torque);
  return torque * grip + torque;
}

}  // namespace

float CarProperties::maxSpeed() const { return engineTopSpeed(active<Engine>()); }
float CarProperties::maxSpeedLast() const { return engineTopSpeed(lastOf(engineList)); }
float CarProperties::handling() const { return gripOf(active<Handling>()); }
float CarProperties::handlingLast() const { return gripOf(lastOf(handlingList)); }
float CarProperties::brakeForce() const { return brakeOf(active<Brake>()); }
float CarProperties::brakeForceLast() const { return brakeOf(lastOf(brakeList)); }

float CarProperties::acceleration() const {
  const Engine* engine = active<Engine>();
  if (!engine) {
    lw::Log::line(kEngineWarning);
    return 0;
  }
  return accelerationOf(engine, handling());
}

float CarProperties::accelerationLast() const {
  // Best means last in the list, not the highest torque, so the order of the records decides this
  // figure. The grip likewise comes from the last handling record, whichever one is worn.
  const Engine* engine = lastOf(engineList);
  if (!engine) {
    lw::Log::line(kEngineWarning);
    return 0;
  }
  return accelerationOf(engine, handlingLast());
}

}  // namespace laneway
