#pragma once
// The language manager: the one way game code asks for a visible text. It picks the active
// language (the saved "Language", else the document's DefaultLang), detects the device language
// on first start, lists the languages with names and icons, and refreshes every text helper
// after each scene load and language change. One instance, kept across scene loads.
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/localisation/text_transform.h"

namespace laneway {

class LanguageTextUIHelper;

class LanguageManager : public lw::Behaviour<LanguageManager> {
 public:
  /// The store key of the chosen language code (plain text).
  static constexpr const char* kLanguageKey = "Language";
  /// The name of the scene object made when the manager is asked for before one exists.
  static constexpr const char* kObjectName = "LanguageManager";

  struct LanguageModel {
    lw::SpriteRef icon;
    std::string code;  // as the element is named in the document
    std::string name;  // display name
  };

  /// The manager: the existing one, else a new one on a new scene object (awake at once);
  /// none when no world runs (tools).
  static LanguageManager* instance();

  std::vector<lw::Ref<LanguageTextUIHelper>> texts;
  /// After every language change, once the labels are refreshed: texts built in code (the
  /// menu's money line) are rebuilt by their owners, who listen here while they exist.
  lw::Event<> languageChanged;

  void awake() override;
  void onDestroy() override;

  /// The key's text in the active language; "" when the key or language is missing.
  std::string GetKeyValue(const std::string& key, TextTransform textTransform);
  /// GetKeyValue with its placeholders {0}, {1:0000} filled from `param`.
  std::string GetKeyValueWithFormat(const std::string& key, TextTransform textTransform,
                                    std::span<const lw::FormatArg> param);
  std::string GetKeyValueWithFormat(const std::string& key, TextTransform textTransform,
                                    std::initializer_list<lw::FormatArg> param) {
    return GetKeyValueWithFormat(key, textTransform, std::span<const lw::FormatArg>(param.begin(), param.size()));
  }

  /// The saved language when the document holds it, else the document's DefaultLang.
  std::string DefaultLanguage();
  /// Saves `value` and refreshes every label, only when the document holds that language.
  void setDefaultLanguage(const std::string& value);
  /// Built on first use, then kept (a later reload of the document does not rebuild it).
  const std::vector<LanguageModel>& GetLanguages();
  /// The entry whose code is DefaultLanguage exactly; none when no entry matches.
  const LanguageModel* GetActiveLanguage();
  static std::optional<std::string> GetSystemLanguage();
  /// Refreshes each still existing entry of `texts`, in order.
  void UpdateGUIAll();
  /// After a scene has loaded: collects every loaded text helper (inactive ones too) and refreshes.
  void onSceneLoaded();

 private:
  lw::SpriteRef GetLangIcon(const std::string& langCode);
  void saveDeviceLanguage();
  void listenForSceneLoads();
  int sceneListener_ = 0;  // the world's scene-switch listener of the single manager

  static inline lw::Ref<LanguageManager> instance_;
  std::optional<std::vector<LanguageModel>> _Languages;
  std::string reportedUnknown_;  // a saved language the document lacks, logged once
};

}  // namespace laneway
