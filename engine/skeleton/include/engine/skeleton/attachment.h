#pragma once
// What a slot draws: a sprite (an image file) or a vector shape, placed in its bone's space.
//
// Shapes exist so that level art can be authored as data alone, with no image files. Every
// attachment has a local placement (X, Y, Rotation) relative to its bone; Local caches it as a
// matrix. Sizes and points are in skeleton units, y up, rotation in degrees counter-clockwise.
// Attachments belong to their SkeletonData and live as long as it does.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace aha::skeleton {

enum class AttachmentKind {
    Sprite,            // Image drawn as a Width × Height quad centred on the attachment origin
    Rectangle,         // Width × Height, centred on the origin, filled with Color
    RoundedRectangle,  // as Rectangle, corners rounded with Radius
    Ellipse,           // Width and Height are the diameters, centred on the origin
    Polygon,           // filled closed outline through Points
    Polyline,          // open stroke through Points, LineWidth wide
};

struct Attachment {
    std::string Name;  // unique within its slot
    AttachmentKind Kind = AttachmentKind::Sprite;

    float X = 0, Y = 0, Rotation = 0;  // placement in the bone's space
    float Width = 0, Height = 0;       // Sprite, Rectangle, RoundedRectangle, Ellipse
    float Radius = 0;                  // RoundedRectangle
    float LineWidth = 1;               // Polyline
    std::vector<Vec2> Points;          // Polygon, Polyline: in attachment space
    std::string Image;                 // Sprite: path relative to assets/ ("sprites/door.png")
    Color Tint = Color::White();       // sprite tint or shape fill; multiplied by the slot colour

    Affine2 Local;  // Trs(X, Y, Rotation), filled in by the loader

    bool IsShape() const { return Kind != AttachmentKind::Sprite; }
};

constexpr int kAttachmentKindCount = 6;

// The name the file format uses for each kind ("roundedRectangle").
constexpr const char* AttachmentKindName(AttachmentKind kind) {
    switch (kind) {
        case AttachmentKind::Sprite:
            return "sprite";
        case AttachmentKind::Rectangle:
            return "rectangle";
        case AttachmentKind::RoundedRectangle:
            return "roundedRectangle";
        case AttachmentKind::Ellipse:
            return "ellipse";
        case AttachmentKind::Polygon:
            return "polygon";
        case AttachmentKind::Polyline:
            return "polyline";
    }
    return "?";
}

}  // namespace aha::skeleton
