/*
 * Builds the garage scene in code: the stage with its light, floor, turntable and orbiting camera,
 * and the menu panels with the components that drive them. The stage stands alone; the panels hang
 * on the menu's canvas if the scene has one, else on a canvas of their own. `buildPanels` creates
 * the manager and the modification component first, and the panel functions then store their
 * elements in those components' references. The panels are built while the holder object is
 * switched off; turning it on at the end wakes its components with panels and cars in place.
 */
#include "game/garage/showroom/showroom_builder.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/ui/widgets.h"
#include "game/garage/car_properties.h"  // air_suspension.h reads a Ref<CarProperties> inline
#include "game/garage/air_suspension.h"
#include "game/garage/showroom/garage_manager.h"
#include "game/garage/showroom/modification_panel.h"
#include "game/garage/showroom/performance_bars.h"
#include "game/garage/showroom/showroom_view.h"
#include "game/screens/menu_ui.h"
#include "game/screens/screen_kit.h"

namespace laneway {

namespace {

using lw::SceneObject;
using lw::vec2;
using lw::vec3;

// Measures and colours of the stage. Height 0 is the level the cars stand on; the table's height
// counts downward from there, so the drawn floor lies at minus `tableHeight`.
struct StageLook {
  float floorSize = 80;                  // m a side
  int floorCells = 8;                    // the floor's grid, for the fog and the light per vertex
  float slabThickness = 0.4f;            // m, the floor's collider; its top is the ground
  float tableRadius = 3.3f;              // m, the turntable
  float tableRimWidth = 0.08f;           // m, the bright ring around it
  float tableHeight = 0.03f;             // m the table stands above the floor
  float seamGap = 0.002f;                // m, keeps the ring's and the top's faces apart
  int tableSegments = 64;                // sides of the round table
  lw::vec4 floor{0.16f, 0.17f, 0.2f, 1};
  lw::vec4 table{0.26f, 0.28f, 0.32f, 1};
  lw::vec4 rim{0.62f, 0.68f, 0.78f, 1};
  lw::vec4 backdrop{0.09f, 0.1f, 0.14f, 1};
  vec3 lightDirection{-0.35f, -1.0f, 0.45f};  // the way the key light travels: high, from the front left
  float lightIntensity = 0.85f;          // the key light, a little under the sun outdoors, so white paint keeps its shape
  vec3 ambient{0.46f, 0.49f, 0.56f};
  vec3 groundAmbient{0.28f, 0.27f, 0.26f};
  float fieldOfView = 40;  // deg: a longer lens flatters a car
  float fogStart = 14, fogEnd = 45;  // m: the floor melts into the backdrop behind the table
};

void buildStage(lw::Scene& s, const StageLook& look) {
  SceneObject& sun = s.createObject("Sun");
  // The look's direction is not of unit length, so it is normalised before it becomes a rotation;
  // it must not be zero.
  sun.transform().setRotation(lw::lookRotation(glm::normalize(look.lightDirection)));
  lw::Light& light = sun.addComponent<lw::Light>();
  light.intensity = look.lightIntensity;
  light.settings.ambientColour = look.ambient;
  light.settings.groundAmbient = look.groundAmbient;
  light.settings.sky.enabled = false;  // the studio's backdrop colour
  // The fog ends in the same colour the camera clears to below; with two different colours the
  // floor would stand out against the backdrop instead of fading into it.
  light.settings.fogColour = vec3(look.backdrop);
  light.settings.fogStart = look.fogStart;
  light.settings.fogEnd = look.fogEnd;

  SceneObject& floor = s.createObject("ShowroomFloor");
  floor.transform().setPosition({0, -look.tableHeight, 0});
  floor.addComponent<lw::MeshRenderer>(lw::Mesh::plane(vec2(look.floorSize), look.floorCells), lw::Material::make(look.floor));
  // An unseen collider: 0.4 thick with its centre at -0.2, it has its top at 0. That is 0.03 above
  // the drawn floor, level with the table, and it spans the whole floor.
  SceneObject& slab = s.createObject("FloorSlab");  // the cars stand on its top, the table's face
  slab.transform().setPosition({0, -look.slabThickness * 0.5f, 0});
  slab.addComponent<lw::BoxCollider>().setSize({look.floorSize, look.slabThickness, look.floorSize});

  SceneObject& table = s.createObject("Turntable");
  auto& turntable = table.addComponent<Turntable>();
  SceneObject& rim = table.createChild("Rim");
  // With cylinders centred on their origin, the ring's upper face is at -0.017 + 0.015 = -0.002
  // and the top's at -0.015 + 0.016 = 0.001. Equal heights would make the two faces flicker
  // against each other.
  rim.transform().setLocalPosition({0, -look.tableHeight * 0.5f - look.seamGap, 0});
  rim.addComponent<lw::MeshRenderer>(lw::Mesh::cylinder(look.tableRadius + look.tableRimWidth, look.tableHeight, look.tableSegments),
                                     lw::Material::make(look.rim));
  SceneObject& top = table.createChild("Top");
  top.transform().setLocalPosition({0, -look.tableHeight * 0.5f, 0});
  top.addComponent<lw::MeshRenderer>(lw::Mesh::cylinder(look.tableRadius, look.tableHeight + look.seamGap, look.tableSegments),
                                     lw::Material::make(look.table));
  turntable.disc = &top;

  SceneObject& camera = s.createObject("ShowroomCamera");
  auto& cam = camera.addComponent<lw::Camera>();
  cam.backgroundColor = look.backdrop;
  cam.fieldOfView = look.fieldOfView;
  auto& orbit = camera.addComponent<ShowroomCamera>();

  // Drags on the screen where no menu lies turn the camera around the car.
  SceneObject& area = lw::ui::canvas(s, "OrbitArea", CanvasOrder::kScene - 1);
  SceneObject& surface = lw::ui::fill(area, "Surface");
  // Invisible, but an image for the pointer to hit. Its canvas sits one order below the scene's,
  // so menus above it get a press first.
  surface.addComponent<lw::Image>().color = {0, 0, 0, 0};
  lw::Ref<ShowroomCamera> view(&orbit);
  surface.addComponent<lw::PointerEvents>().drag = [view](const lw::PointerEvent& e) {
    if (view) view->drag(e.delta);
  };
}

// --- the garage's panels -----------------------------------------------------------------------

struct GarageLook {
  float sideWidth = 620;            // reference pixels: the menu's side column
  float topBar = 120;               // the menu's top bar
  float margin = 40;
  float panelWidth = 540;
  vec2 bigButton{540, 96};
  vec2 halfButton{258, 84};
  vec2 kindButton{258, 92};
  vec2 arrow{96, 140};
  vec2 featuresSize{600, 270};
  float featureRow = 52;
  float barHeight = 14;
  lw::Color card{0.06f, 0.08f, 0.12f, 0.82f};
  lw::Color barBack{1, 1, 1, 0.08f};
  lw::Color barBest{1, 1, 1, 0.28f};
  lw::Color barNow{1.0f, 0.74f, 0.16f, 1};
  float listHeight = 430;
  float listSpacing = 10;
  float itemHeight = 96;
  // The list panel has room for its title, the viewport, one part button and the air controls: 70
  // + 430 + 96 + 140 and three gaps of 16 make 784 of 800. Both part buttons at once would not
  // fit, but a preview offers one at most.
  float detailsHeight = 520, kindsHeight = 560, listPanelHeight = 800;  // the left panels
  float titleHeight = 70, nameHeight = 80, stateHeight = 56;
  float gridSpacing = 20, rowSpacing = 16, cardRowSpacing = 8, cardPadding = 28;
  float labelGap = 6;               // between a bar's texts and its track
  vec2 holdButton{132, 64};         // an air-suspension button
  float holdSpacing = 12;
};

struct GarageParts {
  GarageManager* manager;
  ModificationButtonEvents* modification;
};

lw::Button& button(SceneObject& parent, const char* name, const char* key, vec2 size,
                   lw::ButtonKind kind = lw::ButtonKind::Primary) {
  return keyButton(lw::ui::item(parent, name, size), key, kind);
}

// The car's details, the kind buttons and the part list all take this same corner, 40 from the
// left and 120 + 40 = 160 from the top, so only one of them may show at a time.
SceneObject& leftPanel(SceneObject& garage, const char* name, const GarageLook& look, float height) {
  return lw::ui::placed(garage, name, {0, 1}, {look.panelWidth, height}, {look.margin, -look.topBar - look.margin});
}

void buildCarChange(SceneObject& garage, GarageManager& m, const GarageLook& look) {
  SceneObject& change = lw::ui::fill(garage, "CarChange");
  m.carChangePanel = &change;
  SceneObject& details = leftPanel(change, "Details", look, look.detailsHeight);
  lw::ui::column(details, lw::theme().spacing * 0.75f);
  m.carName = &lw::ui::text(lw::ui::item(details, "CarName", {look.panelWidth, look.nameHeight}), "", lw::TextRole::Title,
                            lw::TextAlignment::Left);
  m.carState = &lw::ui::text(lw::ui::item(details, "CarState", {look.panelWidth, look.stateHeight}), "", lw::TextRole::Heading,
                             lw::TextAlignment::Left);
  m.carState->color = lw::theme().accent;
  m.buyCarButton = &button(details, "BuyCar", "BUY", look.bigButton, lw::ButtonKind::Positive);
  m.useCarButton = &button(details, "UseCar", "USE", look.bigButton, lw::ButtonKind::Positive);
  SceneObject& more = lw::ui::item(details, "More", {look.panelWidth, look.halfButton.y});
  // The space left over becomes the gap: 540 - 2 * 258 = 24, so the two buttons end flush with the
  // panel.
  lw::ui::row(more, look.panelWidth - 2 * look.halfButton.x);
  // The handlers hold a Ref and test it, so a press after the manager is gone does nothing.
  lw::Ref<GarageManager> g(&m);
  button(more, "Modify", "MODIFY", look.halfButton).onClick.add([g] {
    if (g) g->ModificationCar();
  });
  button(more, "SeeCar", "VIEW", look.halfButton, lw::ButtonKind::Secondary).onClick.add([g] {
    if (g) g->SeeCar();
  });
  // The arrows either side of the car.
  const float carAreaMiddle = (look.topBar * -0.5f);
  // The middle of the area under the top bar lies half the bar, 60, below the canvas centre. This
  // arrow starts at 620 + 40 = 660, clear of the side column; the next one keeps 40 from the right
  // edge.
  lw::Button& previous =
      lw::ui::button(lw::ui::placed(change, "PreviousCar", {0, 0.5f}, look.arrow, {look.sideWidth + look.margin, carAreaMiddle}),
                     "\u2039", lw::ButtonKind::Secondary);
  previous.onClick.add([g] {
    if (g) g->PreviousCar();
  });
  lw::Button& next = lw::ui::button(lw::ui::placed(change, "NextCar", {1, 0.5f}, look.arrow, {-look.margin, carAreaMiddle}),
                                    "\u203a", lw::ButtonKind::Secondary);
  next.onClick.add([g] {
    if (g) g->NextCar();
  });
  for (lw::Button* arrow : {&previous, &next})
    if (lw::Text* t = lw::ui::buttonLabel(*arrow)) t->fontSize = lw::theme().titleSize * 1.4f;
}

// Builds one bar's row and returns its component with its references set. The texts end 14 + 6 =
// 20 above the row's lower edge, which leaves them 32 of its 52 and the track the bottom 14.
FeatureBar& featureBar(SceneObject& parent, const char* name, const char* key, const GarageLook& look) {
  SceneObject& row = lw::ui::item(parent, name, {look.featuresSize.x - 2 * look.margin, look.featureRow});
  auto& bar = row.addComponent<FeatureBar>();
  bar.title = &keyText(lw::ui::fill(row, "Title", {0, 0, 0, look.barHeight + look.labelGap}), key, TextTransform::UpperCase,
                       lw::TextRole::Small, lw::TextAlignment::Left);
  bar.value = &lw::ui::text(lw::ui::fill(row, "Value", {0, 0, 0, look.barHeight + look.labelGap}), "", lw::TextRole::Small,
                            lw::TextAlignment::Right);
  SceneObject& track = lw::ui::placed(row, "Track", {0.5f, 0}, {look.featuresSize.x - 2 * look.margin, look.barHeight});
  lw::ui::box(track, look.barBack);
  auto fill = [&](const char* fillName, lw::Color colour) -> lw::Image& {
    lw::Image& image = lw::ui::fill(track, fillName).addComponent<lw::Image>();  // a plain rect: a square cut
    image.color = colour;
    image.raycastTarget = false;
    image.type = lw::ImageType::Filled;
    // Starts empty, in step with the shown values of a new FeatureBar, which begin at 0.
    image.setFillAmount(0);
    return image;
  };
  // Created before "Now" so that the current figure is drawn over the best reachable one.
  bar.increase = &fill("Best", look.barBest);
  bar.active = &fill("Now", look.barNow);
  return bar;
}

void buildFeatures(SceneObject& garage, GarageManager& m, const GarageLook& look) {
  SceneObject& card = lw::ui::placed(garage, "CarFeatures", {1, 0}, look.featuresSize, {-look.margin, look.margin});
  lw::ui::box(card, look.card);
  lw::ui::column(card, look.cardRowSpacing, lw::Padding::symmetric(look.margin, look.cardPadding));
  m.carFeaturesPanel = &card;
  auto& features = card.addComponent<CarFeaturesManager>();
  // Rows stack in the order they are made. The component's `awake` sets each bar's full scale, so
  // all four references must be in place before it wakes.
  features.maxSpeedBar = &featureBar(card, "TopSpeed", "SPEED", look);
  features.accelerationBar = &featureBar(card, "Acceleration", "ACCELERATION_FIGURE", look);
  features.brakeForceBar = &featureBar(card, "Brakes", "BRAKE", look);
  features.handlingBar = &featureBar(card, "Handling", "HANDLING", look);
}

void buildKinds(SceneObject& garage, GarageManager& m, ModificationButtonEvents& panel, const GarageLook& look) {
  SceneObject& kinds = leftPanel(garage, "Modification", look, look.kindsHeight);
  m.modificationPanel = &kinds;
  lw::ui::column(kinds, lw::theme().spacing);
  keyText(lw::ui::item(kinds, "Title", {look.panelWidth, look.titleHeight}), "MODIFY", TextTransform::UpperCase, lw::TextRole::Title,
          lw::TextAlignment::Left);
  SceneObject& grid = lw::ui::item(kinds, "Kinds", {look.panelWidth, 4 * look.kindButton.y + 3 * look.gridSpacing});
  lw::ui::grid(grid, 2, look.kindButton, look.gridSpacing);
  lw::Ref<ModificationButtonEvents> p(&panel);
  using Open = void (ModificationButtonEvents::*)();
  // The kinds in the panel's order: looks on the left, performance on the right.
  const std::pair<const PartKindEntry*, Open> order[] = {
      {&partKind<Paint>(), &ModificationButtonEvents::PaintClickEvent},
      {&partKind<Engine>(), &ModificationButtonEvents::EngineClickEvent},
      {&partKind<Rim>(), &ModificationButtonEvents::RimClickEvent},
      {&partKind<Brake>(), &ModificationButtonEvents::BrakeClickEvent},
      {&partKind<Spoiler>(), &ModificationButtonEvents::SpoilerClickEvent},
      {&partKind<Handling>(), &ModificationButtonEvents::HandlingClickEvent},
      {&partKind<Roof>(), &ModificationButtonEvents::RoofClickEvent},
      {&partKind<Suspension>(), &ModificationButtonEvents::SuspensionClickEvent},
  };
  // Filled row by row, two to a row, the alternating entries end up in their columns: Paint and
  // Engine first, then Rim and Brake.
  for (const auto& [kind, open] : order) {
    lw::Button& b = keyButton(lw::ui::item(grid, kind->name, look.kindButton), kind->titleKey, lw::ButtonKind::Secondary);
    // `open` is a structured binding, which a lambda cannot capture by plain name before C++20;
    // the copy also outlives the local table.
    b.onClick.add([p, open = open] {
      if (p) (p.get()->*open)();
    });
  }
}

void buildAirControls(SceneObject& list, ModificationButtonEvents& panel, const GarageLook& look) {
  SceneObject& air = lw::ui::item(list, "AirSuspension", {look.panelWidth, 2 * look.holdButton.y + look.holdSpacing});
  lw::ui::column(air, look.holdSpacing);
  panel.AirSuspension = &air;
  auto& control = air.addComponent<AirSuspensionManager>();
  panel.airSuspension = &control;
  using Hold = void (AirSuspensionManager::*)(bool);
  // Indexed by axle, then by way, so its order has to match the name lists of the two loops below:
  // [1][0] is the rear axle going down.
  const Hold holds[2][2] = {{&AirSuspensionManager::FrontDecrease, &AirSuspensionManager::FrontIncrease},
                            {&AirSuspensionManager::RearDecrease, &AirSuspensionManager::RearIncrease}};
  lw::Ref<AirSuspensionManager> pump(&control);
  int axleIndex = 0;
  for (const char* axle : {"Front", "Rear"}) {
    SceneObject& row = lw::ui::item(air, axle, {look.panelWidth, look.holdButton.y});
    lw::ui::row(row, look.holdSpacing);
    // The label takes what the buttons and gaps leave: 540 - 2 * (132 + 12) = 252.
    keyText(lw::ui::item(row, "Label", {look.panelWidth - 2 * (look.holdButton.x + look.holdSpacing), look.holdButton.y}), std::string(axle) == "Front" ? "FRONT" : "REAR",
            TextTransform::UpperCase, lw::TextRole::Body, lw::TextAlignment::Left);
    int wayIndex = 0;
    for (const char* way : {"Down", "Up"}) {
      SceneObject& hold = lw::ui::item(row, std::string(axle) + way, look.holdButton);
      lw::ui::box(hold, lw::theme().secondary.normal, true);
      lw::ui::text(hold, wayIndex == 1 ? "\u25b2" : "\u25bc", lw::TextRole::Heading);
      // Held down: the axle moves; let go: it stops (and its height is saved once).
      auto& events = hold.addComponent<lw::PointerEvents>();
      // The index moves on only here, after the arrow glyph was chosen from it; a step earlier
      // would give the Down button the other arrow.
      const Hold handler = holds[axleIndex][wayIndex++];
      events.down = [pump, handler](const lw::PointerEvent&) {
        if (pump) (pump.get()->*handler)(true);
      };
      events.up = [pump, handler](const lw::PointerEvent&) {
        if (pump) (pump.get()->*handler)(false);
      };
    }
    ++axleIndex;
  }
  // Hidden until a previewed suspension has air; `showAir` switches it.
  air.setActive(false);
}

void buildPartList(SceneObject& garage, GarageManager& m, ModificationButtonEvents& panel, const GarageLook& look) {
  SceneObject& list = leftPanel(garage, "PartList", look, look.listPanelHeight);
  m.partList = &list;
  lw::ui::column(list, look.rowSpacing);
  panel.listTitle = &lw::ui::text(lw::ui::item(list, "ListTitle", {look.panelWidth, look.titleHeight}), "", lw::TextRole::Title,
                                  lw::TextAlignment::Left);
  SceneObject& viewport = lw::ui::item(list, "Viewport", {look.panelWidth, look.listHeight});
  viewport.addComponent<lw::Image>().color = {0, 0, 0, 0};  // takes the drags that scroll
  auto& scroll = viewport.addComponent<lw::ScrollView>();
  scroll.horizontal = false;
  // Anchored to the viewport's upper edge, so the first item starts at the top and a longer list
  // runs on downward.
  SceneObject& content = lw::ui::placed(viewport, "Content", {0, 1}, {look.panelWidth, look.listHeight});
  lw::ui::column(content, look.listSpacing, {}, true);
  scroll.content = content.getComponent<lw::RectTransform>();
  panel.modificationListContent = &content;
  // Replaces the default height of 104 with 96 before any list is built; `addItem` reads its sizes
  // from here.
  panel.look.itemSize = {look.panelWidth, look.itemHeight};
  // No action is added here: ModificationButtonEvents arms these two for the part being previewed.
  // Its `awake` wraps them, so they must be stored before the holder is switched on.
  panel.buyButton = &button(list, "BuyPart", "BUY", look.bigButton, lw::ButtonKind::Positive);
  panel.useButton = &button(list, "UsePart", "USE", look.bigButton, lw::ButtonKind::Positive);
  buildAirControls(list, panel, look);
}

void buildBottomRow(SceneObject& garage, GarageManager& m, const GarageLook& look) {
  SceneObject& bottom = lw::ui::placed(garage, "Bottom", {0, 0}, {look.panelWidth, look.halfButton.y}, {look.margin, look.margin});
  // Aligned to the left, so that Back keeps its place while the share button is hidden.
  lw::ui::row(bottom, look.panelWidth - 2 * look.halfButton.x).childAlignment = {0, 0.5f};
  m.backButton = &button(bottom, "Back", "BACK", look.halfButton, lw::ButtonKind::Secondary);
  m.shareButton = &button(bottom, "Share", "SHARE", look.halfButton);
  lw::Ref<GarageManager> g(&m);
  m.shareButton->onClick.add([g] {
    if (g) g->Share();
  });
  m.shareButton->sceneObject().setActive(false);
}

GarageParts buildPanels(SceneObject& holder, SceneObject& canvas, const GarageLook& look) {
  // Both components sit on the holder, while the panels hang under the canvas. The holder being
  // off therefore does not hide the panels, and the garage view is switched off separately at the
  // end.
  auto& manager = holder.addComponent<GarageManager>();
  auto& panel = holder.addComponent<ModificationButtonEvents>();
  SceneObject& garage = lw::ui::fill(canvas, "GarageView");
  manager.garage = &garage;
  buildCarChange(garage, manager, look);
  buildKinds(garage, manager, panel, look);
  buildPartList(garage, manager, panel, look);
  buildFeatures(garage, manager, look);
  buildBottomRow(garage, manager, look);
  // Escape or the pad's B is the back button; arrows, D-pad and the left stick move focus.
  auto& screen = garage.addComponent<lw::UiScreen>();
  lw::Ref<GarageManager> g(&manager);
  // Goes through the same handler as the on-screen button, so the key leaves whichever view is
  // open.
  screen.back = [g] {
    if (g) g->back().press();
  };
  manager.modificationPanel->setActive(false);
  manager.partList->setActive(false);
  garage.setActive(false);
  return {&manager, &panel};
}

}  // namespace

void buildShowroomStage(lw::Scene& scene) { buildStage(scene, StageLook{}); }

GarageManager& buildShowroomGarage(lw::Scene& scene, const std::vector<GarageCar>& cars) {
  MenuUI* menu = nullptr;  // the scene wakes once whole, so the menu is not MenuUI::instance yet
  for (auto& root : scene.roots())
    if (!menu) menu = root->getComponent<MenuUI>();
  SceneObject& holder = scene.createObject("GarageManager");
  // Has to happen before the components are added: `ModificationButtonEvents::awake` reads its
  // buttons, which do not exist yet at that point.
  holder.setActive(false);  // wakes once whole, its panels and cars in place
  // Without a menu the garage is still built, on its own canvas, but it gets no main menu and no
  // button here that opens it.
  SceneObject* canvas = menu ? &menu->sceneObject() : &lw::ui::canvas(scene, GarageManager::kCanvasName);
  GarageParts parts = buildPanels(holder, *canvas, GarageLook{});
  GarageManager& manager = *parts.manager;
  if (menu) {
    manager.mainMenu = menu->mainMenu;
    lw::Ref<GarageManager> g(&manager);
    if (menu->garageButton)
      menu->garageButton->onClick.add([g] {
        if (g) g->OpenGarage();
      });
  }
  for (const GarageCar& c : cars) {
    // Cars with an object start out of sight. One without is still listed, so that `carList` and
    // `carNames` keep the same places.
    if (lw::SceneObject* o = c.car.car.get()) o->transform().setPosition(GarageManager::kHiddenPlace);
    manager.carList.push_back(c.car);
    manager.carNames.push_back(c.name);
  }
  holder.setActive(true);
  return manager;
}

}  // namespace laneway
