#pragma once
// Materials and render textures: plain data, no GPU state (the renderer keeps that).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace lw {

/// A surface: a colour lit by the scene's light. Renderers share a material until one asks
/// for its own copy (MeshRenderer::material()).
struct Material {
  std::string name = "Material";
  vec4 colour{1};         // linear RGBA; alpha < 1 draws blended after the opaque surfaces
  bool unlit = false;     // ignores the light and shadows (markers, lamps, signs)
  bool receiveShadows = true;

  static std::shared_ptr<Material> make(vec4 colour, std::string name = "Material") {
    auto m = std::make_shared<Material>();
    m->colour = colour;
    m->name = std::move(name);
    return m;
  }
};

/// A texture a camera draws into (the minimap); UI images can show it.
class RenderTexture {
 public:
  RenderTexture(int width, int height) : width_(width), height_(height), id_(nextId()) {}
  int width() const { return width_; }
  int height() const { return height_; }
  /// The renderer's key for the GPU copy.
  uint64_t id() const { return id_; }

 private:
  static uint64_t nextId() {
    static std::atomic<uint64_t> counter{1};
    return counter++;
  }
  int width_, height_;
  uint64_t id_;
};

}  // namespace lw
