/*
 * Builds the menu and runs it. buildMenu puts the objects together on a sleeping canvas and wakes
 * it last; awake then claims the single instance, hooks UpdateUI to money and language changes,
 * and starts the level-completed sequence when the active level is finished but not yet paid. The
 * main column's free-cash and quit clicks go through MenuUIEvents on the same canvas. The Quit
 * button, the back action and closing the window all end up in askToQuit.
 */
#include "game/screens/menu_ui.h"

#include <algorithm>

#include "engine/core/format.h"
#include "engine/core/single_instance.h"
#include "engine/core/time.h"
#include "engine/ui/widgets.h"
#include "game/garage/player_prefs_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/localisation/language_manager.h"
#include "game/screens/dialog_panel.h"
#include "game/screens/level_panel.h"
#include "game/screens/loading_manager.h"
#include "game/screens/screen_kit.h"
#include "game/screens/settings.h"

namespace laneway {

void MenuUI::awake() {
  // A menu whose claim is refused stops here: it adds no listeners and pays no reward, and
  // onDestroy relies on that.
  if (!lw::claimInstance(instance, *this)) return;
  setTransparancy(kBackgroundAlpha);
  listen();
  // buildMenu assigns the record to this field before it wakes the canvas, so the binding is made
  // on the copy that stays.
  levelCompleted.bindContinue();
  LevelManager* levels = LevelManager::instance.get();
  if (!levels) return;
  std::shared_ptr<Level> level = levels->activeLevel;
  // Paid once: a level whose own record is completed has been paid already (the last level
  // stays active once every level is done).
  if (!level->CheckStatus() || level->status() == LevelStatus::Completed) return;
  std::string title = localisedFormat("LEVEL_WITH_VALUE", {levels->findLevelNo(*level)});
  // The callback holds its own shared pointer, so the level shown is the one completed, even if
  // activeLevel changes during the count-up.
  startSequence(levelCompleted.Init(title, level->reward, nullptr, [level] { level->completed(); }, true));
}

// The handlers hold a Ref and test it before use. Each listener number is kept so that onDestroy
// can take the same handler off again.
void MenuUI::listen() {
  lw::Ref<MenuUI> self(this);
  auto refresh = [self] {
    if (self) self->UpdateUI();
  };
  if (PlayerPrefsListeners* prefs = PlayerPrefsListeners::instance.get()) moneyListener_ = prefs->moneyChanged.add(refresh);
  if (LanguageManager* m = LanguageManager::instance()) languageListener_ = m->languageChanged.add(refresh);
}

void MenuUI::start() { UpdateUI(); }

bool MenuUI::onApplicationCloseRequest() {
  askToQuit();
  return true;
}

void MenuUI::onDestroy() {
  // Only the menu that won the claim ran listen(), so only it has listeners to remove. The test
  // has to come before releaseInstance gives the claim up.
  if (instance.get() == this) {
    if (PlayerPrefsListeners* prefs = PlayerPrefsListeners::instance.get()) prefs->moneyChanged.remove(moneyListener_);
    if (LanguageManager* m = LanguageManager::instance()) m->languageChanged.remove(languageListener_);
  }
  lw::releaseInstance(instance, *this);
}

// Rewrites both lines in full, so it suits either event. The "#,##0" pattern groups thousands and
// keeps a zero visible: 12500 becomes 12,500 and 0 stays 0. Without a level manager the level line
// keeps its text.
void MenuUI::UpdateUI() {
  if (moneyText)
    moneyText->setText(localisedFormat("MONEY_WITH_VALUE", {lw::formatNumber(PlayerPrefsManager::money(), "#,##0")}));
  if (levelText && LevelManager::instance) {
    LevelManager& levels = *LevelManager::instance;
    levelText->setText(localisedFormat("LEVEL_WITH_VALUE", {levels.findLevelNo(*levels.activeLevel)}));
  }
}

void MenuUI::setTransparancy(float alpha) {
  if (canvasBackground) canvasBackground->color.a = std::clamp(alpha, 0.f, 1.f);
}

// --- MenuUIEvents ----------------------------------------------------------------------------

void MenuUIEvents::PlayGame() {
  if (LoadingManager::instance) LoadingManager::instance->LoadScene(LevelManager::kGameplayScene, true, true);
}

// With no dialog to ask through, it quits at once. Otherwise only the yes answer quits; the
// handler for no is empty.
void askToQuit() {
  if (!DialogPanel::instance) {
    lw::Time::quit();
    return;
  }
  DialogPanel::instance->Show(localised("WARNING", TextTransform::UpperCase) + "!", localised("GAME_CLOSING_QUESTION"),
                              localised("YES", TextTransform::UpperCase), localised("NO", TextTransform::UpperCase),
                              [] { lw::Time::quit(); }, [] {});
}

void MenuUIEvents::QuitApp() { askToQuit(); }

// Adds to the stored balance, so 500 becomes 2500. It does not write the label itself; listen()
// has hooked UpdateUI to moneyChanged for that.
void MenuUIEvents::FreeCash() { PlayerPrefsManager::setMoney(PlayerPrefsManager::money() + kFreeCashAmount); }

// --- the builder -----------------------------------------------------------------------------

namespace {

struct MenuLook {
  float topBarHeight = 120;       // reference pixels
  float sideWidth = 620;
  lw::vec2 menuButtonSize{480, 100};
  lw::vec2 smallButtonSize{480, 76};
  float moneyWidth = 520, levelWidth = 300;
  lw::Color sideColor{0.06f, 0.08f, 0.13f, 1};
  lw::Color barColor{0.05f, 0.06f, 0.1f, 0.92f};
};

// Opens the panel but never closes it. The Ref is copied when the handler is added, so the panel
// must exist by then; filling the menu's field later would leave the button doing nothing.
void toggleOnClick(lw::Button& b, lw::Ref<lw::SceneObject> panel) {
  b.onClick.add([panel] {
    if (panel) panel->setActive(true);
  });
}

void buildTopBar(lw::SceneObject& canvas, MenuUI& menu, const MenuLook& look) {
  lw::SceneObject& bar = lw::ui::placed(canvas, "TopBar", {0.5f, 1}, {0, look.topBarHeight});
  auto* rt = bar.getComponent<lw::RectTransform>();
  rt->setAnchors({0, 1}, {1, 1});
  rt->sizeDelta = {0, look.topBarHeight};
  bar.addComponent<lw::Image>().color = look.barColor;
  lw::ui::row(bar, lw::theme().spacing, lw::Padding::symmetric(lw::theme().panelPadding, 0)).stretchAcross = true;
  lw::SceneObject& name = lw::ui::item(bar, "GameName", {400, 0});
  lw::ui::sizeInLayout(name, {400, 0}, {1, 0});
  lw::ui::text(name, "LANEWAY", lw::TextRole::Title, lw::TextAlignment::Left);
  menu.levelText = &lw::ui::text(lw::ui::item(bar, "Level", {look.levelWidth, 0}), "", lw::TextRole::Heading,
                                 lw::TextAlignment::Right);
  lw::SceneObject& money = lw::ui::item(bar, "Money", {look.moneyWidth, 0});
  menu.moneyText = &lw::ui::text(money, "", lw::TextRole::Heading, lw::TextAlignment::Right);
  menu.moneyText->color = lw::theme().accent;
}

void buildMainColumn(lw::SceneObject& canvas, MenuUI& menu, MenuUIEvents& events, const MenuLook& look) {
  const lw::Theme& th = lw::theme();
  lw::SceneObject& side = lw::ui::placed(canvas, "Side", {0, 0}, {look.sideWidth, 0});
  auto* rt = side.getComponent<lw::RectTransform>();
  rt->setAnchors({0, 0}, {0, 1});
  // The anchors stretch the column over the canvas height, and the negative height is taken off
  // that to leave room for the top bar: on a canvas 1080 high it is 1080 - 120 = 960. The bottom
  // pivot puts the gap at the top.
  rt->sizeDelta = {look.sideWidth, -look.topBarHeight};
  rt->pivot = {0, 0};
  menu.canvasBackground = &side.addComponent<lw::Image>();
  menu.canvasBackground->color = look.sideColor;
  lw::SceneObject& column = lw::ui::fill(side, "MainMenu");
  // Without stretching, the buttons keep their own width of 480 inside the 620 column.
  lw::ui::column(column, th.spacing, lw::Padding::all(th.panelPadding * 1.5f)).stretchAcross = false;
  column.getComponent<lw::LayoutGroup>()->childAlignment = {0.5f, 0.5f};
  menu.mainMenu = &column;
  lw::Button& play = keyButton(lw::ui::item(column, "Play", look.menuButtonSize), "PLAY", lw::ButtonKind::Positive);
  toggleOnClick(play, menu.levelPanel);
  menu.garageButton = &keyButton(lw::ui::item(column, "Garage", look.menuButtonSize), "GARAGE");
  lw::Button& settings = keyButton(lw::ui::item(column, "Settings", look.menuButtonSize), "SETTINGS");
  toggleOnClick(settings, menu.settingsPanel);
  lw::Ref<MenuUIEvents> ev(&events);
  keyButton(lw::ui::item(column, "FreeCash", look.smallButtonSize), "FREE_CASH", lw::ButtonKind::Secondary)
      .onClick.add([ev] {
        if (ev) ev->FreeCash();
      });
  keyButton(lw::ui::item(column, "Quit", look.smallButtonSize), "QUIT", lw::ButtonKind::Negative).onClick.add([ev] {
    if (ev) ev->QuitApp();
  });
  auto& screen = column.addComponent<lw::UiScreen>();
  screen.back = [ev] {
    if (ev) ev->QuitApp();
  };
  screen.firstFocus = &play;
}

}  // namespace

MenuUI& buildMenu(lw::Scene& scene) {
  const MenuLook look;
  lw::SceneObject& canvas = lw::ui::canvas(scene, "Canvas", CanvasOrder::kScene);
  canvas.setActive(false);  // wakes once whole
  auto& menu = canvas.addComponent<MenuUI>();
  auto& events = canvas.addComponent<MenuUIEvents>();
  buildTopBar(canvas, menu, look);
  lw::SceneObject& panels = lw::ui::canvas(scene, "MenuPanels", CanvasOrder::kPanels);
  // As a child, the panels' canvas sleeps and wakes with the menu's.
  panels.setParent(&canvas);
  // The panels are made first so the main column's buttons can open them.
  menu.levelPanel = &buildLevelPanel(panels).sceneObject();
  menu.settingsPanel = &buildSettingsPanel(panels).sceneObject();
  buildMainColumn(canvas, menu, events, look);
  menu.levelCompleted = buildLevelCompletedPanel(panels, "LevelCompletedPanel");
  canvas.setActive(true);
  return menu;
}

}  // namespace laneway
