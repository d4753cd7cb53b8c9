#pragma once
// What the house advertisements show: the game's own tips and the garage's cars for sale,
// in the language the player has chosen at the moment each card shows.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/house_advertising.h"

namespace laneway {

struct CarForSale {
  std::string name;
  int price = 0;
};

/// The language keys of the tips, in the order the cards show them.
const std::vector<std::string>& houseTipKeys();

/// The tips and one card for each car that costs money, taking turns, texts in the active
/// language.
std::vector<lw::HouseCard> houseCards(const std::vector<CarForSale>& cars);

/// For HouseAdvertisingSettings::makeCards: reads the garage's cars at the first card it
/// makes (not at start-up) and localises the cards every time.
std::function<std::vector<lw::HouseCard>()> houseCardMaker();

}  // namespace laneway
