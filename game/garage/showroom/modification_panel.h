#pragma once
// The modification panel: eight kind buttons, each opening a list of the shown car's parts of
// that kind. Touching an item previews the part on the car (and, for the engine, brakes and
// handling, on the performance bars); the buy or the use button below the list then shows as
// the part is owned and worn. Leaving a list puts every kind back to the car's stored
// selection, so a preview never stays.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/garage/car_properties.h"  // air_suspension.h reads a Ref<CarProperties> inline
#include "game/garage/air_suspension.h"
#include "game/garage/parts.h"
#include "game/garage/purchase.h"
#include "game/garage/showroom/garage_manager.h"

namespace laneway {

class CarProperties;


/// What differs between the part kinds in the panel; one entry per kind, in the order of
/// the table of part kinds (kPartLists).
struct PartKindEntry {
  const char* titleKey;      // language key of the kind's name
  const char* name;          // the kind button's object name, and the list's
  float openTransparency;    // menu tint while the list is open; below 0: unchanged
  bool showsFeatures;        // the performance bars show with the list (and follow a preview)
};

inline constexpr float kKeepTransparency = -1;
inline constexpr PartKindEntry kPartKinds[] = {
    {"PAINT", "Paint", 0, false},           {"SPOILER", "Spoiler", 0, false},
    {"ROOF", "Roof", 0, false},             {"RIM", "Rim", 0, false},
    {"ENGINE", "Engine", kKeepTransparency, true}, {"BRAKE", "Brake", kKeepTransparency, true},
    {"HANDLING", "Handling", kKeepTransparency, true}, {"SUSPENSION", "Suspension", 0.5f, false},
};
static_assert(std::size(kPartKinds) == std::tuple_size_v<std::remove_const_t<decltype(kPartLists)>>,
              "one panel entry per part kind");

/// The position of kind R in the table of part kinds.
template <class R, std::size_t I = 0>
constexpr std::size_t partKindIndex() {
  using Member = std::tuple_element_t<I, std::remove_const_t<decltype(kPartLists)>>;
  if constexpr (std::is_same_v<typename PartRecordOf<Member>::type, R>)
    return I;
  else
    return partKindIndex<R, I + 1>();
}
template <class R>
constexpr const PartKindEntry& partKind() {
  return kPartKinds[partKindIndex<R>()];
}

/// The colours and sizes of the list items.
struct PartListLook {
  lw::vec2 itemSize{540, 104};     // reference pixels
  lw::vec2 iconSize{76, 76};
  float iconLeft = 26;             // reference pixels from the item's left edge
  float markRoom = 70;             // reference pixels right of the worn item's text
  float textRight = 16;            // reference pixels right of the other items' text
  float iconGap = 22;              // between the icon and the texts
  lw::Color owned{0.16f, 0.52f, 0.95f, 1};    // background of a part the player owns
  lw::Color notOwned{0.62f, 0.2f, 0.22f, 1};  // and of one still to buy
  lw::Color iconBack{0.1f, 0.12f, 0.17f, 1};
  lw::Color worn{0.3f, 0.9f, 0.5f, 1};        // the mark on the part the car wears
};

class ModificationButtonEvents : public lw::Behaviour<ModificationButtonEvents> {
 public:
  lw::Ref<lw::SceneObject> modificationListContent;  // the list items' parent
  lw::Ref<lw::SceneObject> AirSuspension;            // the air-suspension controls
  lw::Ref<AirSuspensionManager> airSuspension;       // their component, on AirSuspension
  lw::Ref<lw::Button> buyButton, useButton;
  lw::Ref<lw::Text> listTitle;  // the open list's kind name
  PartListLook look;

  void awake() override;
  void onEnable() override;

  // The eight kind buttons.
  void PaintClickEvent();
  void EngineClickEvent();
  void RimClickEvent();
  void BrakeClickEvent();
  void SpoilerClickEvent();
  void HandlingClickEvent();
  void RoofClickEvent();
  void SuspensionClickEvent();

  /// Builds and opens the list of kind R for the shown car.
  template <class R>
  void openList();
  void GeneralClickEvent(bool featuresActiveSelf);
  void scrollViewContentClear();
  /// After a purchase: runs `action` when it succeeded, asks the dialog's question when it did not.
  void BuyProperty(PurchaseResult result, const std::function<void()>& action);
  /// Leaves the modification panel for the garage view.
  void BackClickEvent();
  /// Leaves an open list for the kind buttons, undoing any preview.
  void listBack();

 private:
  template <class R>
  void preview(const std::string& id);
  template <class R>
  void buy(const std::string& id);
  template <class R>
  void wear(const std::string& id);
  template <class R>
  const R* record(const std::string& id) const;
  lw::Button& addItem(std::size_t number, const std::string& title, const std::string& figure, bool owned, bool worn,
                      const lw::Color* swatch);
  void hideButtons();
  /// Shows the buy or use button, set to run `action` for the part with this id.
  void offer(ClickHandler& button, const std::string& id, void (ModificationButtonEvents::*action)(const std::string&));
  void showAir(bool air);
  void refreshBars() const;

  ClickHandler buy_, use_;
};

}  // namespace laneway
