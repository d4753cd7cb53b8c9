/*
 * Shows problems with the shipped data files in a box drawn with the engine's own UI. The builder
 * makes the canvas with the box hidden and hands the component its box and text. From then on
 * update() compares the shared problem list with the number already seen and opens the box when
 * the list is longer; the button's close() marks the whole list as seen.
 */
#include "game/scenes/data_problem_panel.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/garage/data_reader.h"

namespace laneway {

namespace {

using lw::vec2;
using lw::vec4;

constexpr vec4 kBoxColour{0.08f, 0.08f, 0.1f, 0.98f};
constexpr vec4 kButtonColour{0.85f, 0.3f, 0.2f, 1};
constexpr vec2 kButtonSize{260, 80};        // reference pixels
constexpr float kMargin = 40;               // reference pixels around the text
constexpr const char* kTitle = "Some of the game's data is broken";
constexpr const char* kFooter = "The game goes on with what still works. Details are in laneway.log.";

lw::SceneObject& rectChild(lw::SceneObject& parent, const char* name, vec2 anchorMin, vec2 anchorMax, vec2 position,
                           vec2 size) {
  lw::SceneObject& o = parent.createChild(name);
  auto& rt = o.addComponent<lw::RectTransform>();
  rt.setAnchors(anchorMin, anchorMax);
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return o;
}

lw::Text& text(lw::SceneObject& parent, const char* name, float size, lw::TextAlignment alignment) {
  lw::SceneObject& o = rectChild(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& t = o.addComponent<lw::Text>();
  t.fontSize = size;
  t.alignment = alignment;
  // A caption stretched over the button must not catch the clicks meant for the button.
  t.raycastTarget = false;
  return t;
}

}  // namespace

void DataProblemPanel::update() {
  const auto& lines = data::ShippedProblems::lines();
  // Only the length is compared, so while the box is open the text is rebuilt on each update and
  // picks up problems noted meanwhile.
  if (lines.size() <= shown_ || !panel || !body) return;
  std::string listed;
  const std::size_t count = std::min(lines.size(), static_cast<std::size_t>(maxLines));
  for (std::size_t i = 0; i < count; ++i) listed += lines[i] + "\n";
  // With 10 problems and maxLines 8, eight are listed and this adds "... and 2 more".
  if (lines.size() > count) listed += "... and " + std::to_string(lines.size() - count) + " more\n";
  body->setText(std::string(kTitle) + "\n\n" + listed + "\n" + kFooter);
  panel->setActive(true);
}

void DataProblemPanel::close() {
  shown_ = data::ShippedProblems::lines().size();
  if (panel) panel->setActive(false);
}

DataProblemPanel& buildDataProblemPanel(lw::Scene& scene, DataProblemPanelSettings settings) {
  lw::SceneObject& root = scene.createObject("DataProblemCanvas");
  root.addComponent<lw::RectTransform>();
  root.addComponent<lw::Canvas>().sortOrder = settings.sortOrder;
  lw::World::current().keepAcrossLoads(root);

  // The six extra lines hold the title, the blank lines, the "more" line and the footer; the
  // defaults give 34 * 14 + 80 + 80 = 636.
  const float height = settings.lineHeight * static_cast<float>(settings.maxLines + 6) + kButtonSize.y + 2 * kMargin;
  lw::SceneObject& box = rectChild(root, DataProblemPanel::kPanelName, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                   {settings.width, height});
  box.addComponent<lw::Image>().color = kBoxColour;
  // Inset 40 at the sides and top and 120 at the bottom, since the button spans 40 to 120 above
  // the box's lower edge.
  lw::SceneObject& textArea = rectChild(box, "DataProblemsText", {0, 0}, {1, 1}, {0, kButtonSize.y / 2},
                                        {-2 * kMargin, -2 * kMargin - kButtonSize.y});
  auto& body = text(textArea, "DataProblemsBody", settings.fontSize, lw::TextAlignment::Left);

  lw::SceneObject& button = rectChild(box, DataProblemPanel::kCloseName, {0.5f, 0}, {0.5f, 0}, {0, kMargin + kButtonSize.y / 2},
                                      kButtonSize);
  button.addComponent<lw::Image>().color = kButtonColour;
  text(button, "Caption", settings.fontSize + 8, lw::TextAlignment::Center).setText("CLOSE");

  // Sits on the root, not on the box, so update() still runs while the box is inactive.
  auto& component = root.addComponent<DataProblemPanel>();
  component.panel = &box;
  component.body = &body;
  component.maxLines = settings.maxLines;
  lw::Ref<DataProblemPanel> self(&component);
  button.addComponent<lw::Button>().onClick.add([self] {
    if (self) self->close();
  });
  box.setActive(false);
  return component;
}

}  // namespace laneway
