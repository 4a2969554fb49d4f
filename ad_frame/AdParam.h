#pragma once

#include <string>
#include <vector>

#include "ad_frame/ADLimitType.h"
#include "ad_frame/PackType.h"
#include "ad_frame/Platform.h"
#include "ad_frame/StartAllData.h"

namespace KAV::ADFrame {

// One parameter set of the ad configuration: the package this build is, its
// ad unit ids, its gating rule set and its startup texts. An empty text
// stands for "not set".
struct AdParam {
    // Written to the log when the ad manager starts.
    std::string adName;
    // Selects the channel adapter.
    Platform platform = Platform::VivoRpk;
    // The channel's application id (HUAWEI quick-game packages).
    std::string appID;
    // Texts of the startup notice and privacy screens.
    StartAllData startAllData;
    ::KAV::ADFrame::ADLimitType ADLimitType = ::KAV::ADFrame::ADLimitType::正常屏蔽;
    // Sent to the remote switch service as "pkm" and "canshu".
    std::string HKT_PKG;
    std::string Changle;
    ::KAV::ADFrame::PackType PackType = ::KAV::ADFrame::PackType::正常包;
    // Read by the behaviour reporter for bought-traffic packages.
    std::string PuryingPackName = "com.kav.musicstage";
    std::string PuryingAppID = "105000001";
    // Ad unit ids, each list used in rotation.
    std::vector<std::string> BannerIDS{""};
    std::vector<std::string> NativeIDS{""};
    std::vector<std::string> RewardVideoIDS{""};
};

}  // namespace KAV::ADFrame
