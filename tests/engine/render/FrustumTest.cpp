/*
 * Checks a frustum taken straight from a projection matrix, with no view matrix, so the boxes'
 * world coordinates are camera coordinates too. A table of cube boxes is run through Intersects.
 */
#include "engine/render/Frustum.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>

namespace engine {
namespace {

// A camera at the origin looking along +z, 90 degrees high and wide,
// seeing from 1 to 100 units.
TEST(FrustumTest, BoxesAreKeptUnlessWhollyOutsideOnePlane) {
    const Frustum frustum(glm::perspectiveLH_ZO(glm::radians(90.0f), 1.0f, 1.0f, 100.0f));
    struct Case {
        const char* what;
        glm::vec3 centre;
        float half;
        bool seen;
    };
    // At 90 degrees and aspect 1 the side planes lie at |x| = z and |y| = z. "Reaching in from the
    // left" has its centre outside, 10.5 > 10, but its corner at x -9.5, z 11 is inside.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, 0.5f, true},
        {"behind the camera", {0, 0, -10}, 0.5f, false},
        {"nearer than the near plane", {0, 0, 0.2f}, 0.1f, false},
        {"across the near plane", {0, 0, 1}, 0.5f, true},
        {"beyond the far plane", {0, 0, 150}, 1.0f, false},
        {"across the far plane", {0, 0, 100}, 1.0f, true},
        {"far to the left", {-30, 0, 10}, 1.0f, false},
        {"far to the right", {30, 0, 10}, 1.0f, false},
        {"above", {0, 30, 10}, 1.0f, false},
        {"below", {0, -30, 10}, 1.0f, false},
        {"reaching in from the left", {-10.5f, 0, 10}, 1.0f, true},
        {"around the camera", {0, 0, 0}, 5.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(frustum.Intersects(c.centre - glm::vec3(c.half), c.centre + glm::vec3(c.half)),
                  c.seen);
    }
}

}  // namespace
}  // namespace engine
