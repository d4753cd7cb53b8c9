#pragma once
// The part catalogue of one player car: which part of each kind it wears (kept per car in
// the preferences store under car id + kind word), applying a part to the car model and its
// driving model, and the performance figures for the worn parts and for the best ones.
//
// The scene builder fills carId and the lists before the car's object becomes active: at
// creation the component writes every missing selection, before the first frame it applies
// the stored selection of every kind.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/components.h"
#include "game/garage/parts.h"
#include "game/garage/purchase.h"

namespace laneway {

class CarMovement;

/// A car's part lists (CarPartLists) and the parts fitted from them.
class CarProperties : public lw::Behaviour<CarProperties>, public CarPartLists {
 public:
  using OptionalId = std::optional<std::string>;

  std::string carId = generatedRecordId();
  lw::Ref<lw::MeshRenderer> bodyMesh;  // the body whose material the paint colours
  lw::Ref<CarMovement> carMovement;

  CarProperties() = default;
  /// A copy's active records point into its own lists.
  CarProperties(const CarProperties& other);

  void awake() override;
  void start() override;

  /// With an id: the record of kind R with exactly that id, or none. With no id: the car's
  /// stored selection, falling back to the stock part (none for an empty list).
  template <class R>
  const R* get(const OptionalId& id = std::nullopt) const;
  /// Apply a record of the car's list and make it the active one, without saving.
  template <class R>
  void select(const R& record);
  /// Apply the record unless it is already the active one, then save it as the selection.
  template <class R>
  void use(const R& record);
  /// The record of kind R applied to the car model; points into the car's list.
  template <class R>
  const R*& active() {
    return std::get<const R*>(active_);
  }
  template <class R>
  const R* active() const {
    return std::get<const R*>(active_);
  }

  /// Applies the stored selection of every kind (undoing any preview).
  void SelectDefaultProperty();
  bool containsID(const std::string& id) const;
  /// Buys the record with this id, whatever its kind; ProductNotFound when no list has it.
  PurchaseResult buyCarProperty(const std::string& id) const;

  // Performance figures of the worn parts: top speed (km/h), road grip, brake force and
  // acceleration (torque x (1 + grip)).
  float maxSpeed() const;
  float handling() const;
  float brakeForce() const;
  float acceleration() const;
  // The same figures for the last (best) record of each list.
  float maxSpeedLast() const;
  float handlingLast() const;
  float brakeForceLast() const;
  float accelerationLast() const;

  /// The driving model on the same scene object (none for a car without one).
  CarMovement* getCarMovement() const;

 private:
  template <class R>
  using ActiveRecord = const R*;

  void writeMissingSelections();
  std::string storedSelection(const char* kind) const;
  void saveSelection(const char* kind, const std::string& id) const;
  void logNotInList(const char* kind, const std::string& id) const;
  /// A saved selection naming no part of the list: named once, kept, the stock part shown.
  void logUnknownSelection(const char* kind, const std::string& worn) const;
  /// The list's own element for a record handed in: the same object, else the record with
  /// its id. A record from elsewhere is refused with a log line, so an active record never
  /// points outside the car's lists.
  template <class R>
  const R* ownRecord(const R& record) const;
  // What fitting a part of each kind changes on the car model and its driving model.
  void fit(const Paint& paint);
  void fit(const Spoiler& spoiler);
  void fit(const Roof& roof);
  void fit(const Rim& rim);
  void fit(const Engine& engine);
  void fit(const Brake& brake);
  void fit(const Handling& handling);
  void fit(const Suspension& suspension);

  PerPartKind<ActiveRecord> active_{};
};

template <class R>
const R* findRecord(const std::vector<R>& list, const std::string& id) {
  for (const R& r : list)
    if (r.id == id) return &r;
  return nullptr;
}

template <class R>
const R* CarProperties::get(const OptionalId& id) const {
  const std::vector<R>& list = partList<R>(*this);
  if (id) return findRecord(list, *id);
  const std::string worn = storedSelection(R::kKind);
  if (const R* r = findRecord(list, worn)) return r;
  if (!list.empty()) logUnknownSelection(R::kKind, worn);
  return list.empty() ? nullptr : &list.front();
}

template <class R>
const R* CarProperties::ownRecord(const R& record) const {
  const std::vector<R>& list = partList<R>(*this);
  for (const R& r : list)
    if (&r == &record) return &r;
  if (const R* same = findRecord(list, record.id)) return same;
  logNotInList(R::kKind, record.id);
  return nullptr;
}

template <class R>
void CarProperties::select(const R& record) {
  const R* own = ownRecord(record);
  if (!own) return;
  fit(*own);
  active<R>() = own;
}

template <class R>
void CarProperties::use(const R& record) {
  if (active<R>() != &record) select(record);
  saveSelection(R::kKind, record.id);
}

}  // namespace laneway
