#pragma once

namespace engine {

// The built-in shapes a MeshDisplay can show without a mesh file. Sizes are
// in the object's units, centred on its origin:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Capsule   diameter 1, 2 high along y (the hemispheres' centres at y = +-0.5)
//   Cylinder  diameter 1, 2 high along y, with both caps
//   Plane     10 x 10 in the x-z plane, facing +y
//   Ramp      a wedge filling the 1 x 1 x 1 box: its slope rises along +z
//             from the bottom front edge to the top back edge
enum class MeshPrimitive { None, Box, Sphere, Capsule, Cylinder, Plane, Ramp };

}  // namespace engine
