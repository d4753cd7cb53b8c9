#pragma once
// The panel that shows broken shipped data on screen: when a data file the game ships cannot
// be read as it should (a car left out of the garage, levels that do not read), the player sees
// one plain panel naming the file and the problem, closes it and plays on with what works.
// It is drawn with the engine's own UI pieces and plain English, with no theme or language
// document, since those may be what is broken.
#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace lw {
class Text;
class Scene;
}  // namespace lw

namespace laneway {

struct DataProblemPanelSettings {
  int maxLines = 8;             // problems listed; the rest are counted
  float fontSize = 24;          // reference pixels
  float lineHeight = 34;        // reference pixels
  float width = 1600;           // reference pixels
  int sortOrder = 1000;         // above every panel of the game
};

/// Watches the shipped-data problems and shows them while there are unseen ones.
class DataProblemPanel : public lw::Behaviour<DataProblemPanel> {
 public:
  static constexpr const char* kPanelName = "DataProblems";
  static constexpr const char* kCloseName = "DataProblemsClose";

  lw::Ref<lw::SceneObject> panel;  // the box, shown while there is something to read
  lw::Ref<lw::Text> body;
  int maxLines = DataProblemPanelSettings{}.maxLines;

  void update() override;
  /// Hides the panel until a new problem is noted.
  void close();

 private:
  std::size_t shown_ = 0;  // problems the player has seen
};

/// Builds the panel's canvas on an object kept across scene loads.
DataProblemPanel& buildDataProblemPanel(lw::Scene& scene, DataProblemPanelSettings settings = {});

}  // namespace laneway
