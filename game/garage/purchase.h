#pragma once
// The buying protocol shared by cars and part records: whether an item is owned, and buying
// it with in-game money. An item's ownership is the scrambled "Purchased" under its key.
#include <string>

namespace laneway {

enum class PurchaseStatus : int { UnPurchased = 0, Purchased = 1 };
/// SaveFailed is the game's own: the store could not save the purchase (a full disk, a lock
/// held by another program), so nothing was bought and no money was taken.
enum class PurchaseResult : int {
  PurchaseSuccessful = 0,
  DeficientMoney = 1,
  AlreadyPurchased = 2,
  ProductNotFound = 3,
  SaveFailed = 4,
};

/// The language key of the message a dialog shows for SaveFailed.
inline constexpr const char* kSaveFailedKey = "COULD_NOT_SAVE";

const char* purchaseResultName(PurchaseResult result);

/// Owned when free (price 0) or when the entry under `key` unscrambles to "Purchased".
bool isOwned(const std::string& key, int price);
/// Buys the item under `key`: AlreadyPurchased if owned, DeficientMoney if the money is below
/// the price (equal is enough); otherwise stores the purchase and takes the price, both in
/// one store transaction, and answers PurchaseSuccessful, or SaveFailed when the store could
/// not commit them (then neither landed). A record under `key` that made no sense is kept
/// under `key` + "#unreadable" when the item is bought over it.
PurchaseResult buyItem(const std::string& key, int price);
/// Whether the car `carId` wears the part `partId` of kind `kindWord` ("paint", "rim", ...).
bool wearsPart(const std::string& carId, const char* kindWord, const std::string& partId);

}  // namespace laneway
