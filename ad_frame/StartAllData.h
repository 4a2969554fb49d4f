#pragma once

#include <string>

#include "ad_frame/Age.h"

namespace KAV::ADFrame {

// The texts of the startup notice and privacy screens.
struct StartAllData {
    // The company named in the privacy text (it replaces "COMPANY").
    std::string YSCompany = "KAV 游戏工作室";
    // The copyright and registration lines of the notice page.
    std::string company = "著作权人：KAV 游戏工作室";
    std::string accession = "登记号：2026SR0000000";
    Age age = Age::Age_12;
};

}  // namespace KAV::ADFrame
