/*
 * Switches the panel as early as OnCreate; a reference that is not set goes to StartTexts::Show as
 * null.
 */
#include "platform/PlatformMono.h"

#include "engine/data/Registration.h"
#include "platform/StartTexts.h"

namespace KAV {

void PlatformMono::ShowAndroid() {
    StartTexts::Show(WebGLGO.Get(), false);
    StartTexts::Show(AndroidGO.Get(), true);
}

KAV_REGISTER(
    PlatformMono, "PlatformMono",
    .Field("WebGLGO", &PlatformMono::WebGLGO).Field("AndroidGO", &PlatformMono::AndroidGO));

}  // namespace KAV
