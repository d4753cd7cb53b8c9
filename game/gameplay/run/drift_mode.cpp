// The drift sequence and its scoring (the damage engineer's). Until it lands, a drift run has
// no course: the sequence only says so.
#include "engine/core/log.h"
#include "game/gameplay/run/game_manager.h"

namespace laneway {

lw::Sequence GameManager::DriftMode() {
  lw::Log::line("Drift mode: not built yet");
  co_return;
}

void GameManager::Drift(bool /*collision*/) {}

}  // namespace laneway
