#pragma once
// Searches of a scene-object hierarchy by name, ignoring case (ASCII letters; other bytes must
// match exactly). Inactive objects are searched too. Results are views into the hierarchy, valid
// until the objects are destroyed; keep a Handle when holding one past the frame. A null parent
// is a log error and finds nothing. Each search changes nothing and may run at any time on the
// World's thread.

#include <string_view>
#include <vector>

namespace aha {
class GameObject;
class Transform;
}  // namespace aha

namespace aha::game {

class TransformFindExtensions {
public:
    TransformFindExtensions() = delete;

    // The first transform below `aParent` (not `aParent` itself) named `aName`, or nullptr.
    // Depth first: each child is tested before its own children, and its children are searched
    // before its next sibling.
    static Transform* FindDeepChild(Transform* aParent, std::string_view aName);
    // Same search and result as FindDeepChild.
    static Transform* FindDeepChildLower(Transform* aParent, std::string_view aName);
    // The objects below `aParent` whose names start with `startName`, in hierarchy order. A
    // matching object's own descendants are not looked at; non-matching ones are searched at any
    // depth. Empty when none match.
    static std::vector<GameObject*> FindDeepChildsWithStartName(Transform* aParent,
                                                                std::string_view startName);
};

}  // namespace aha::game
