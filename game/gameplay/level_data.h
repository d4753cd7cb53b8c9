#pragma once
// The authored levels (assets/data/levels.json): the level list with the four mode records
// of each level, read by field name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/garage/data_reader.h"
#include "game/gameplay/level.h"

namespace laneway {

struct LevelData {
  std::vector<std::shared_ptr<Level>> levels;
  data::Problems problems;  // empty when the file was sound
  bool ok() const { return problems.ok(); }
};

/// Reads a levels document; `path` names it in every problem. On an error the levels read
/// so far are dropped (the file is unusable) and the problems say where and why.
LevelData readLevels(std::string_view text, const std::string& path);
/// Loads the resource "data/levels" and logs its problems; never throws.
LevelData loadLevels(const std::string& resourceName = "data/levels");

}  // namespace laneway
