#pragma once
// A clickable image that shows the active language's icon; each tap moves to the next language
// of the document (the last is followed by the first).
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/events.h"
#include "engine/ui/graphics.h"
#include "game/localisation/language_manager.h"

namespace laneway {

class LanguageChangeManager : public lw::Behaviour<LanguageChangeManager>, public lw::PointerHandler {
 public:
  lw::Ref<lw::Image> myImg;
  std::vector<LanguageManager::LanguageModel> langs;

  void awake() override;
  void onPointerClick(const lw::PointerEvent& event) override;
  bool handlesClick() const override { return true; }

 private:
  void show(const LanguageManager::LanguageModel* language);
};

}  // namespace laneway
