/*
 * Registers the label type and its alignment enum under string names, tying each name to the
 * member or enumerator it stands for.
 */
#include "engine/ui/Text.h"

#include "engine/data/Registration.h"

namespace engine {

// An enumerator added to the header needs its own pair here to have a name.
KAV_REGISTER_ENUM(TextAlignment, "TextAlignment",
                  {{"UpperLeft", TextAlignment::UpperLeft},
                   {"UpperCenter", TextAlignment::UpperCenter},
                   {"UpperRight", TextAlignment::UpperRight},
                   {"MiddleLeft", TextAlignment::MiddleLeft},
                   {"MiddleCenter", TextAlignment::MiddleCenter},
                   {"MiddleRight", TextAlignment::MiddleRight},
                   {"LowerLeft", TextAlignment::LowerLeft},
                   {"LowerCenter", TextAlignment::LowerCenter},
                   {"LowerRight", TextAlignment::LowerRight}});

// No colour field is listed because `color` is inherited from Graphic. SetFontSize stores zero or
// negative sizes unchanged, so code dividing by `fontSize` checks it first, as TextField::Show
// does.
KAV_REGISTER(Text, "Text",
             .Extends<Graphic>()
                 .Field("text", &Text::text)
                 .Field("fontSize", &Text::fontSize)
                 .Field("alignment", &Text::alignment)
                 .Operation("SetText", &Text::SetText)
                 .Operation("SetFontSize", &Text::SetFontSize));

}  // namespace engine
