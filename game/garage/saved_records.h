#pragma once
// The saved records every catalogue and level record shares: ids, scrambled enumeration
// names stored under a record's id, and paying or charging money. Completing a record and
// buying an item each write a record and change the money; both writes land in one store
// transaction, so a crash between them can never leave one without the other, and a write
// the store could not commit is answered as a failure (never as success).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace laneway {

/// An id for a record that was constructed without one: unique within the process, never
/// empty. Authored data gives every saved record a fixed id (the readers refuse records
/// without one); a generated id does not survive a restart.
std::string generatedRecordId();

namespace saved {

/// The unscrambled text stored under `key`; an absent entry reads as the scrambled
/// `absentName` would.
std::string unscrambled(const std::string& key, std::string_view absentName);
/// Whether the store entry under `key` unscrambles to exactly `name`; an absent or damaged
/// entry does not. An entry that is neither absent nor one of `knownNames` is named in one
/// log line (key and stored text), once per key and run, and left as it is.
bool holdsName(const std::string& key, std::string_view name, std::initializer_list<std::string_view> knownNames);
/// Whether a stored value that makes no sense should be named in the log now: true the
/// first time a run meets this key with this stored text, so a value read every frame is
/// named once, not every frame.
bool firstReport(const std::string& key, const std::string& stored);
/// Writes the scrambled `name` under `key`; answers whether the store took it.
bool writeName(const std::string& key, std::string_view name);
/// The game's scrambled-text format (the scrambler of the saved game).
std::string scramble(const std::string& plain);
std::string unscramble(const std::string& scrambled);
/// The scrambled float text (general format, '.' decimal separator) under `key`; an absent
/// entry, or one that is no finite number (a log line names the key), reads as `fallback`.
float readScrambledFloat(const std::string& key, float fallback);
bool writeScrambledFloat(const std::string& key, float value);
/// The active car's id (plain text).
bool setActiveCarId(const std::string& carId);
/// Sets the money (through the saved game's money setter, which refreshes the display).
bool setMoney(int value);
/// Current money, clamped into what a 32-bit signed integer holds.
int money();
/// Adds `delta` to the money, saturating at the 32-bit limits instead of wrapping.
bool addMoney(int64_t delta);
/// Runs `writes` as one store transaction: all its writes land, or none does. Answers
/// whether they committed; on a failure the money display is told to read the store again,
/// so it shows what is really saved.
[[nodiscard("a save can fail")]] bool together(const std::function<void()>& writes);

/// A test seam: when set, it runs inside a purchase or completion between its record write
/// and its money write. Throwing from it aborts the transaction; tests also use it to end
/// the process there and check what a crash leaves behind.
extern std::function<void()> betweenWritesForTesting;

}  // namespace saved
}  // namespace laneway
