/*
 * Ties interface text to language keys by pairing each label with a helper that writes the
 * translation, and looks up single strings for callers that set text themselves.
 */
#include "game/screens/screen_kit.h"

#include "game/audio/sound_manager.h"
#include "game/localisation/language_manager.h"
#include "game/localisation/language_text_ui_helper.h"

namespace laneway {

lw::Text& keyText(lw::SceneObject& element, const std::string& key, TextTransform transform, lw::TextRole role,
                  lw::TextAlignment alignment) {
  // The label starts empty and must exist before the helper, whose UpdateLanguage call writes the
  // first text instead of waiting for a refresh.
  lw::Text& t = lw::ui::text(element, "", role, alignment);
  element.addComponent<LanguageTextUIHelper>(key, transform).UpdateLanguage();
  return t;
}

lw::Text& keyLabel(lw::SceneObject& parent, std::string name, const std::string& key, TextTransform transform,
                   lw::TextRole role, lw::TextAlignment alignment) {
  return keyText(lw::ui::fill(parent, std::move(name)), key, transform, role, alignment);
}

lw::Button& keyButton(lw::SceneObject& element, const std::string& key, lw::ButtonKind kind) {
  lw::Button& b = lw::ui::button(element, "", kind);
  b.onClick.add([] {  // every press clicks, on the effects source
    if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayClick();
  });
  // The caption is tested because a button may have no label; such a button still works and
  // clicks, but shows no text.
  if (lw::Text* caption = lw::ui::buttonLabel(b))
    caption->sceneObject().addComponent<LanguageTextUIHelper>(key, TextTransform::UpperCase).UpdateLanguage();
  return b;
}

std::string localised(const std::string& key, TextTransform transform) {
  LanguageManager* m = LanguageManager::instance();
  // Without a language manager the result is an empty string, so callers need no check of their
  // own.
  return m ? m->GetKeyValue(key, transform) : "";
}

std::string localisedFormat(const std::string& key, std::initializer_list<lw::FormatArg> param,
                            TextTransform transform) {
  LanguageManager* m = LanguageManager::instance();
  return m ? m->GetKeyValueWithFormat(key, transform, param) : "";
}

}  // namespace laneway
