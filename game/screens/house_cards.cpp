/*
 * Merges the tips and the priced cars into one list of cards. houseCardMaker wraps this in a
 * function that keeps the car list between calls but builds the cards, and so their texts, anew.
 */
#include "game/screens/house_cards.h"

#include <algorithm>
#include <memory>

#include "engine/core/format.h"
#include "game/garage/catalogue_data.h"
#include "game/screens/screen_kit.h"

namespace laneway {
namespace {
const lw::Color kTipColour{0.16f, 0.42f, 0.78f, 1};
const lw::Color kCarColour{0.85f, 0.42f, 0.1f, 1};
}  // namespace

const std::vector<std::string>& houseTipKeys() {
  static const std::vector<std::string> keys{"AD_TIP_DRIFT", "AD_TIP_OVERTAKE", "AD_TIP_UPGRADE", "AD_TIP_PARK"};
  return keys;
}

std::vector<lw::HouseCard> houseCards(const std::vector<CarForSale>& cars) {
  std::vector<lw::HouseCard> tips, offers, cards;
  const std::string tipTitle = localised("AD_TIP", TextTransform::UpperCase);
  for (const std::string& key : houseTipKeys()) tips.push_back({tipTitle, localised(key), kTipColour});
  for (const CarForSale& car : cars)
    if (car.price > 0)
      offers.push_back({car.name, localisedFormat("AD_CAR_WITH_VALUE", {lw::formatNumber(car.price, "#,##0")}),
                        kCarColour});
  // A tip, then a car: a short video shows both kinds.
  for (std::size_t i = 0; i < std::max(tips.size(), offers.size()); ++i) {
    // When one list runs out the other goes on alone: four tips and two cars give tip, car, tip,
    // car, tip, tip.
    if (i < tips.size()) cards.push_back(tips[i]);
    if (i < offers.size()) cards.push_back(offers[i]);
  }
  return cards;
}

std::function<std::vector<lw::HouseCard>()> houseCardMaker() {
  // Held by shared pointers because a std::function may be copied: all copies then use one list
  // and one flag, and the catalogue is read once.
  auto cars = std::make_shared<std::vector<CarForSale>>();
  auto read = std::make_shared<bool>(false);
  return [cars, read] {
    if (!*read) {
      *read = true;
      for (const CarData& car : loadCatalogue().cars) cars->push_back({car.name, car.price});
    }
    return houseCards(*cars);
  };
}

}  // namespace laneway
