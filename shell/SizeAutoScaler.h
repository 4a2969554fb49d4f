#pragma once

#include "engine/core/Component.h"

namespace KAV {

// Sizes its UI rectangle to the number of its active children: a row or a
// column of equal cells.
class SizeAutoScaler : public engine::Component {
public:
    float childWidth = 100.0f;
    float childHeight = 100.0f;
    bool adjustWidth = true;
    bool adjustHeight = false;

    void AdjustSize();
};

}  // namespace KAV
