#pragma once
// Sorting overrides: moving an object and its subtree in draw order.
//
// Draws are ordered by the sorting order of the nearest override at or above the drawing object
// (0 when there is none), then by hierarchy order (later siblings over earlier, children over
// their parent); the sort is stable, so equal orders keep the hierarchy's. An override counts
// while its component is enabled. SortingGroup is the mixin for components that act as one
// (a user-interface canvas with its own order); SortingOverride is the plain component.

#include <optional>

#include "engine/core/component.h"

namespace aha::render {

class SortingGroup {
public:
    virtual ~SortingGroup() = default;
    // The order for this object's subtree, or nullopt to keep the order from above.
    virtual std::optional<int> SortingOrderOverride() const = 0;
};

class SortingOverride final : public Component, public SortingGroup {
    AHA_COMPONENT(SortingOverride)
public:
    int Order = 0;  // higher draws later (on top)

    void Visit(FieldVisitor& v) override { v("Order", Order); }
    std::optional<int> SortingOrderOverride() const override { return Order; }
};

}  // namespace aha::render
