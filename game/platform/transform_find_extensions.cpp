/*
 * Walks a transform hierarchy recursively, comparing lower-cased object names. The public methods
 * reject a null parent and lower-case the search text once, then hand it to one of two helpers:
 * FindLowered stops at the first exact match, while CollectWithPrefix gathers matches into a list
 * owned by the caller.
 */
#include "game/platform/transform_find_extensions.h"

#include <cctype>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace aha::game {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Expects `lowered` to be lower-cased already; only the object names are converted here.
Transform* FindLowered(Transform& parent, const std::string& lowered) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        Transform* child = parent.GetChild(i);
        if (!child) continue;
        if (Lower(child->GetGameObject().Name) == lowered) return child;
        if (Transform* found = FindLowered(*child, lowered)) return found;
    }
    return nullptr;
}

void CollectWithPrefix(Transform& parent, const std::string& lowered,
                       std::vector<GameObject*>& out) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        Transform* child = parent.GetChild(i);
        if (!child) continue;
        std::string name = Lower(child->GetGameObject().Name);
        // The comparison is clamped to the name's length, so the name "dr" does not match the
        // prefix "draw", while "drawhint" does. An empty prefix matches each direct child and
        // therefore descends no further.
        if (name.compare(0, lowered.size(), lowered) == 0) {
            out.push_back(&child->GetGameObject());
        } else {
            CollectWithPrefix(*child, lowered, out);
        }
    }
}

}  // namespace

Transform* TransformFindExtensions::FindDeepChild(Transform* aParent, std::string_view aName) {
    if (!aParent) {
        log::Error("FindDeepChild: no parent transform; '" + std::string(aName) + "' not found");
        return nullptr;
    }
    return FindLowered(*aParent, Lower(aName));
}

Transform* TransformFindExtensions::FindDeepChildLower(Transform* aParent, std::string_view aName) {
    return FindDeepChild(aParent, aName);
}

std::vector<GameObject*> TransformFindExtensions::FindDeepChildsWithStartName(
    Transform* aParent, std::string_view startName) {
    std::vector<GameObject*> found;
    if (!aParent) {
        log::Error("FindDeepChildsWithStartName: no parent transform; nothing found for '" +
                   std::string(startName) + "'");
        return found;
    }
    CollectWithPrefix(*aParent, Lower(startName), found);
    return found;
}

}  // namespace aha::game
