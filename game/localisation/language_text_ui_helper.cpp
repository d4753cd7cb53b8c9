/*
 * Finds the label once and keeps it, searching again while none is held, then sets the key's
 * case-transformed text, asking the manager first and the document when there is none.
 */
#include "game/localisation/language_text_ui_helper.h"

#include "engine/core/world.h"
#include "game/localisation/language_data_manager.h"
#include "game/localisation/language_manager.h"

namespace laneway {

void LanguageTextUIHelper::UpdateLanguage() {
  if (!_component) _component = getComponent<lw::Text>();
  if (!_component) return;
  LanguageManager* manager = LanguageManager::instance();
  _component->setText(manager ? manager->GetKeyValue(key, textTransform)
                              : LanguageDataManager::instance().GetLangTranslateValue(key, textTransform));
}

}  // namespace laneway
