#pragma once
// The saved records every catalogue and level record shares: ids, scrambled enumeration
// names stored under a record's id, and paying or charging money. Completing a record and
// buying an item each write a record and change the money; both writes land in one store
// transaction, so a crash between them can never leave one without the other.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace laneway {

/// An id for a record that was constructed without one: unique within the process, never
/// empty. Authored data gives every saved record a fixed id; a generated one does not
/// survive a restart, so the data readers warn about records without an id.
std::string generatedRecordId();

namespace saved {

/// The unscrambled text stored under `key`; an absent entry reads as the scrambled
/// `absentName` would.
std::string unscrambled(const std::string& key, std::string_view absentName);
/// Whether the store entry under `key` unscrambles to exactly `name`; an absent or damaged
/// entry does not.
bool holdsName(const std::string& key, std::string_view name);
/// Writes the scrambled `name` under `key`.
void writeName(const std::string& key, std::string_view name);
/// The game's scrambled-text format (the scrambler of the saved game).
std::string scramble(const std::string& plain);
std::string unscramble(const std::string& scrambled);
/// The scrambled float text (general format, '.' decimal separator) under `key`; an absent
/// entry, or one that is no finite number (a log line names the key), reads as `fallback`.
float readScrambledFloat(const std::string& key, float fallback);
void writeScrambledFloat(const std::string& key, float value);
/// The active car's id (plain text).
void setActiveCarId(const std::string& carId);
/// Sets the money (through the saved game's money setter, which refreshes the display).
void setMoney(int value);
/// Current money, clamped into what a 32-bit signed integer holds.
int money();
/// Adds `delta` to the money, saturating at the 32-bit limits instead of wrapping.
void addMoney(int64_t delta);
/// Runs `writes` as one store transaction: all its writes land, or none does.
void together(const std::function<void()>& writes);

/// A test seam: when set, it runs inside a purchase or completion between its record write
/// and its money write. Throwing from it aborts the transaction; tests also use it to end
/// the process there and check what a crash leaves behind.
extern std::function<void()> betweenWritesForTesting;

}  // namespace saved
}  // namespace laneway
