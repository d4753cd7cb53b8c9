// Images read from the assets: a damaged file is refused with a reason, never decoded blindly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/resources.h"

namespace {

std::string shippedIcon() {
  const auto bytes = lw::Resources::readFile(std::string(LANEWAY_SOURCE_DIR) + "/assets/LanguageIcons/en.png");
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or("");
}

/// Sets the length field of the first chunk of `type` (the four bytes before its name).
void setChunkLength(std::string& png, const std::string& type, uint32_t length) {
  const std::size_t at = png.find(type);
  ASSERT_NE(at, std::string::npos);
  for (int i = 0; i < 4; ++i) png[at - 4 + i] = static_cast<char>(length >> (24 - 8 * i) & 0xFF);
}

TEST(ImageDecode, AShippedIconDecodes) {
  lw::ResourceError error;
  const auto image = lw::Resources::decodeImage(shippedIcon(), "en.png", &error);
  ASSERT_TRUE(image.has_value()) << error.message;
  EXPECT_GT(image->width, 0);
  EXPECT_EQ(image->rgba.size(), std::size_t(image->width) * image->height * 4);
}

// Found by the PNG fuzzer: the decoder grew its buffer to a chunk's claimed length (2 GB)
// before finding the bytes missing.
TEST(ImageDecode, AChunkLongerThanTheFileIsRefusedBeforeDecoding) {
  for (const uint32_t length : {0x7FFFFF00u, 0xFFFFFFFFu, 100000u}) {
    std::string png = shippedIcon();
    setChunkLength(png, "IDAT", length);
    lw::ResourceError error;
    EXPECT_FALSE(lw::Resources::decodeImage(png, "en.png", &error).has_value());
    EXPECT_NE(error.message.find("IDAT chunk claims " + std::to_string(length) + " bytes"), std::string::npos)
        << error.message;
    EXPECT_NE(error.message.find("en.png"), std::string::npos);
  }
}

}  // namespace
