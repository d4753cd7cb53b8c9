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

  // The records applied to the car model; point into the lists above.
  const Paint* activePaint = nullptr;
  const Spoiler* activeSpoiler = nullptr;
  const Roof* activeRoof = nullptr;
  const Rim* activeRim = nullptr;
  const Engine* activeEngine = nullptr;
  const Handling* activeHandling = nullptr;
  const Brake* activeBrake = nullptr;
  const Suspension* activeSuspension = nullptr;

  CarProperties() = default;
  /// A copy's active records point into its own lists.
  CarProperties(const CarProperties& other);

  void awake() override;
  void start() override;

  /// With an id: the record of the list with exactly that id, or none. With no id: the
  /// car's stored selection, falling back to the stock part (none for an empty list).
  const Paint* GetPaint(const OptionalId& id = std::nullopt) const;
  const Spoiler* GetSpoiler(const OptionalId& id = std::nullopt) const;
  const Roof* GetRoof(const OptionalId& id = std::nullopt) const;
  const Rim* GetRim(const OptionalId& id = std::nullopt) const;
  const Engine* GetEngine(const OptionalId& id = std::nullopt) const;
  const Brake* GetBrake(const OptionalId& id = std::nullopt) const;
  const Handling* GetHandling(const OptionalId& id = std::nullopt) const;
  const Suspension* GetSuspension(const OptionalId& id = std::nullopt) const;

  /// Apply a record of the car's list and make it the active one, without saving.
  void SelectPaint(const Paint& paint);
  void SelectSpoiler(const Spoiler& spoiler);
  void SelectRoof(const Roof& roof);
  void SelectRim(const Rim& rim);
  void SelectEngine(const Engine& engine);
  void SelectHandling(const Handling& handling);
  void SelectBrake(const Brake& brake);
  void SelectSuspension(const Suspension& suspension);

  /// Apply the record unless it is already the active one, then save it as the selection.
  void UsePaint(const Paint& paint);
  void UseSpoiler(const Spoiler& spoiler);
  void UseRoof(const Roof& roof);
  void UseRim(const Rim& rim);
  void UseEngine(const Engine& engine);
  void UseHandling(const Handling& handling);
  void UseBrake(const Brake& brake);
  void UseSuspension(const Suspension& suspension);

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
  const R* stored(const std::vector<R>& list, const OptionalId& id) const;
  void writeMissingSelections();
};

}  // namespace laneway
