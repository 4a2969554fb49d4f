#include "engine/ui/Graphic.h"

#include "engine/data/Registration.h"

namespace engine {

// Files may place a bare graphic: an invisible rectangle that catches the
// pointer. Images and texts extend it.
KAV_REGISTER(Graphic, "Graphic",
             .Field("color", &Graphic::color)
                 .Field("takesPointerHits", &Graphic::takesPointerHits)
                 .Operation("SetEnabled", &Graphic::SetEnabled));

}  // namespace engine
