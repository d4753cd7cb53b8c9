#include "game/garage/purchase.h"

#include "engine/core/prefs.h"
#include "game/garage/saved_records.h"

namespace laneway {

namespace {
constexpr const char* kPurchased = "Purchased";
}

const char* purchaseResultName(PurchaseResult result) {
  switch (result) {
    case PurchaseResult::PurchaseSuccessful: return "PurchaseSuccessful";
    case PurchaseResult::DeficientMoney: return "DeficientMoney";
    case PurchaseResult::AlreadyPurchased: return "AlreadyPurchased";
    case PurchaseResult::ProductNotFound: return "ProductNotFound";
  }
  return "ProductNotFound";
}

bool isOwned(const std::string& key, int price) {
  if (price == 0) return true;
  return saved::holdsName(key, kPurchased);
}

PurchaseResult buyItem(const std::string& key, int price) {
  if (isOwned(key, price)) return PurchaseResult::AlreadyPurchased;
  if (saved::money() < price) return PurchaseResult::DeficientMoney;
  // The record is written before the money is taken, and both land together.
  saved::together([&] {
    saved::writeName(key, kPurchased);
    if (saved::betweenWritesForTesting) saved::betweenWritesForTesting();
    saved::addMoney(-static_cast<int64_t>(price));
  });
  return PurchaseResult::PurchaseSuccessful;
}

bool wearsPart(const std::string& carId, const char* kindWord, const std::string& partId) {
  return lw::Prefs::current().getString(carId + kindWord) == partId;
}

}  // namespace laneway
