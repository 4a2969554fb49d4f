/*
 * Registers Image as an extension of Graphic, adding the sprite field.
 */
#include "engine/ui/Image.h"

#include "engine/data/Registration.h"
#include "engine/render/Sprite.h"

namespace engine {

KAV_REGISTER(Image, "Image", .Extends<Graphic>().Field("sprite", &Image::sprite));

}  // namespace engine
