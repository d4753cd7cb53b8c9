// Draws every panel of the game offscreen into PNGs, in English and in Turkish, for looking
// at: the loader, the menu, the garage and its modification panel, the level panel, settings,
// the dialog, the level-completed panel, the house advertisement's cards,
// the run's HUD (a drift run's and a highway run's) and its pause, failed and rebirth panels.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/app/desktop_platform.h"
#include "engine/app/engine.h"
#include "engine/cli/command_line.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/platform/advertising.h"
#include "engine/platform/share_sheet.h"
#include "engine/ui/controls.h"
#include "game/gameplay/level_manager.h"
#include "game/garage/air_suspension.h"
#include "game/garage/car_properties.h"
#include "game/garage/showroom/garage_manager.h"
#include "game/garage/showroom/modification_panel.h"
#include "game/hud/gameplay_ui_controller.h"
#include "game/localisation/language_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/dialog_panel.h"
#include "game/screens/loading_manager.h"
#include "game/screens/menu_ui.h"
#include "game/screens/run_panels.h"
#include "game/screens/screen_kit.h"

namespace {

using namespace laneway;

struct Gallery {
  lw::Engine& engine;
  lw::DesktopPlatform& desktop;
  std::string folder, language;
  int failures = 0;

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame();
  }
  bool reach(const std::string& scene) {
    for (int i = 0; i < 3000; ++i) {
      if (engine.world().activeScene().name() == scene && !LoadingManager::instance->loading()) return true;
      engine.frame();
    }
    lw::Log::write("Gallery: ", scene, " was not reached");
    return false;
  }
  void shot(const std::string& name) {
    frames(2);
    std::string path = folder + "/" + name + "_" + language + ".png";
    if (!desktop.renderer().writePng(path)) ++failures;
  }
};

void menuPanels(Gallery& g) {
  MenuUI& menu = *MenuUI::instance;
  g.shot("menu");
  menu.levelPanel->setActive(true);
  g.shot("level_panel");
  menu.levelPanel->setActive(false);
  menu.settingsPanel->setActive(true);
  g.shot("settings");
  menu.settingsPanel->setActive(false);
  askToQuit();
  g.shot("dialog");
  DialogPanel::instance->back();
  menu.startSequence(menu.levelCompleted.Init(localisedFormat("LEVEL_WITH_VALUE", {1}), 1500, nullptr, {}, false));
  g.frames(120);
  g.shot("level_completed");
}

lw::SceneObject* findDeep(lw::SceneObject& under, const std::string& name) {
  for (const auto& child : under.children()) {
    if (child->name == name) return child.get();
    if (lw::SceneObject* hit = findDeep(*child, name)) return hit;
  }
  return nullptr;
}

/// The suspension list with the first car's air suspension previewed and its rear let down
/// for a second with the air buttons.
void airSuspensionView(Gallery& g, ModificationButtonEvents& panel) {
  panel.SuspensionClickEvent();
  g.frames(5);
  const CarProperties* car = GarageManager::instance->activeCarProperties();
  std::size_t air = 0;
  while (car && air < car->suspensionList.size() && !car->suspensionList[air].air) ++air;
  lw::SceneObject* list = lw::World::current().find("PartList", true);
  lw::SceneObject* item = list ? findDeep(*list, "Item" + std::to_string(air + 1)) : nullptr;
  if (lw::Button* button = item ? item->getComponent<lw::Button>() : nullptr) button->click();
  if (AirSuspensionManager* control = panel.airSuspension.get()) {
    control->RearDecrease(true);
    g.frames(60);
    control->RearDecrease(false);
  }
  g.frames(60);  // the car settles on its new height
  g.shot("modification_suspension");
  panel.listBack();
}

/// The garage: the showroom with the second car, the modification panel and an engine list.
void garagePanels(Gallery& g) {
  GarageManager& garage = *GarageManager::instance;
  garage.OpenGarage();
  garage.NextCar();
  g.frames(90);  // the car settles on the turntable
  g.shot("showroom");
  garage.PreviousCar();
  garage.ModificationCar();
  g.frames(30);
  g.shot("modification");
  if (auto* panel = garage.sceneObject().getComponent<ModificationButtonEvents>()) {
    panel->EngineClickEvent();
    g.frames(30);
    g.shot("modification_engine");
    panel->listBack();
    panel->PaintClickEvent();
    g.frames(30);
    g.shot("modification_paint");
    panel->listBack();
    airSuspensionView(g, *panel);
  }
  garage.back().press();
  // The picture the share button hands on: the car alone, without the menus.
  garage.SeeCar();
  g.frames(60);  // the view slides the car to its middle
  g.shot("see_car");
  lw::ScriptedShareSheet sheet;
  lw::ShareService::install(&sheet);
  garage.Share();
  g.frames(3);
  lw::ShareService::uninstall(&sheet);
  std::error_code ec;
  if (sheet.shared.empty() ||
      !std::filesystem::copy_file(sheet.shared.front(), g.folder + "/shared_" + g.language + ".png",
                                  std::filesystem::copy_options::overwrite_existing, ec))
    ++g.failures;
  garage.back().press();
  garage.back().press();
}

void advertCards(Gallery& g) {
  constexpr int kNextCardFrames = 110;  // past the card's time in the rewarded video
  bool answered = false;
  lw::AdvertisingService::current().showRewardedVideo([&answered](bool) { answered = true; });
  g.shot("advert_tip");
  g.frames(kNextCardFrames);
  g.shot("advert_car");
  for (int i = 0; i < 600 && !answered; ++i) g.frames(1);
}

/// The timed highway run's HUD (time and health bars, no score bar, the two counters), then
/// back to the menu.
void highwayHud(Gallery& g) {
  LevelManager::instance->StartLevelMode(LevelType::Highway);
  if (!g.reach(kRunScene)) return;
  g.frames(30);
  g.shot("run_hud_highway");
  GamePlayUIController::controller->HomeEvent();
  g.reach(kMenuScene);
}

void runPanels(Gallery& g) {
  LevelManager::instance->StartLevelMode(LevelType::Drift);
  g.frames(20);
  g.shot("loader");
  if (!g.reach(kRunScene)) return;
  g.frames(30);
  g.shot("run_hud");
  GamePlayUIController::controller->PauseEvent();
  g.shot("pause");
  GamePlayUIController::controller->ResumeEvent();
  RunPanels& panels = *RunPanels::instance;
  constexpr int kCountUpFrames = 90;
  panels.startSequence(panels.levelCompleted.Init(localised("CHECKPOINT"), 450, panels.levelCompleted.checkpointIco, {},
                                                  false));
  g.frames(kCountUpFrames);
  g.shot("run_completed");
  panels.levelCompleted.panel->setActive(false);
  lw::Time::setTimeScale(1);
  lw::AbsentAdvertising noAdvert;  // the interstitial the failed panel asks for would cover it
  lw::AdvertisingService::install(&noAdvert);
  panels.levelFailed.Init(localised("TIME_OVER", TextTransform::UpperCase), localised("DRIFT"),
                          panels.levelCompleted.driftIco);
  g.shot("level_failed");
  lw::AdvertisingService::uninstall(&noAdvert);
  panels.levelFailed.panel->setActive(false);
  lw::Time::setTimeScale(1);
  if (RebirthPanel::instance) RebirthPanel::instance->Show(localised("REPAIR_CAR"), [](bool) {});
  g.frames(60);
  g.shot("rebirth");
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = "gallery", assets;
  lw::CommandLine cli{"Draws every panel of Laneway into PNGs (English and Turkish)"};
  cli.option("--out", folder, "Folder of the pictures");
  cli.option("--assets", assets, "Folder of the game's assets");
  cli.allowExtras();  // scripts/screens passes the view gallery's options too
  if (std::optional<int> exitCode = cli.parse(argc, argv)) return *exitCode;
  if (!assets.empty()) lw::Resources::setRoot(assets);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::filesystem::create_directories(folder);

  int failures = 0;
  for (const char* language : {"en", "tr"}) {
    auto platform = std::make_unique<lw::DesktopPlatform>();
    if (!platform->ok()) return EXIT_FAILURE;
    lw::DesktopPlatform& desktop = *platform;
    lw::EngineSettings settings;  // an in-memory store: a fresh game each language
    lw::Engine engine(settings, std::move(platform));
    engine.addSystem(std::make_unique<lw::RenderSystem>(&desktop.renderer()));
    StartOptions start;
    start.platform = lw::PlatformSettings{};  // the house advertisements, as with a window
    registerScenes(engine.world(), start);
    engine.world().loadSceneNow(kStartScene);
    LanguageManager::instance()->setDefaultLanguage(language);
    Gallery g{engine, desktop, folder, language};
    if (!g.reach(kMenuScene)) return EXIT_FAILURE;
    garagePanels(g);
    menuPanels(g);
    advertCards(g);
    highwayHud(g);
    runPanels(g);
    failures += g.failures;
  }
  return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
