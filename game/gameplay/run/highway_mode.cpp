// The highway sequence (the highway engineer's). Until it lands, a highway run has no course:
// the sequence only says so.
#include "engine/core/log.h"
#include "game/gameplay/run/game_manager.h"

namespace laneway {

lw::Sequence GameManager::HighwayMode() {
  lw::Log::line("Highway mode: not built yet");
  co_return;
}

}  // namespace laneway
