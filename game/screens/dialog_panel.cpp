/*
 * Sets up one modal dialog and refills it for each question. buildDialog makes the objects while
 * they are inactive, wires the references and then wakes the root; Show writes the texts, binds
 * the buttons anew and turns the canvas on. A click turns the canvas off and runs the caller's
 * callback. Only the canvas is switched, while the root that carries the component stays active
 * between questions.
 */
#include "game/screens/dialog_panel.h"

#include "engine/core/single_instance.h"
#include "engine/ui/widgets.h"
#include "game/screens/screen_kit.h"

namespace laneway {

lw::Text* firstLabel(lw::Button& button) {
  if (auto* own = button.getComponent<lw::Text>()) return own;
  return button.sceneObject().getComponentInChildren<lw::Text>(true);
}

void DialogPanel::awake() {
  // Taken before the claim, so a second dialog that wakes later is not kept across loads.
  const bool first = !instance;
  if (lw::claimInstance(instance, *this) && first) lw::World::current().keepAcrossLoads(sceneObject());
}

void DialogPanel::onDestroy() { lw::releaseInstance(instance, *this); }

// Points the clone's references at its own objects; otherwise its Show would write into the dialog
// it was copied from.
void DialogPanel::onCloned(const lw::CloneMap& map) {
  canvas = map.remap(canvas);
  uiTextTitle = map.remap(uiTextTitle);
  uiTextDescription = map.remap(uiTextDescription);
  uiButtonPositive = map.remap(uiButtonPositive);
  uiButtonNegative = map.remap(uiButtonNegative);
}

void DialogPanel::install(lw::Button& button, std::function<void()> event) {
  // Hidden first, so a button without a callback stays hidden. Its old listener may remain, but
  // back() passes over inactive buttons.
  button.sceneObject().setActive(false);
  if (!event) return;
  button.sceneObject().setActive(true);
  // The buttons serve every question in turn: without this the callback of an earlier one would
  // run too.
  button.onClick.removeAll();
  lw::Ref<lw::SceneObject> root = canvas;
  button.onClick.add([root, event = std::move(event)] {
    // The callback may call Show, which turns the canvas on again; hiding it afterwards would
    // close that new dialog.
    if (root) root->setActive(false);
    event();
  });
}

void DialogPanel::Show(const std::string& title, const std::string& description, const std::string& positiveButtonName,
                       const std::string& negativeButtonName, PositiveButtonEvent positiveButtonEvent,
                       NegativeButtonEvent negativeButtonEvent) {
  if (uiButtonPositive)
    if (lw::Text* t = firstLabel(*uiButtonPositive)) t->setText(positiveButtonName);
  if (uiButtonNegative)
    if (lw::Text* t = firstLabel(*uiButtonNegative)) t->setText(negativeButtonName);
  if (uiTextTitle) uiTextTitle->setText(title);
  if (uiTextDescription) uiTextDescription->setText(description);
  if (uiButtonPositive) install(*uiButtonPositive, std::move(positiveButtonEvent));
  if (uiButtonNegative) install(*uiButtonNegative, std::move(negativeButtonEvent));
  if (canvas) canvas->setActive(true);
}

void DialogPanel::back() {
  // The order sets the preference: the positive button is clicked only when the negative one is
  // hidden or absent.
  for (lw::Button* b : {uiButtonNegative.get(), uiButtonPositive.get()})
    if (b && b->sceneObject().activeSelf()) {
      b->click();
      return;
    }
}

namespace {
struct DialogLook {
  lw::vec2 panelSize{1100, 560};  // reference pixels
  float titleHeight = 80, descriptionHeight = 240;
  lw::vec2 buttonSize{340, 96};
};
}  // namespace

DialogPanel& buildDialog(lw::Scene& scene) {
  const DialogLook look;
  const lw::Theme& th = lw::theme();
  lw::SceneObject& root = scene.createObject("DialogPanel");
  root.setActive(false);  // wakes once whole
  lw::SceneObject& canvas = lw::ui::canvas(scene, "Dialog", CanvasOrder::kDialog);
  canvas.setParent(&root);
  auto& dialog = root.addComponent<DialogPanel>();
  lw::ui::modalRoot(canvas, [d = lw::Ref<DialogPanel>(&dialog)] {
    if (d) d->back();
  });

  lw::SceneObject& panel = lw::ui::placed(canvas, "Panel", {0.5f, 0.5f}, look.panelSize);
  lw::ui::box(panel, th.panel, true);
  lw::ui::column(panel, th.spacing, lw::Padding::all(th.panelPadding));
  lw::SceneObject& title = lw::ui::item(panel, "Title", {0, look.titleHeight});
  lw::Text& titleText = lw::ui::text(title, "", lw::TextRole::Heading);
  lw::SceneObject& description = lw::ui::item(panel, "Description", {0, look.descriptionHeight});
  lw::ui::sizeInLayout(description, {0, look.descriptionHeight}, {0, 1});
  lw::Text& descriptionText = lw::ui::text(description, "", lw::TextRole::Body);
  lw::SceneObject& buttons = lw::ui::item(panel, "Buttons", {0, look.buttonSize.y});
  lw::ui::row(buttons, th.spacing * 2).stretchAcross = false;
  lw::Button& yes = lw::ui::button(lw::ui::item(buttons, "Yes", look.buttonSize), "", lw::ButtonKind::Positive);
  lw::Button& no = lw::ui::button(lw::ui::item(buttons, "No", look.buttonSize), "", lw::ButtonKind::Negative);

  dialog.canvas = &canvas;
  dialog.uiTextTitle = &titleText;
  dialog.uiTextDescription = &descriptionText;
  dialog.uiButtonPositive = &yes;
  dialog.uiButtonNegative = &no;
  // The canvas goes off before the root wakes, so no empty dialog appears at the start.
  canvas.setActive(false);
  root.setActive(true);
  return dialog;
}

}  // namespace laneway
