/*
 * Keeps the completion of levels and their modes in the preferences store, each record under its
 * own id, and names statuses and modes as text. A level's own record is separate from those of its
 * four modes, which CheckStatus combines.
 */
#include "game/gameplay/level.h"

#include "engine/core/prefs.h"
#include "game/garage/saved_records.h"

namespace laneway {

namespace {
// These words are what the store holds, so changing one would make existing entries read
// differently.
constexpr const char* kCompleted = "Completed";
constexpr const char* kInComplete = "InComplete";
}  // namespace

const char* statusName(LevelStatus status) {
  return status == LevelStatus::Completed ? kCompleted : kInComplete;
}

const char* levelTypeName(LevelType type) {
  switch (type) {
    case LevelType::Null: return "Null";
    case LevelType::FreeOneWay: return "FreeOneWay";
    case LevelType::FreeTwoWay: return "FreeTwoWay";
    case LevelType::FreeRide: return "FreeRide";
    case LevelType::Checkpoint: return "Checkpoint";
    case LevelType::Drift: return "Drift";
    case LevelType::Park: return "Park";
    case LevelType::Highway: return "Highway";
  }
  // Reached by a number outside the enumeration, such as 9 cast to LevelType.
  return "Null";
}

// Gives a new record a key of its own; reading an authored level replaces it with the authored id.
CompletionRecord::CompletionRecord() : id(generatedRecordId()) {}

LevelStatus CompletionRecord::status() const {
  // An absent entry reads as the scrambled "InComplete"; anything but "Completed" after
  // unscrambling (also a damaged entry) is incomplete.
  if (!lw::Prefs::current().hasKey(id)) return LevelStatus::InComplete;
  return saved::holdsName(id, kCompleted, {kInComplete}) ? LevelStatus::Completed : LevelStatus::InComplete;
}

bool CompletionRecord::completed() const {
  return saved::together([&] {
    saved::writeName(id, kCompleted);
    if (saved::betweenWritesForTesting) saved::betweenWritesForTesting();
    saved::addMoney(reward);
  });
}

bool Level::CheckStatus() const {
  return checkpoint.status() == LevelStatus::Completed && highway.status() == LevelStatus::Completed &&
         park.status() == LevelStatus::Completed && drift.status() == LevelStatus::Completed;
}

}  // namespace laneway
