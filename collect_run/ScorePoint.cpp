/*
 * Builds catalogue entries in code, and registers the record and its two enums by name so that
 * entries can be described as data.
 */
#include "collect_run/ScorePoint.h"

#include "engine/data/Registration.h"

namespace KAV {

// Starts from a default entry and fills in only what the type calls for, so `id` stays 0 and
// `template_` stays null. SpawnPointManager makes nothing from an entry without a template, so a
// caller has to set one before using the entry there.
ScorePoint ScorePoint::CreateScorePoint(const std::string& name, ScoreType scoreType, int value,
                                        const engine::BoundEvent* buffEffect,
                                        const std::string& buffDescription) {
    ScorePoint point;
    point.name = name;
    point.scoreType = scoreType;
    switch (scoreType) {
        case ScoreType::BuffOnly:
            // `value` plays no part here: scoreValue stays 0, and buffType keeps its Negative
            // default whatever the effect does.
            point.buffEffect = buffEffect ? *buffEffect : engine::BoundEvent();
            point.buffDescription = buffDescription;
            break;
        case ScoreType::ScoreOnly:
            // The event and description arguments are ignored for this type.
            point.scoreValue = static_cast<float>(value);
            point.buffType = BuffType::Neutral;
            point.buffDescription = "No effect";
            break;
        // For these two the entry carries just its name and type.
        case ScoreType::None:
        case ScoreType::Both:
            break;
    }
    return point;
}

}  // namespace KAV

KAV_REGISTER_ENUM(KAV::ScorePoint::ScoreType, "ScoreType",
                  {{"None", KAV::ScorePoint::ScoreType::None},
                   {"ScoreOnly", KAV::ScorePoint::ScoreType::ScoreOnly},
                   {"BuffOnly", KAV::ScorePoint::ScoreType::BuffOnly},
                   {"Both", KAV::ScorePoint::ScoreType::Both}});

KAV_REGISTER_ENUM(KAV::ScorePoint::BuffType, "BuffType",
                  {{"Negative", KAV::ScorePoint::BuffType::Negative},
                   {"Positive", KAV::ScorePoint::BuffType::Positive},
                   {"Neutral", KAV::ScorePoint::BuffType::Neutral}});

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER_RECORD(KAV::ScorePoint, "ScorePoint",
    .Field("name", &KAV::ScorePoint::name)
    .Field("id", &KAV::ScorePoint::id)
    .Field("template", &KAV::ScorePoint::template_)
    .Field("scoreType", &KAV::ScorePoint::scoreType)
    .Field("scoreValue", &KAV::ScorePoint::scoreValue)
    .Field("buffType", &KAV::ScorePoint::buffType)
    .Field("buffEffect", &KAV::ScorePoint::buffEffect)
    .Field("buffDescription", &KAV::ScorePoint::buffDescription));
// clang-format on
