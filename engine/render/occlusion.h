#pragma once
// What stands wholly behind a big solid box (a building's walls) is not drawn by a perspective
// camera. The occluders nearest the eye and largest in its view each lend the faces they turn
// to it; whatever lies entirely inside the pyramid from the eye through such a face, and beyond
// the face, cannot be seen. The test is conservative: what is only partly behind a face, or
// behind two faces together, is still drawn. A street between tall buildings hides most of the
// city, and the software rasteriser's vertex and set-up work follows the triangles drawn.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/frame.h"

namespace lw {

class Occluders {
 public:
  static constexpr int kMaxFaces = 24;  // the faces tested, largest in view first
  /// Chooses the faces of the frame's occluder items inside `frustum` that `eye` sees.
  void choose(const RenderFrame& frame, const Frustum& frustum, vec3 eye);
  void clear() { faces_.clear(); }
  /// True when the box lies wholly behind one of the chosen faces, as seen from the eye.
  bool hides(const Bounds& box) const;
  std::size_t faceCount() const { return faces_.size(); }

 private:
  struct Face {
    vec4 planes[5];  // the four sides of the pyramid through the face's edges, then the face
    float weight;    // roughly the share of the view it covers
  };
  std::vector<Face> faces_;
};

}  // namespace lw
