/*
 * Holds the parsed language document and answers lookups by walking its elements. Every lookup
 * goes through GetRoot, which loads on first use, and then narrows by child name: section,
 * language, translates, key. Missing sections are appended to the tree in memory on the way, so
 * even a read can change it. Node handles point into that one document, so a reload or a new
 * document text makes handles kept from before invalid.
 */
#include "game/localisation/language_data_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/localisation/language_text_ui_helper.h"

namespace laneway {
namespace {

constexpr const char* kRootName = "LanguageCollection";

// 1-based line and column of a byte offset, for the log line of a broken document.
std::pair<long, long> lineAndColumn(std::string_view text, ptrdiff_t offset) {
  // The offset is raised to 0 before the cast, because a negative one would turn into a huge
  // size_t.
  const size_t end = std::min(text.size(), static_cast<size_t>(std::max<ptrdiff_t>(offset, 0)));
  long line = 1, column = 1;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;  // count characters, not UTF-8 continuation bytes
    }
  }
  return {line, column};
}

// The root is put back so that later lookups have a parent to append their sections to.
void resetToEmpty(pugi::xml_document& doc) {
  doc.reset();
  doc.append_child(kRootName);
}

// Walks depth first, so nested text keeps its document order: "a<b>c</b>d" gives "acd".
void collectText(pugi::xml_node node, std::string& out) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      out += child.value();
    else if (child.type() == pugi::node_element)
      collectText(child, out);
  }
}

std::vector<std::string> childNames(pugi::xml_node parent) {
  std::vector<std::string> names;
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element) names.emplace_back(child.name());
  return names;
}

// The first child element with exactly this name; an empty node for none (also for "").
pugi::xml_node childNamed(pugi::xml_node parent, std::string_view name) {
  if (!parent || name.empty()) return {};
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && name == child.name()) return child;
  return {};
}

}  // namespace

std::string elementText(pugi::xml_node node) {
  std::string out;
  collectText(node, out);
  return out;
}

std::string LanguageDataManager::EditorLanguagesSavePath() {
  return lw::Resources::root() + "/Resources/" + EditorLanguagesFileName;
}

LanguageDataManager& LanguageDataManager::instance() {
  static LanguageDataManager store;
  return store;
}

// The result depends only on the parse and the root name; empty sections are logged but still
// return true.
bool LanguageDataManager::parseDocument(std::string_view text, std::string_view source, pugi::xml_document& out) {
  // Default parsing keeps no white-space-only text, so such an element reads as empty.
  const pugi::xml_parse_result result = out.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    const auto [line, column] = lineAndColumn(text, result.offset);
    lw::Log::write("Language document ", source, " is not XML: ", result.description(), " at line ", line,
                   ", column ", column, "; all texts are empty");
    // A failed parse can leave the nodes read before the error, so the tree is cleared rather than
    // served in part.
    resetToEmpty(out);
    return false;
  }
  const pugi::xml_node root = out.document_element();
  if (std::string_view(root.name()) != kRootName) {
    lw::Log::write("Language document ", source, " has the root <", root.name(), "> instead of <", kRootName,
                   ">; all texts are empty");
    resetToEmpty(out);
    return false;
  }
  // A document that reads but holds no language or no key would leave every text empty
  // without a word; say which part is missing.
  for (const char* part : {"Languages", "Keys"}) {
    const pugi::xml_node node = childNamed(root, part);
    // A section that exists but holds only text or comments counts as empty too.
    if (!node || !node.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
      lw::Log::write("Language document ", source, " has no <", part, "> entries; texts are empty");
  }
  return true;
}

void LanguageDataManager::load() {
  // Set before reading, so a failed load also counts as loaded: later lookups use the empty
  // document instead of reading and logging again each time.
  loaded_ = true;
  if (documentText_) {
    parseDocument(*documentText_, "(given text)", langs);
    return;
  }
  lw::ResourceError error;
  const std::optional<std::string> text = lw::Resources::text(EditorLanguagesFileName, &error);
  if (!text) {
    lw::Log::write("Language document is missing: ", error.message, "; all texts are empty");
    resetToEmpty(langs);
    return;
  }
  // The resolved name serves only the log lines; the text has already been read.
  const std::string source = lw::Resources::find(EditorLanguagesFileName, {".xml", ".json", ".txt"}).value_or(EditorLanguagesFileName);
  parseDocument(*text, source, langs);
}

void LanguageDataManager::ensureLoaded() {
  if (!loaded_) load();
}

void LanguageDataManager::setDocumentText(std::optional<std::string> text) {
  documentText_ = std::move(text);
  // Parsing waits for the next GetRoot, so errors in the new text are logged then and not here.
  loaded_ = false;
  langs.reset();
}

pugi::xml_node LanguageDataManager::GetRoot() {
  ensureLoaded();
  return langs.document_element();
}

void LanguageDataManager::LoadLastSavedData() {
  // Calls load directly, since ensureLoaded would do nothing once a document is held. If a
  // document text was given, that text is parsed again instead of the resource.
  load();
  lw::Log::line("Loaded Last Saved Data");
}

pugi::xml_node LanguageDataManager::section(pugi::xml_node parent, const char* name) {
  // An empty parent yields an empty node, so chained calls need no checks of their own.
  if (!parent) return {};
  if (pugi::xml_node found = childNamed(parent, name)) return found;
  return parent.append_child(name);
}

pugi::xml_node LanguageDataManager::GetLang() { return section(GetRoot(), "Languages"); }
pugi::xml_node LanguageDataManager::GetKeys() { return section(GetRoot(), "Keys"); }
std::vector<std::string> LanguageDataManager::KeysToArray() { return childNames(GetKeys()); }
std::vector<std::string> LanguageDataManager::GetLangCodes() { return childNames(GetLang()); }
pugi::xml_node LanguageDataManager::GetLanguage(std::string_view langCode) { return childNamed(GetLang(), langCode); }

std::optional<std::string> LanguageDataManager::GetLangName(std::string_view langCode) {
  const pugi::xml_node lang = GetLanguage(langCode);
  // No such language gives nullopt, while a language without a name element gives an empty string.
  if (!lang) return std::nullopt;
  return elementText(childNamed(lang, "name"));
}

pugi::xml_node LanguageDataManager::GetTranslateList(pugi::xml_node lang) {
  if (!lang) return {};
  return section(lang, "translates");
}

pugi::xml_node LanguageDataManager::GetTranslateList(std::string_view langCode) {
  return GetTranslateList(GetLanguage(langCode));
}

std::string LanguageDataManager::DefaultLang() { return elementText(childNamed(GetRoot(), "DefaultLang")); }

void LanguageDataManager::setDefaultLang(std::string_view value) {
  pugi::xml_node node = section(GetRoot(), "DefaultLang");
  // Old children go first because elementText joins all text: "en" followed by "tr" would read
  // "entr". The value is not checked against the languages.
  node.remove_children();
  node.append_child(pugi::node_pcdata).set_value(std::string(value).c_str());
}

std::string LanguageDataManager::GetLangTranslateValue(std::string_view langCode, std::string_view key,
                                                       TextTransform textTransform) {
  // An unknown language gives an empty node here, and the search below then finds nothing, so both
  // misses end in the same return.
  const pugi::xml_node translates = GetTranslateList(langCode);
  const pugi::xml_node entry = childNamed(translates, key);
  if (!entry) return "";
  return CaseSensitive(elementText(entry), textTransform);
}

std::string LanguageDataManager::GetLangTranslateValue(std::string_view key, TextTransform textTransform) {
  return GetLangTranslateValue(DefaultLang(), key, textTransform);
}

std::optional<lw::Bitmap> LanguageDataManager::GetLanguageTexture(std::string_view langCode, lw::ResourceError* error) {
  return lw::Resources::image(std::string(LanguageIconPath) + std::string(langCode), error);
}

void LanguageDataManager::UpdateGUIAll() {
  // The store is a static that does not depend on a world, so this can be called when there is
  // none; it then does nothing.
  if (!lw::World::exists()) return;
  for (LanguageTextUIHelper* helper : lw::World::current().findComponents<LanguageTextUIHelper>(true))
    helper->UpdateLanguage();
}

}  // namespace laneway
