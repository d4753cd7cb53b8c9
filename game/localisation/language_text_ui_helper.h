#pragma once
// Put on a text label with a language key: the language manager writes the label's text after
// every scene load and language change. The helper never refreshes by itself.
#include <string>

#include "engine/core/component.h"
#include "engine/ui/graphics.h"
#include "game/localisation/text_transform.h"

namespace laneway {

class LanguageTextUIHelper : public lw::Behaviour<LanguageTextUIHelper> {
 public:
  LanguageTextUIHelper() = default;
  LanguageTextUIHelper(std::string languageKey, TextTransform transform = TextTransform::Default)
      : key(std::move(languageKey)), textTransform(transform) {}
  /// A copy finds its own label on first refresh.
  LanguageTextUIHelper(const LanguageTextUIHelper& other)
      : lw::Behaviour<LanguageTextUIHelper>(other), key(other.key), textTransform(other.textTransform) {}

  std::string key;  // authored
  TextTransform textTransform = TextTransform::Default;

  /// Writes the key's text in the active language into the label of this scene object (with
  /// no language manager, in the document's default language); nothing without a label.
  void UpdateLanguage();

 private:
  lw::Ref<lw::Text> _component;
};

}  // namespace laneway
