#pragma once
// A marker with no fields and no behaviour: it only tags the objects of a resource that draw a
// hint, so code and tools can find them by component type.

#include "engine/core/component.h"

namespace aha::game {

class DrawHint final : public Component {
    AHA_COMPONENT(DrawHint)
};

}  // namespace aha::game
