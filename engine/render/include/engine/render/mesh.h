#pragma once
// Triangle meshes as the renderer draws them.
//
// Positions are in whatever space the draw's model transform starts from (local, world or canvas
// units; y up). Uv is normalised texture space with its origin at the image's bottom-left corner
// (v = 1 is the image's top row), matching the y-up spaces of the engine. Colour multiplies the
// texture (or is the whole colour of an untextured draw).

#include <vector>

#include "engine/core/math.h"

namespace aha::render {

struct Vertex {
    Vec2 Position{};
    aha::Color Color = aha::Color::White();
    Vec2 Uv{};
};

struct Mesh {
    std::vector<Vertex> Vertices{};
    std::vector<int> Indices{};  // three per triangle, into Vertices

    void Clear() {
        Vertices.clear();
        Indices.clear();
    }
    bool Empty() const { return Indices.empty(); }
    int TriangleCount() const { return static_cast<int>(Indices.size() / 3); }
};

}  // namespace aha::render
