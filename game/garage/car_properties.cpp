#include "game/garage/car_properties.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/vehicle/car_movement.h"

namespace laneway {

namespace {

template <class R>
const R* findId(const std::vector<R>& list, const std::string& id) {
  for (const R& r : list)
    if (r.id == id) return &r;
  return nullptr;
}

// The list's own element for a record handed in: the same object, else the record with its
// id. A record from elsewhere is refused with a log line, so an active record never points
// outside the car's lists.
template <class R>
const R* inList(const std::vector<R>& list, const R& record, const std::string& carId) {
  for (const R& r : list)
    if (&r == &record) return &r;
  if (const R* same = findId(list, record.id)) return same;
  lw::Log::write("CarProperties: car \"", carId, "\" has no ", R::kKind, " \"", record.id, "\"");
  return nullptr;
}

template <class R>
const R* remap(const std::vector<R>& from, const std::vector<R>& to, const R* active) {
  if (!active) return nullptr;
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
    if (&from[i] == active) return &to[i];
  return nullptr;
}

template <class R>
void saveSelection(const std::string& carId, const R& record) {
  lw::Prefs::current().setString(carId + R::kKind, record.id);
}

}  // namespace

CarProperties::CarProperties(const CarProperties& o)
    : lw::Behaviour<CarProperties>(o),
      CarPartLists(o),
      carId(o.carId), bodyMesh(o.bodyMesh), carMovement(o.carMovement),
      activePaint(remap(o.paintList, paintList, o.activePaint)),
      activeSpoiler(remap(o.spoilerList, spoilerList, o.activeSpoiler)),
      activeRoof(remap(o.roofList, roofList, o.activeRoof)),
      activeRim(remap(o.rimList, rimList, o.activeRim)),
      activeEngine(remap(o.engineList, engineList, o.activeEngine)),
      activeHandling(remap(o.handlingList, handlingList, o.activeHandling)),
      activeBrake(remap(o.brakeList, brakeList, o.activeBrake)),
      activeSuspension(remap(o.suspensionList, suspensionList, o.activeSuspension)) {}

void CarProperties::awake() {
  carMovement = getComponent<CarMovement>();
  writeMissingSelections();
}

void CarProperties::start() { SelectDefaultProperty(); }

CarMovement* CarProperties::getCarMovement() const { return carMovement.get(); }

void CarProperties::writeMissingSelections() {
  auto& prefs = lw::Prefs::current();
  auto writeFirst = [&](const auto& list) {
    using R = typename std::decay_t<decltype(list)>::value_type;
    if (list.empty() || prefs.hasKey(carId + R::kKind)) return;
    saveSelection(carId, list.front());
  };
  writeFirst(paintList);
  writeFirst(spoilerList);
  writeFirst(roofList);
  writeFirst(rimList);
  writeFirst(engineList);
  writeFirst(brakeList);
  writeFirst(handlingList);
  writeFirst(suspensionList);
}

template <class R>
const R* CarProperties::stored(const std::vector<R>& list, const OptionalId& id) const {
  if (id) return findId(list, *id);
  if (const R* r = findId(list, lw::Prefs::current().getString(carId + R::kKind))) return r;
  return list.empty() ? nullptr : &list.front();
}

const Paint* CarProperties::GetPaint(const OptionalId& id) const { return stored(paintList, id); }
const Spoiler* CarProperties::GetSpoiler(const OptionalId& id) const { return stored(spoilerList, id); }
const Roof* CarProperties::GetRoof(const OptionalId& id) const { return stored(roofList, id); }
const Rim* CarProperties::GetRim(const OptionalId& id) const { return stored(rimList, id); }
const Engine* CarProperties::GetEngine(const OptionalId& id) const { return stored(engineList, id); }
const Brake* CarProperties::GetBrake(const OptionalId& id) const { return stored(brakeList, id); }
const Handling* CarProperties::GetHandling(const OptionalId& id) const { return stored(handlingList, id); }
const Suspension* CarProperties::GetSuspension(const OptionalId& id) const { return stored(suspensionList, id); }

void CarProperties::SelectPaint(const Paint& paint) {
  const Paint* p = inList(paintList, paint, carId);
  if (!p) return;
  // The renderer's own material copy, so other renderers sharing the material keep theirs.
  if (bodyMesh) bodyMesh->material().colour = p->color;
  activePaint = p;
}

namespace {
template <class R, class Member>
void showOnly(const std::vector<R>& list, const R& chosen, Member model) {
  for (const R& r : list)
    if (auto* o = (r.*model).get()) o->setActive(false);
  if (auto* o = (chosen.*model).get()) o->setActive(true);
}
}  // namespace

void CarProperties::SelectSpoiler(const Spoiler& spoiler) {
  const Spoiler* s = inList(spoilerList, spoiler, carId);
  if (!s) return;
  showOnly(spoilerList, *s, &Spoiler::spoiler);
  activeSpoiler = s;
}

void CarProperties::SelectRoof(const Roof& roof) {
  const Roof* r = inList(roofList, roof, carId);
  if (!r) return;
  showOnly(roofList, *r, &Roof::roof);
  activeRoof = r;
}

void CarProperties::SelectEngine(const Engine& engine) {
  const Engine* e = inList(engineList, engine, carId);
  if (!e) return;
  if (auto* movement = carMovement.get()) {
    movement->carConfig.EngineTorque = static_cast<float>(e->torque);
    movement->carConfig.GearSettings = e->gear;  // shared, not copied
  }
  activeEngine = e;
}

void CarProperties::SelectHandling(const Handling& handling) {
  const Handling* h = inList(handlingList, handling, carId);
  if (!h) return;
  if (auto* movement = carMovement.get()) movement->wheels.setRoadGrip(h->roadGrip);
  activeHandling = h;
}

void CarProperties::SelectBrake(const Brake& brake) {
  const Brake* b = inList(brakeList, brake, carId);
  if (!b) return;
  if (auto* movement = carMovement.get()) movement->carConfig.BreakePower = static_cast<float>(b->brakeForce);
  activeBrake = b;
}

void CarProperties::SelectSuspension(const Suspension& suspension) {
  const Suspension* s = inList(suspensionList, suspension, carId);
  if (!s) return;
  if (auto* movement = carMovement.get()) {
    movement->wheels.setFrontSuspensionHeight(s->airFrontHeight());
    movement->wheels.setRearSuspensionHeight(s->airRearHeight());
  }
  activeSuspension = s;
}

void CarProperties::SelectDefaultProperty() {
  if (auto* r = GetPaint()) SelectPaint(*r);
  if (auto* r = GetSpoiler()) SelectSpoiler(*r);
  if (auto* r = GetRoof()) SelectRoof(*r);
  if (auto* r = GetRim()) SelectRim(*r);
  if (auto* r = GetEngine()) SelectEngine(*r);
  if (auto* r = GetHandling()) SelectHandling(*r);
  if (auto* r = GetBrake()) SelectBrake(*r);
  if (auto* r = GetSuspension()) SelectSuspension(*r);
}

void CarProperties::UsePaint(const Paint& r) {
  if (activePaint != &r) SelectPaint(r);
  saveSelection(carId, r);
}
void CarProperties::UseSpoiler(const Spoiler& r) {
  if (activeSpoiler != &r) SelectSpoiler(r);
  saveSelection(carId, r);
}
void CarProperties::UseRoof(const Roof& r) {
  if (activeRoof != &r) SelectRoof(r);
  saveSelection(carId, r);
}
void CarProperties::UseRim(const Rim& r) {
  if (activeRim != &r) SelectRim(r);
  saveSelection(carId, r);
}
void CarProperties::UseEngine(const Engine& r) {
  if (activeEngine != &r) SelectEngine(r);
  saveSelection(carId, r);
}
void CarProperties::UseHandling(const Handling& r) {
  if (activeHandling != &r) SelectHandling(r);
  saveSelection(carId, r);
}
void CarProperties::UseBrake(const Brake& r) {
  if (activeBrake != &r) SelectBrake(r);
  saveSelection(carId, r);
}
void CarProperties::UseSuspension(const Suspension& r) {
  if (activeSuspension != &r) SelectSuspension(r);
  saveSelection(carId, r);
}

bool CarProperties::containsID(const std::string& id) const {
  return GetPaint(id) || GetSpoiler(id) || GetRoof(id) || GetRim(id) || GetEngine(id) || GetBrake(id) ||
         GetHandling(id) || GetSuspension(id);
}

PurchaseResult CarProperties::buyCarProperty(const std::string& id) const {
  if (auto* r = GetPaint(id)) return r->Buy();
  if (auto* r = GetSpoiler(id)) return r->Buy();
  if (auto* r = GetRoof(id)) return r->Buy();
  if (auto* r = GetRim(id)) return r->Buy();
  if (auto* r = GetEngine(id)) return r->Buy();
  if (auto* r = GetBrake(id)) return r->Buy();
  if (auto* r = GetHandling(id)) return r->Buy();
  if (auto* r = GetSuspension(id)) return r->Buy();
  return PurchaseResult::ProductNotFound;
}

}  // namespace laneway

namespace laneway {

namespace {

struct RimMount {
  lw::SceneObject* wheel;
  float yaw;  // deg: the right-hand wheels face the rim outwards
};

void destroyChildren(lw::SceneObject& wheel) {
  for (const auto& child : wheel.children())
    if (!child->destroying()) lw::World::current().destroy(*child);
}

}  // namespace

void CarProperties::SelectRim(const Rim& rim) {
  const Rim* chosen = inList(rimList, rim, carId);
  if (!chosen) return;
  for (const Rim& r : rimList)
    if (auto* o = r.rim.get()) o->setActive(false);
  if (auto* movement = carMovement.get()) {
    Wheels& w = movement->wheels;
    // The rim models sit on the front-left wheel; the other three wheels carry copies only.
    const RimMount mounts[] = {{w.frontWheels.FrontRight.wheelTransform.get(), 180.f},
                               {w.rearWheels.RearLeft.wheelTransform.get(), 0.f},
                               {w.rearWheels.RearRight.wheelTransform.get(), 180.f}};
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
    w.setRadius(chosen->radius);
  } else if (auto* model = chosen->rim.get()) {
    model->setActive(true);
  }
  activeRim = chosen;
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

float accelerationOf(const Engine* engine, float grip) {
  const float torque = static_cast<float>(engine->torque);
  return torque * grip + torque;
}

}  // namespace

float CarProperties::maxSpeed() const { return engineTopSpeed(activeEngine); }
float CarProperties::maxSpeedLast() const { return engineTopSpeed(lastOf(engineList)); }
float CarProperties::handling() const { return gripOf(activeHandling); }
float CarProperties::handlingLast() const { return gripOf(lastOf(handlingList)); }
float CarProperties::brakeForce() const { return brakeOf(activeBrake); }
float CarProperties::brakeForceLast() const { return brakeOf(lastOf(brakeList)); }

float CarProperties::acceleration() const {
  if (!activeEngine) {
    lw::Log::line(kEngineWarning);
    return 0;
  }
  return accelerationOf(activeEngine, handling());
}

float CarProperties::accelerationLast() const {
  const Engine* engine = lastOf(engineList);
  if (!engine) {
    lw::Log::line(kEngineWarning);
    return 0;
  }
  return accelerationOf(engine, handlingLast());
}

}  // namespace laneway
