#pragma once
// The gameplay scene "Scene": the world the running mode drives in (the city with its parking
// lot, or the endless highway section for the three highway runs: only the one the mode needs
// is built), the active car (the only player car built), the traffic pool, the checkpoint and
// finish markers, the top bars and the minimap marker, the HUD bar with its pause panel, the
// result and rebirth panels, and last the game manager, whose waking starts the run.
#include "engine/core/world.h"

namespace laneway {

/// Adds the run's build steps; the scene's build time is logged when the last step ends.
void defineRunScene(lw::SceneBuilder& builder);

}  // namespace laneway
