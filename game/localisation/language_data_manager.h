#pragma once
// The language document: one XML text resource ("languages") with the root LanguageCollection,
// loaded on first use and kept for the life of the process.
//
//   <LanguageCollection>
//     <Languages>
//       <en><name>English</name><translates><BUY>buy</BUY>...</translates></en>
//       <tr>...</tr>
//     </Languages>
//     <Keys><BUY/>...</Keys>          (the key catalogue; lookups never consult it)
//     <DefaultLang>en</DefaultLang>
//   </LanguageCollection>
//
// Languages and keys are element names, matched exactly. A lookup that finds nothing gives "",
// never the key. A document that cannot be read (missing, not XML, wrong root) is reported in
// one log line with the parser's error and position, and the store serves an empty document,
// so every text reads as "" and nothing fails. Only LoadLastSavedData reads the resource again.
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/resources.h"
#include "game/localisation/text_transform.h"

namespace laneway {

class LanguageDataManager {
 public:
  static constexpr const char* EditorLanguagesFileName = "languages";
  static constexpr const char* LanguageIconDirectoryName = "LanguageIcons/";
  static constexpr const char* LanguageIconPath = "LanguageIcons/";
  /// Where editing tools write the document (the assets' Resources folder); never written here.
  static std::string EditorLanguagesSavePath();

  static LanguageDataManager& instance();

  /// The LanguageCollection root, loading the document first if needed.
  pugi::xml_node GetRoot();
  /// Reads the resource again, dropping every change made in memory; logs "Loaded Last Saved Data".
  void LoadLastSavedData();
  /// The Languages section (added empty in memory when absent).
  pugi::xml_node GetLang();
  /// The Keys section (added empty in memory when absent).
  pugi::xml_node GetKeys();
  std::vector<std::string> KeysToArray();
  /// The language codes in document order.
  std::vector<std::string> GetLangCodes();
  /// The language element named `langCode`; an empty node when there is none.
  pugi::xml_node GetLanguage(std::string_view langCode);
  std::optional<std::string> GetLangName(std::string_view langCode);
  /// The language's translates section (added empty when absent); empty node for no language.
  pugi::xml_node GetTranslateList(pugi::xml_node lang);
  pugi::xml_node GetTranslateList(std::string_view langCode);
  std::string DefaultLang();
  void setDefaultLang(std::string_view value);

  /// The text of `key` in language `langCode`, transformed; "" when either is missing.
  std::string GetLangTranslateValue(std::string_view langCode, std::string_view key, TextTransform textTransform);
  /// The same in the document's own DefaultLang (previews outside play).
  std::string GetLangTranslateValue(std::string_view key, TextTransform textTransform);
  static std::string CaseSensitive(std::string_view text, TextTransform tCase) { return applyTextTransform(text, tCase); }

  /// The icon image "LanguageIcons/" + code, read each time; none (with `error` set) when missing.
  std::optional<lw::Bitmap> GetLanguageTexture(std::string_view langCode, lw::ResourceError* error = nullptr);

  /// Refreshes every loaded text helper, on active and inactive objects alike.
  static void UpdateGUIAll();

  /// Reads `text` as a language document into `out`. On failure (not XML, wrong root) writes one
  /// log line naming `source`, the error and its line and column, and leaves `out` as an empty
  /// document with a LanguageCollection root. Returns whether the text was a language document.
  static bool parseDocument(std::string_view text, std::string_view source, pugi::xml_document& out);
  /// Tests and tools: read the document from this text instead of the resource (none: the
  /// resource again). The current document is dropped and read again on next use.
  void setDocumentText(std::optional<std::string> text);

 private:
  LanguageDataManager() = default;
  void ensureLoaded();
  void load();
  /// The first child element named `name`, appended empty when absent.
  static pugi::xml_node section(pugi::xml_node parent, const char* name);

  pugi::xml_document langs;
  bool loaded_ = false;
  std::optional<std::string> documentText_;
};

/// An element's text: all its text content with entities resolved, nothing trimmed.
std::string elementText(pugi::xml_node node);

}  // namespace laneway
