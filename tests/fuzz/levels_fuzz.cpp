// Any text as the levels document: the reader never fails, and levels it accepts are ones the
// game can play and remember: at least one, every record with its own non-empty id.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "engine/core/log.h"
#include "game/gameplay/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (lw::Log::setQuiet(true), true);
  (void)quiet;
  const laneway::LevelData levels = laneway::readLevels(std::string_view(reinterpret_cast<const char*>(data), size), "levels.json");
  if (!levels.ok()) {
    if (!levels.levels.empty()) std::abort();  // a broken file gives no levels
    return 0;
  }
  if (levels.levels.empty()) std::abort();
  std::set<std::string> ids;
  for (const auto& l : levels.levels) {
    for (const laneway::CompletionRecord* r :
         {static_cast<const laneway::CompletionRecord*>(l.get()), static_cast<const laneway::CompletionRecord*>(&l->checkpoint),
          static_cast<const laneway::CompletionRecord*>(&l->drift), static_cast<const laneway::CompletionRecord*>(&l->park),
          static_cast<const laneway::CompletionRecord*>(&l->highway)})
      if (r->id.empty() || !ids.insert(r->id).second || r->reward < 0) std::abort();
    if (l->checkpoint.pointList.size() < 2) std::abort();
  }
  return 0;
}
