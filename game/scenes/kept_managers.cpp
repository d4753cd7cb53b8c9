#include "game/scenes/kept_managers.h"

#include "engine/core/log.h"
#include "engine/platform/desktop_services.h"
#include "engine/ui/screen_stack.h"
#include "game/audio/sound_manager.h"
#include "game/garage/catalogue_data.h"
#include "game/garage/player_prefs_manager.h"
#include "game/gameplay/last_run.h"
#include "game/gameplay/level_data.h"
#include "game/gameplay/level_manager.h"
#include "game/localisation/language_manager.h"
#include "game/screens/dialog_panel.h"
#include "game/screens/house_cards.h"
#include "game/screens/loading_manager.h"
#include "game/screens/settings.h"
#include "game/scenes/data_problem_panel.h"
#include "game/scenes/flow_scenes.h"

namespace laneway {

namespace {
/// Holds the desktop's platform services for the whole run (they uninstall when it goes).
class PlatformServices : public lw::Behaviour<PlatformServices> {
 public:
  std::shared_ptr<lw::DesktopServices> services;
  void awake() override { lw::World::current().keepAcrossLoads(sceneObject()); }
};
}  // namespace

void buildKeptManagers(lw::Scene& scene, const StartOptions& options) {
  lw::ScreenStack::instance();
  buildDataProblemPanel(scene);  // first, so a data file read below that is broken is shown
  LanguageManager::instance();
  // Until the garage manager shows the cars, the catalogue's first car is the garage's first.
  auto& prefsListeners = scene.createObject("PlayerPrefsListeners").addComponent<PlayerPrefsListeners>();
  prefsListeners.firstGarageCarId = []() -> std::optional<std::string> {
    Catalogue catalogue = loadCatalogue();
    if (catalogue.cars.empty()) return std::nullopt;
    return catalogue.cars.front().carId;
  };
  if (options.platform) {
    auto& holder = scene.createObject("PlatformServices").addComponent<PlatformServices>();
    holder.services = std::make_shared<lw::DesktopServices>(*options.platform);
    // The cards show the game's tips and cars, localised each time one shows.
    holder.services->advertising()->settings.makeCards = houseCardMaker();
  }
  // Music is made for a window's run only: headless runs hear nothing.
  createSoundManager(scene.createObject("SoundManager"), options.platform.has_value());
  scene.createObject("SettingsManager").addComponent<SettingsManager>();

  lw::SceneObject& levelsObject = scene.createObject("LevelManager");
  levelsObject.setActive(false);  // wakes once the levels are in
  auto& levels = levelsObject.addComponent<LevelManager>();
  levels.levels = loadLevels().levels;
  if (levels.levels.empty()) lw::Log::line("Start: no level could be read; the level panel shows a blank level");
  levelsObject.setActive(true);
  scene.createObject("LastRun").addComponent<LastRun>().menuScene = kMenuScene;

  buildDialog(scene);
  LoadingManager& loader = buildLoader(scene, options.firstScene);
  loader.minLoadTime = options.minLoadTime;
  lw::Ref<LoadingManager> loaderRef(&loader);
  levels.sceneLoader = [loaderRef](const std::string& name, bool startAnimation, bool finishAnimation) {
    if (loaderRef) loaderRef->LoadScene(name, startAnimation, finishAnimation);
  };
}

}  // namespace laneway
