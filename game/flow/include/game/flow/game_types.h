#pragma once
// Enumerations and small bases shared across the game's folders.

#include "engine/core/component.h"

namespace aha::game {

enum class TypeLevel { Classic = 0, IQ = 1 };
enum class ZoneType { Draw = 0, DrawPath = 1, Erase = 2, Move = 3, Scan = 4 };
enum class UILayer { Menu = 0, Popup = 1, Top = 2 };
enum class BannerType { Banner = 0, Smart = 1, Adaptive = 2 };

// Common base of levels, zones, screens and the popup animation. No fields or operations.
class BaseUIComp : public Component {
    AHA_ABSTRACT_COMPONENT(BaseUIComp)
};

}  // namespace aha::game
