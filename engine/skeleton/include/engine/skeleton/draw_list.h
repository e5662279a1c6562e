#pragma once
// What to draw for a skeleton's current pose: the visible slots in draw order, each with its
// attachment, world matrix and colour. A renderer walks the items back to front.
//
// Build it after the skeleton's world transforms are up to date. The DrawList keeps its buffer
// between builds, so one per drawn skeleton allocates nothing per frame once warmed up.

#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/skeleton/attachment.h"
#include "engine/skeleton/skeleton.h"

namespace aha::skeleton {

struct DrawItem {
    int SlotIndex = 0;
    const skeleton::Attachment* Attachment = nullptr;  // never nullptr in a built list
    // target × bone World × attachment Local: maps attachment space (sizes, points) to the target.
    Affine2 World;
    aha::Color Color;  // slot colour × attachment tint, component-wise
};

class DrawList {
public:
    // Items for the slots that show an attachment, in Skeleton::DrawOrder. `toTarget` maps
    // skeleton space into the space the caller draws in (for example a canvas rect). The span is
    // valid until the next Build.
    std::span<const DrawItem> Build(const Skeleton& skeleton, const Affine2& toTarget = {});
    std::span<const DrawItem> Items() const { return items; }

private:
    std::vector<DrawItem> items;
};

}  // namespace aha::skeleton
