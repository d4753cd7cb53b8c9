/*
 * Copies the language list on awake, then on each click finds the active entry by code, saves the
 * next one and shows its icon.
 */
#include "game/localisation/language_change_manager.h"

#include "engine/core/log.h"

namespace laneway {

void LanguageChangeManager::awake() {
  myImg = getComponent<lw::Image>();
  LanguageManager* manager = LanguageManager::instance();
  if (!manager) return;
  langs = manager->GetLanguages();
  const LanguageManager::LanguageModel* active = manager->GetActiveLanguage();
  if (!active)
    lw::Log::write("Language switch: the active language \"", manager->DefaultLanguage(),
                   "\" is not in the language document");
  show(active);
}

void LanguageChangeManager::onPointerClick(const lw::PointerEvent&) {
  LanguageManager* manager = LanguageManager::instance();
  if (!manager || langs.empty()) return;
  // With no active match i stays -1, so the tap picks entry 0. Of three languages, i = 2 gives 3,
  // which is past the end and wraps to 0.
  int i = -1;
  if (const LanguageManager::LanguageModel* active = manager->GetActiveLanguage())
    for (size_t k = 0; k < langs.size(); ++k)
      if (langs[k].code == active->code) i = static_cast<int>(k);
  const size_t next = static_cast<size_t>(i + 1) < langs.size() ? static_cast<size_t>(i + 1) : 0;
  manager->setDefaultLanguage(langs[next].code);
  show(&langs[next]);
}

void LanguageChangeManager::show(const LanguageManager::LanguageModel* language) {
  if (!myImg) return;
  // A null language clears the sprite.
  myImg->sprite = language ? language->icon : nullptr;
}

}  // namespace laneway
