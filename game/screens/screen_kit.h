#pragma once
// The game's side of the panel builders: labels and buttons whose text comes from a language
// key (refreshed by the language manager after every scene load and language change), and the
// sort orders of the game's canvases.
#include <initializer_list>
#include <string>

#include "engine/core/format.h"
#include "engine/ui/widgets.h"
#include "game/localisation/text_transform.h"

namespace laneway {

/// Canvases draw and take pointers in this order, the loader over everything.
struct CanvasOrder {
  static constexpr int kScene = 0;     // a scene's own HUD or menu
  static constexpr int kPanels = 50;   // a scene's result and pause panels
  static constexpr int kDialog = 200;  // the one dialog, kept across loads
  static constexpr int kLoader = 300;  // the loading screen, kept across loads
};

/// A text label on the element bound to a language key (its text is written at once too).
lw::Text& keyText(lw::SceneObject& element, const std::string& key, TextTransform transform, lw::TextRole role,
                  lw::TextAlignment alignment = lw::TextAlignment::Center);
/// A child element filling its parent, with a label bound to a language key.
lw::Text& keyLabel(lw::SceneObject& parent, std::string name, const std::string& key, TextTransform transform,
                   lw::TextRole role, lw::TextAlignment alignment = lw::TextAlignment::Center);
/// A themed button whose caption is bound to a language key (upper case, as the game's buttons).
lw::Button& keyButton(lw::SceneObject& element, const std::string& key, lw::ButtonKind kind = lw::ButtonKind::Primary);
/// The key's text in the active language (through the language manager).
std::string localised(const std::string& key, TextTransform transform = TextTransform::Default);
/// The key's text with its placeholders filled ({0}, {1:0000}).
std::string localisedFormat(const std::string& key, std::initializer_list<lw::FormatArg> param,
                            TextTransform transform = TextTransform::Default);

}  // namespace laneway
