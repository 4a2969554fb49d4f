// Feeds arbitrary answers of the IP-location service to the gating rules'
// region check, with each list of blocked regions in force (and a type no
// list has): whatever the service answers, the check gives an answer and
// never crashes, and a region it names is found.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ad_frame/ADLimit.h"
#include "ad_frame/ADLocalEnum.h"
#include "engine/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The rules' state reads the wall clock of the running engine.
    static engine::Engine* engine = new engine::Engine();
    (void)engine;
    using KAV::ADFrame::ADLimit;
    using KAV::ADFrame::ADLocalEnum;
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    for (ADLocalEnum type : {ADLocalEnum::少量地区屏蔽, ADLocalEnum::少量地区屏蔽加部分屏蔽,
                             ADLocalEnum::大量地区屏蔽, static_cast<ADLocalEnum>(2)}) {
        ADLimit::limitLocaltionType = type;
        const bool blocks = ADLimit::AnswerNamesLimitedRegion(answer);
        // Every list has "北京市" (the unknown type has no list).
        if (type != static_cast<ADLocalEnum>(2) && !blocks &&
            answer.find("北京市") != std::string_view::npos)
            __builtin_trap();
    }
    return 0;
}
