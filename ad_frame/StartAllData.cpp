#include "ad_frame/StartAllData.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

// clang-format off
KAV_REGISTER_RECORD(StartAllData, "StartAllData",
    .Field("YSCompany", &StartAllData::YSCompany)
    .Field("company", &StartAllData::company)
    .Field("accession", &StartAllData::accession)
    .Field("age", &StartAllData::age));
// clang-format on

}  // namespace KAV::ADFrame
