#include "game/localisation/language_manager.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/single_instance.h"
#include "engine/platform/device_language.h"
#include "game/localisation/language_data_manager.h"
#include "game/localisation/language_text_ui_helper.h"

namespace laneway {
namespace {

// Ordinal comparison ignoring case; language codes are ASCII element names.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

LanguageManager* LanguageManager::instance() {
  if (instance_) return instance_.get();
  if (!lw::World::exists()) return nullptr;
  // The new component wakes at once, becomes the instance and is kept across loads.
  auto& object = lw::World::current().createObject(kObjectName);
  auto& manager = object.addComponent<LanguageManager>();
  return instance_ ? instance_.get() : &manager;
}

void LanguageManager::awake() {
  const bool first = !instance_;
  if (lw::claimInstance(instance_, *this) && first) {
    lw::World::current().keepAcrossLoads(sceneObject());
    listenForSceneLoads();
  }
  if (!lw::Prefs::current().hasKey(kLanguageKey)) saveDeviceLanguage();
}

void LanguageManager::saveDeviceLanguage() {
  const std::optional<std::string> device = GetSystemLanguage();
  if (!device) return;
  for (const LanguageModel& language : GetLanguages()) {
    if (equalsIgnoringCase(language.code, *device)) {
      lw::Prefs::current().setString(kLanguageKey, language.code);  // the document's spelling
      return;
    }
  }
}

void LanguageManager::onDestroy() {
  // Only the single manager listens (a copy carries its number but never added it).
  if (instance_.get() == this && sceneListener_ && lw::World::exists())
    lw::World::current().removeSceneSwitchListener(sceneListener_);
  sceneListener_ = 0;
}

void LanguageManager::listenForSceneLoads() {
  // Heard after every scene load until the manager is destroyed.
  lw::World& world = lw::World::current();
  sceneListener_ = world.addSceneSwitchListener([this](lw::Scene&) { onSceneLoaded(); });
}

namespace {
constexpr std::string_view kDottedCapitalI = "\u0130", kDotlessSmallI = "\u0131";

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

bool isTurkish(const std::string& code) { return code.size() == 2 && (code[0] | 0x20) == 't' && (code[1] | 0x20) == 'r'; }
}  // namespace

std::string LanguageManager::GetKeyValue(const std::string& key, TextTransform textTransform) {
  const std::string language = DefaultLanguage();
  std::string text = LanguageDataManager::instance().GetLangTranslateValue(language, key, textTransform);
  // The transforms follow Turkish casing, where "i" upper-cases to a dotted capital; in the
  // other languages that reads as a misspelling ("SETTİNGS"), so their texts keep i and I.
  if (textTransform != TextTransform::Default && !isTurkish(language)) {
    replaceAll(text, kDottedCapitalI, "I");
    replaceAll(text, kDotlessSmallI, "i");
  }
  return text;
}

std::string LanguageManager::GetKeyValueWithFormat(const std::string& key, TextTransform textTransform,
                                                   std::span<const lw::FormatArg> param) {
  return lw::formatComposite(GetKeyValue(key, textTransform), param);
}

std::string LanguageManager::DefaultLanguage() {
  auto& data = LanguageDataManager::instance();
  const std::string fallback = data.DefaultLang();
  const std::string saved = lw::Prefs::current().getString(kLanguageKey, fallback);
  if (saved == fallback || data.GetLanguage(saved)) return saved;
  // A saved language the document no longer holds would blank every text: use the default,
  // and keep the saved choice in case the language comes back.
  if (saved != reportedUnknown_) {
    reportedUnknown_ = saved;
    lw::Log::write("Saved language \"", saved, "\" is not in the language document; showing \"", fallback, "\"");
  }
  return fallback;
}

void LanguageManager::setDefaultLanguage(const std::string& value) {
  if (!LanguageDataManager::instance().GetLanguage(value)) return;
  lw::Prefs::current().setString(kLanguageKey, value);
  UpdateGUIAll();
  languageChanged.invoke();
}

const std::vector<LanguageManager::LanguageModel>& LanguageManager::GetLanguages() {
  if (!_Languages) {
    auto& data = LanguageDataManager::instance();
    std::vector<LanguageModel> list;
    for (const std::string& code : data.GetLangCodes())
      list.push_back(LanguageModel{GetLangIcon(code), code, data.GetLangName(code).value_or("")});
    _Languages = std::move(list);
  }
  return *_Languages;
}

const LanguageManager::LanguageModel* LanguageManager::GetActiveLanguage() {
  const std::string active = DefaultLanguage();
  for (const LanguageModel& language : GetLanguages())
    if (language.code == active) return &language;
  return nullptr;
}

std::optional<std::string> LanguageManager::GetSystemLanguage() { return lw::DeviceLanguage::code(); }

void LanguageManager::UpdateGUIAll() {
  // Refreshing writes only labels, so the list cannot change during the walk; copy it anyway
  // in case a label's owner reacts by loading more.
  const auto current = texts;
  for (const auto& helper : current)
    if (helper) helper->UpdateLanguage();
}

void LanguageManager::onSceneLoaded() {
  texts.clear();
  for (LanguageTextUIHelper* helper : lw::World::current().findComponents<LanguageTextUIHelper>(true))
    texts.emplace_back(helper);
  UpdateGUIAll();
}

lw::SpriteRef LanguageManager::GetLangIcon(const std::string& langCode) {
  auto sprite = std::make_shared<lw::Sprite>();
  sprite->name = std::string(LanguageDataManager::LanguageIconPath) + langCode;
  lw::ResourceError error;
  if (auto image = LanguageDataManager::instance().GetLanguageTexture(langCode, &error))
    sprite->image = std::make_shared<const lw::Bitmap>(std::move(*image));
  else
    lw::Log::write("Language icon for \"", langCode, "\" is missing (", error.message, "); a plain placeholder is shown");
  return sprite;
}

}  // namespace laneway
