// Any text as the language document: it loads (or is reported and replaced by an empty one), and
// every lookup and transform then runs without failing.
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "game/localisation/language_data_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (lw::Log::setQuiet(true), true);
  (void)quiet;
  auto& store = laneway::LanguageDataManager::instance();
  store.setDocumentText(std::string(reinterpret_cast<const char*>(data), size));
  const std::string fallback = store.DefaultLang();
  for (const std::string& code : store.GetLangCodes()) {
    (void)store.GetLangName(code);
    for (const std::string& key : store.KeysToArray())
      for (int t = 0; t <= 5; ++t) (void)store.GetLangTranslateValue(code, key, static_cast<laneway::TextTransform>(t));
    if (pugi::xml_node translates = store.GetTranslateList(code))
      for (pugi::xml_node entry : translates.children())
        for (int t = 0; t <= 4; ++t)
          (void)store.GetLangTranslateValue(code, entry.name(), static_cast<laneway::TextTransform>(t));
  }
  (void)store.GetLangTranslateValue("PLAY", laneway::TextTransform::Capitalize);
  store.setDefaultLang(fallback);
  return 0;
}
