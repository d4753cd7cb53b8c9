/*
 * Keeps the player's choices in the preferences store and shows them on a panel built here in
 * code. A button press goes through a SettingsPanel method, which saves and applies the choice,
 * then calls UpdateUI to redraw the marks from the store. Because the marks are read back from the
 * store, they also come out right each time the panel is enabled. SettingsManager applies the
 * saved quality at start and is kept across scene loads, while the panel belongs to the canvas it
 * is built under.
 */
#include "game/screens/settings.h"

#include "engine/core/prefs.h"
#include "engine/core/single_instance.h"
#include "engine/render/quality.h"
#include "engine/ui/widgets.h"
#include "game/audio/sound_manager.h"
#include "game/localisation/language_change_manager.h"
#include "game/localisation/language_manager.h"
#include "game/screens/screen_kit.h"
#include "game/vehicle/steering_manager.h"

namespace laneway {

// --- SettingsManager -------------------------------------------------------------------------

void SettingsManager::awake() {
  // Read before the claim, which fills instance; afterwards it would be impossible to tell a first
  // claim from a repeated one, and only the first should register the object to be kept.
  const bool first = !instance;
  if (lw::claimInstance(instance, *this) && first) lw::World::current().keepAcrossLoads(sceneObject());
}

// Goes straight to the engine, because setQuality would compare the saved level with itself and
// return without applying it.
void SettingsManager::start() { lw::QualityLevel::set(getQuality(), true); }

void SettingsManager::onDestroy() { lw::releaseInstance(instance, *this); }

int SettingsManager::getQuality() const {
  return static_cast<int>(lw::Prefs::current().getInt(kQualityKey, kDefaultQuality));
}

// The enum counts from 0 and the saved index from 1, so High (2) is saved as 3.
void SettingsManager::setQuality(Quality quality) { setQuality(static_cast<int>(quality) + 1); }

void SettingsManager::setQuality(int level) {
  // An absent key reads as the default, so choosing 2 on a fresh store writes nothing and the key
  // stays absent.
  if (level == getQuality()) return;
  lw::Prefs::current().setInt(kQualityKey, level);
  lw::QualityLevel::set(level, true);
}

// --- SettingsPanel ---------------------------------------------------------------------------

namespace {
const lw::Color kMarkOn{1, 1, 1, 1}, kMarkOff{1, 1, 1, 0};
// Switches the mark by its alpha alone, so the image stays active in its place. An unset reference
// is skipped.
void mark(const lw::Ref<lw::Image>& image, bool on) {
  if (image) image->color = on ? kMarkOn : kMarkOff;
}

// The type is saved by name, the same form UpdateUI compares against. The save happens even when
// no steering manager exists; one that does exist is told at once, so the change takes effect
// during play.
void saveSteering(SteeringType type) {
  lw::Prefs::current().setString(CarSteeringManager::kSteeringTypeKey, steeringTypeName(type));
  if (CarSteeringManager::instance) CarSteeringManager::instance->SetSteeringType(type);
}
}  // namespace

void SettingsPanel::SetQualityLow() {
  if (SettingsManager::instance) SettingsManager::instance->setQuality(1);
  UpdateUI();
}
void SettingsPanel::SetQualityMedium() {
  if (SettingsManager::instance) SettingsManager::instance->setQuality(2);
  UpdateUI();
}
void SettingsPanel::SetQualityHigh() {
  if (SettingsManager::instance) SettingsManager::instance->setQuality(3);
  UpdateUI();
}

void SettingsPanel::SteeringWheelEvent() {
  saveSteering(SteeringType::SteeringWheel);
  UpdateUI();
}

void SettingsPanel::AccelerationEvent() {
  saveSteering(SteeringType::Acceleration);
  UpdateUI();
}

void SettingsPanel::NextLanguage() {
  // The language step belongs to the component on the button's icon, so the press is passed on as
  // a click with an empty pointer event. UpdateUI comes after it to pick up the new language name.
  if (auto* changer = sceneObject().getComponentInChildren<LanguageChangeManager>(true))
    changer->onPointerClick(lw::PointerEvent{});
  UpdateUI();
}

// Reads the store directly, so the marks are right even without a SettingsManager. A quality
// outside 1 to 3, or an unknown steering name, leaves its whole group unlit.
void SettingsPanel::UpdateUI() {
  const auto& store = lw::Prefs::current();
  const int64_t q = store.getInt(SettingsManager::kQualityKey, SettingsManager::kDefaultQuality);
  mark(qualityLow, q == 1);
  mark(qualityMedium, q == 2);
  mark(qualityHigh, q == 3);
  // The fallback must equal the name steeringTypeName gives for the wheel, or a fresh store would
  // show neither steering mark.
  const std::string steering = store.getString(CarSteeringManager::kSteeringTypeKey, "SteeringWheel");
  mark(steeringWheel, steering == steeringTypeName(SteeringType::SteeringWheel));
  mark(acceleration, steering == steeringTypeName(SteeringType::Acceleration));
  if (languageName)
    if (LanguageManager* m = LanguageManager::instance())
      if (const auto* active = m->GetActiveLanguage()) languageName->setText(active->name);
}

// --- the builder -----------------------------------------------------------------------------

namespace {

struct SettingsLook {
  lw::vec2 panelSize{1460, 880};  // reference pixels
  float rowHeight = 96;
  float captionWidth = 280;
  lw::vec2 choiceSize{330, 84};
  float markHeight = 8;
  lw::vec2 sliderSize{520, 48};
};

using Method = void (SettingsPanel::*)();

// Lays out one line of the panel: a fixed-width caption on the left, after which the caller adds
// its controls. The equal caption widths line the controls up from row to row.
lw::SceneObject& settingRow(lw::SceneObject& box, const char* name, const char* key, const SettingsLook& look) {
  lw::SceneObject& row = lw::ui::item(box, name, {0, look.rowHeight});
  // Children keep their own heights, so an 84-high choice sits centred in the 96-high row instead
  // of being stretched to it.
  lw::ui::row(row, lw::theme().spacing).stretchAcross = false;
  row.getComponent<lw::LayoutGroup>()->childAlignment = {0, 0.5f};
  keyText(lw::ui::item(row, "Caption", {look.captionWidth, look.rowHeight}), key, TextTransform::FirstLetterUpper,
          lw::TextRole::Body, lw::TextAlignment::Left);
  return row;
}

/// A choice button with a mark bar under its caption, lit when the choice is saved.
lw::Ref<lw::Image> choice(lw::SceneObject& row, const char* name, const char* key, SettingsPanel& panel, Method m,
                          const SettingsLook& look, float widthShare = 1) {
  // The share widens only the button and its mark: 1.5 gives 330 × 1.5 = 495 for the button and
  // 495 - 40 = 455 for the bar.
  const lw::vec2 size{look.choiceSize.x * widthShare, look.choiceSize.y};
  lw::SceneObject& o = lw::ui::item(row, name, size);
  lw::Button& b = keyButton(o, key, lw::ButtonKind::Secondary);
  // The handler holds a reference and tests it, so a press after the panel is gone does nothing.
  // The method pointer lets one builder serve every choice.
  b.onClick.add([p = lw::Ref<SettingsPanel>(&panel), m] {
    if (p) (p.get()->*m)();
  });
  lw::SceneObject& bar = lw::ui::placed(o, "Mark", {0.5f, 0}, {size.x - 40, look.markHeight}, {0, 10});
  auto& markImage = bar.addComponent<lw::Image>();
  markImage.color = kMarkOff;
  // The bar lies over the button and must not take the pointer, or presses on it would miss the
  // button.
  markImage.raycastTarget = false;
  return &markImage;
}

// Refers to controls owned by the scene, so use it only while the row exists; the builder copies
// the addresses into the volume component and drops it.
struct VolumeRow {
  lw::Slider& slider;
  lw::Text& value;
};

VolumeRow volumeRow(lw::SceneObject& box, const char* name, const char* key, const SettingsLook& look) {
  lw::SceneObject& row = settingRow(box, name, key, look);
  // The slider runs from 0 to 1. Neither it nor the value text gets its content here;
  // SoundsSliderManager is handed both.
  lw::Slider& slider = lw::ui::slider(lw::ui::item(row, "Slider", look.sliderSize), 0, 1, false);
  return {slider, lw::ui::text(lw::ui::item(row, "Value", {140, look.rowHeight}), "", lw::TextRole::Body,
                               lw::TextAlignment::Right)};
}

}  // namespace

SettingsPanel& buildSettingsPanel(lw::SceneObject& canvas) {
  const SettingsLook look;
  const lw::Theme& th = lw::theme();
  lw::SceneObject& root = lw::ui::fill(canvas, "SettingsPanel");
  // Hidden before the component is added, so onEnable does not run UpdateUI on a half-built panel;
  // the marks are first set when the panel is shown.
  root.setActive(false);
  // Closing only deactivates the root, here and in the Back button, so the same panel can be
  // opened again.
  lw::ui::modalRoot(root, [r = lw::Ref<lw::SceneObject>(&root)] {
    if (r) r->setActive(false);
  });
  lw::SceneObject& box = lw::ui::placed(root, "Panel", {0.5f, 0.5f}, look.panelSize);
  lw::ui::box(box, th.panel, true);
  lw::ui::column(box, th.spacing, lw::Padding::all(th.panelPadding));
  auto& panel = root.addComponent<SettingsPanel>();
  keyText(lw::ui::item(box, "Title", {0, 80}), "SETTINGS", TextTransform::UpperCase, lw::TextRole::Title);

  lw::SceneObject& quality = settingRow(box, "Quality", "QUALITY", look);
  panel.qualityLow = choice(quality, "Low", "LOW", panel, &SettingsPanel::SetQualityLow, look);
  panel.qualityMedium = choice(quality, "Medium", "MEDIUM", panel, &SettingsPanel::SetQualityMedium, look);
  panel.qualityHigh = choice(quality, "High", "HIGH", panel, &SettingsPanel::SetQualityHigh, look);

  lw::SceneObject& steering = settingRow(box, "Steering", "STEERING", look);
  panel.steeringWheel =
      choice(steering, "SteeringWheel", "STEERING_WHEEL", panel, &SettingsPanel::SteeringWheelEvent, look, 1.5f);
  panel.acceleration = choice(steering, "Acceleration", "ACCELERATION", panel, &SettingsPanel::AccelerationEvent, look);

  const VolumeRow music = volumeRow(box, "Music", "MUSIC", look);
  const VolumeRow sound = volumeRow(box, "Sound", "SOUND", look);
  auto& volumes = root.addComponent<SoundsSliderManager>();  // the sound manager's volumes, saved at once
  volumes.music = &music.slider;
  volumes.musicValueText = &music.value;
  volumes.sound = &sound.slider;
  volumes.soundValueText = &sound.value;

  lw::SceneObject& language = settingRow(box, "Language", "LANGUAGE", look);
  lw::SceneObject& pick = lw::ui::item(language, "NextLanguage", {look.choiceSize.x * 2, look.choiceSize.y});
  // A plain button rather than keyButton, because its caption is the active language's name,
  // written by UpdateUI, and not the text of a fixed key.
  lw::Button& pickButton = lw::ui::button(pick, "", lw::ButtonKind::Secondary);
  pickButton.onClick.add([p = lw::Ref<SettingsPanel>(&panel)] {
    if (p) p->NextLanguage();
  });
  lw::SceneObject& icon = lw::ui::placed(pick, "Icon", {0, 0.5f}, {88, 66}, {16, 0});
  // The icon lets presses through to the button, whose handler then calls the icon's
  // LanguageChangeManager through NextLanguage.
  icon.addComponent<lw::Image>().raycastTarget = false;
  icon.getComponent<lw::Image>()->preserveAspect = true;
  icon.addComponent<LanguageChangeManager>();
  panel.languageName = lw::ui::buttonLabel(pickButton);

  lw::SceneObject& close = lw::ui::item(box, "Close", {0, look.choiceSize.y});
  // Placed inside a full-width row, so the button keeps its own width of 320 in the middle.
  lw::SceneObject& closeButton = lw::ui::placed(close, "Back", {0.5f, 0.5f}, {320, look.choiceSize.y});
  keyButton(closeButton, "BACK").onClick.add([r = lw::Ref<lw::SceneObject>(&root)] {
    if (r) r->setActive(false);
  });
  return panel;
}

}  // namespace laneway
