#pragma once

#include <string>
#include <string_view>

#include "engine/core/Task.h"

namespace KAV::ADFrame {

// The remote switch service's request and answer. The answer reads
// "segment#segment#...&index": the segment at `index` (0 when absent) holds
// the markers "GG<digit>" (the switch value) and "GD<digit>".
class SwitchBody {
public:
    SwitchBody() = delete;

    // "<service>/api/index/params?pkm=..&canshu=..&url=new&yys=yd", the two
    // values percent-encoded (plain letters and digits are unchanged); empty
    // when no service is set.
    static std::string RequestUrl(std::string_view service, std::string_view pkm,
                                  std::string_view canshu);
    // Reads `body` into the two values; markers that cannot be read leave
    // their value as it was. Writes "getGGType: " / "GD: " lines. True when
    // at least one value was read.
    static bool Read(std::string_view body, int& getGGType, int& GD);
    // Fetches `url` and reads the answer into the two values, which must
    // outlive the task (the rules' own statics). An empty address, no HTTP
    // client, a failed request or an answer that gives no value leaves them
    // as they were, with one line.
    static engine::Task Fetch(std::string url, int* getGGType, int* GD);
};

}  // namespace KAV::ADFrame
