#pragma once
// The screen names. Each is also the screen's template name under the screen folder ("UI/Home").

namespace aha::game::UIConfig {

inline constexpr const char* Loading = "Loading";
inline constexpr const char* Gameplay = "Gameplay";
inline constexpr const char* Setting = "SettingPopup";
inline constexpr const char* Rate = "RatePopup";
inline constexpr const char* Home = "Home";
inline constexpr const char* Win = "WinPopup";

}  // namespace aha::game::UIConfig
