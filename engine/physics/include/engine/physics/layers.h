#pragma once
// The physics layer table: 32 layers, some of them named.
//
// A GameObject's Layer (0..31) says which layer its colliders are on; queries take a bit mask of
// layers (bit i = layer i). The table is fixed at build time so that level templates and the zones
// agree on indices: the draw-path and erase zones tell their colliders apart by index (6 and 7).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace aha::physics {

constexpr int kLayerCount = 32;
// Every layer; the default mask of the queries.
constexpr int kAllLayers = -1;

// Layer indices named by the table, for code that would rather not look names up.
constexpr int kDefaultLayer = 0;
constexpr int kTransparentFXLayer = 1;
constexpr int kIgnoreRaycastLayer = 2;
constexpr int kWaterLayer = 4;
constexpr int kUILayer = 5;
constexpr int kPassPointLayer = 6;
constexpr int kPassBoxLayer = 7;
constexpr int kZoneLayer = 8;
constexpr int kMoveItemLayer = 9;
constexpr int kFallItemLayer = 10;

// Index of a named layer, or −1 (with an error line naming it) when no layer has that name.
// Names are case-sensitive, as they are in templates.
int LayerIndex(std::string_view name);

// Name of a layer; empty for an unnamed layer, and empty with an error line when `index` is
// outside 0..31.
std::string_view LayerName(int index);

// The bit of one layer index (0 with an error line when it is outside 0..31).
int LayerBit(int index);

// Mask of the named layers. An unknown name adds no bit and writes an error line, so a typo in a
// zone's layer list makes its queries miss instead of hitting some other layer.
int GetMask(std::initializer_list<std::string_view> names);
int GetMask(const std::vector<std::string>& names);

// Variadic spelling: LayerMask("PassBox", "PassPoint").
template <class... Names>
int LayerMask(const Names&... names) {
    return GetMask({std::string_view(names)...});
}

}  // namespace aha::physics
