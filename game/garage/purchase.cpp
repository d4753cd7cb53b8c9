#include "game/garage/purchase.h"

#include "engine/core/prefs.h"
#include "game/garage/saved_records.h"

namespace laneway {

namespace {
constexpr const char* kPurchased = "Purchased";
// Where a purchase record that made no sense is kept when the item is bought over it.
constexpr const char* kUnreadableSuffix = "#unreadable";
}  // namespace

const char* purchaseResultName(PurchaseResult result) {
  switch (result) {
    case PurchaseResult::PurchaseSuccessful: return "PurchaseSuccessful";
    case PurchaseResult::DeficientMoney: return "DeficientMoney";
    case PurchaseResult::AlreadyPurchased: return "AlreadyPurchased";
    case PurchaseResult::ProductNotFound: return "ProductNotFound";
    case PurchaseResult::SaveFailed: return "SaveFailed";
  }
  return "ProductNotFound";
}

bool isOwned(const std::string& key, int price) {
  if (price == 0) return true;
  return saved::holdsName(key, kPurchased, {});
}

PurchaseResult buyItem(const std::string& key, int price) {
  if (isOwned(key, price)) return PurchaseResult::AlreadyPurchased;
  if (saved::money() < price) return PurchaseResult::DeficientMoney;
  auto& store = lw::Prefs::current();
  // The record is written before the money is taken, and both land together or neither does.
  // A record that was there and made no sense is kept beside it, never thrown away.
  const bool committed = saved::together([&] {
    if (store.hasKey(key) && !store.hasKey(key + kUnreadableSuffix))
      store.setString(key + kUnreadableSuffix, store.getString(key));
    saved::writeName(key, kPurchased);
    if (saved::betweenWritesForTesting) saved::betweenWritesForTesting();
    saved::addMoney(-static_cast<int64_t>(price));
  });
  return committed ? PurchaseResult::PurchaseSuccessful : PurchaseResult::SaveFailed;
}

bool wearsPart(const std::string& carId, const char* kindWord, const std::string& partId) {
  return lw::Prefs::current().getString(carId + kindWord) == partId;
}

}  // namespace laneway
