// The validator's level-wide checks. Sections:
//   helpers          level coordinates, descendants, touch areas
//   CheckLayout      goals, items, slots and spots against the top bar and the banner
//   CheckHintButton  the same against the gameplay screen's hint button
//   CheckPointerTargets, CheckTouchAreas, CheckArtFiles, CheckScripts
#include "tools/level_checks.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "check_geometry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/platform/input_script.h"
#include "engine/render/mesh.h"
#include "engine/render/shapes.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "game/flow/level_controller.h"
#include "game/zones/draw_path_zone_controller.h"
#include "game/zones/draw_zone_controller.h"
#include "game/zones/erase_zone_controller.h"
#include "game/zones/fall_zone_controller.h"
#include "game/zones/move_item_controller.h"
#include "game/zones/move_zone_controller.h"
#include "game/zones/scan_zone_controller.h"

namespace aha::tools {

namespace fs = std::filesystem;

namespace {

// The level's canvas is 1080 × 1920 units, centred. The gameplay screen's top row and comment
// card cover the top 380 units; the banner ad covers the bottom 160.
constexpr float kTopBarBelow = 960.0f - 380.0f;
// The two limits work out as y 580 and y -800. CheckLayout spells both numbers out in its
// messages, so a change here has to be repeated in those texts.
constexpr float kBannerAbove = -960.0f + 160.0f;
// The scan tool looks 1.5 world units (288 canvas units) above the finger.
constexpr float kScanFingerBelow = 288.0f;
// The same canvas size is behind the 960 in the limits above and the 540 and 960 that CheckScripts
// takes off a pixel position (half of each side), so these figures must change together.
constexpr float kCanvasWidth = 1080.0f;
constexpr float kCanvasHeight = 1920.0f;

// Goes through the inverse of the root's transform, so the result is in canvas units whatever
// scale or offset the parent canvas gives the level. The depth is dropped.
Vec2 LevelPoint(const GameObject& root, Vec3 world) {
    Vec3 local = root.GetTransform().InverseTransformPoint(world);
    return {local.x, local.y};
}

// The list begins with the object itself, and a parent comes before its children. Since the last
// pushed is the first popped, siblings come out in reverse order. The pointers are borrowed from
// the tree and hold only while it stays as it is.
std::vector<GameObject*> Descendants(GameObject& object) {
    std::vector<GameObject*> out;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        for (const auto& child : o->Children()) stack.push_back(child.get());
    }
    return out;
}

// The zone's touch-area boxes: "Zone" colliders on its object's direct children.
std::vector<physics::Collider2D*> TouchColliders(game::ZoneController& zone) {
    // One zone may have several touch boxes, on one child or on several, and they count together
    // as its touch area. An empty result means the zone has none, which CheckTouchAreas passes
    // over.
    std::vector<physics::Collider2D*> out;
    for (const auto& child : zone.GetGameObject().Children()) {
        if (child->Layer != physics::kZoneLayer) continue;
        for (physics::Collider2D* c : child->GetComponents<physics::Collider2D>()) out.push_back(c);
    }
    return out;
}

// The boxes work as a union: one hit is enough. Colliders that are not boxes are passed over, and
// an empty list gives false. The point is in world space, unlike the canvas units used for the
// layout limits.
bool InsideTouch(const std::vector<physics::Collider2D*>& touch, Vec3 world) {
    for (physics::Collider2D* c : touch) {
        auto* box = dynamic_cast<physics::BoxCollider2D*>(c);
        if (box && InsideBox(*box, world)) return true;
    }
    return false;
}

// The zones keep the level's own order, which CheckScripts relies on to find the first one. Empty
// entries are left out, so an index in this list can differ from the index in the level's Zone.
// Without a level component on the root the list is empty and loops over it do nothing.
std::vector<game::ZoneController*> Zones(GameObject& root) {
    std::vector<game::ZoneController*> out;
    if (auto* level = root.GetComponent<game::LevelController>()) {
        for (const auto& z : level->Zone) {
            if (z) out.push_back(z.Get());
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

namespace {

// What the player aims at in a level: checkpoints (by their centre: a gate is often a strip out to
// the edge), erase points, move items and targets, hidden spots and slots, the bowl. Pass areas
// may run under the bars and the button (a wide field, a gate out to the edge); these may not.
struct AimedPart {
    // The object a problem is reported on; borrowed from the level's tree, not owned.
    GameObject* Object;
    // A single point for a checkpoint, otherwise the outline of the collider or object.
    // LevelBounds turns it into canvas units.
    std::vector<Vec3> Outline;  // world space
    // Put at the front of the messages, so it has to read as the start of a sentence.
    std::string What;           // "the item"
};

// Turns the differing fields of the zone kinds into one list, so that CheckLayout and
// CheckHintButton can test all parts alike. A new zone kind needs a branch here before those two
// checks see its parts.
std::vector<AimedPart> AimedParts(GameObject& root) {
    std::vector<AimedPart> out;
    // An object may be named by more than one field or zone. It is listed once, with the outline
    // and label it was first met with, so that one misplaced object does not give the same problem
    // twice.
    std::set<const GameObject*> seen;
    // The key is the object, not the collider: a second collider on an object already listed adds
    // nothing.
    auto add = [&](GameObject& object, std::vector<Vec3> outline, const std::string& what) {
        if (seen.insert(&object).second) out.push_back({&object, std::move(outline), what});
    };
    auto addCollider = [&](physics::Collider2D* collider, const std::string& what) {
        if (collider) add(collider->GetGameObject(), ColliderOutline(*collider), what);
    };
    auto addObject = [&](GameObject* object, const std::string& what) {
        if (object) add(*object, ObjectOutline(*object), what);
    };
    // A zone is matched to the first kind that fits and adds the parts of that kind alone. A zone
    // that fits none of the branches adds nothing.
    for (game::ZoneController* zone : Zones(root)) {
        if (auto* path = dynamic_cast<game::DrawPathZoneController*>(zone)) {
            for (const auto& p : path->CheckPoints) {
                // One point stands for the whole checkpoint, so its limits are equal and
                // CheckHintButton takes its point branch. The collider's real size plays no part
                // in the layout checks.
                if (p) add(p->GetGameObject(), {ColliderCentre(*p)}, "the checkpoint's centre");
            }
        } else if (auto* erase = dynamic_cast<game::EraseZoneController*>(zone)) {
            for (const auto& p : erase->Point) addCollider(p.Get(), "the erase point");
        } else if (auto* move = dynamic_cast<game::MoveZoneController*>(zone)) {
            for (const auto& item : move->Items) addObject(item.Get(), "the item");
            addCollider(move->checkZone.Get(), "the target");
        } else if (auto* scan = dynamic_cast<game::ScanZoneController*>(zone)) {
            for (const auto& p : scan->PointWin) addCollider(p.Get(), "the hidden spot");
            for (const auto& slot : scan->Box) addObject(slot.Get(), "the slot");
        } else if (auto* fall = dynamic_cast<game::FallZoneController*>(zone)) {
            if (fall->bowl) addObject(&fall->bowl->GetGameObject(), "the bowl");
        }
    }
    return out;
}

// Starts inside out, so the first point sets both limits. An outline without points stays inside
// out, and then neither the limits in CheckLayout nor the overlap in CheckHintButton can report
// it.
struct Bounds {
    Vec2 Min{1e9f, 1e9f}, Max{-1e9f, -1e9f};
};

// Each point is moved to canvas units before the limits are taken, so a turned outline gets the
// upright box around it as the player sees it.
Bounds LevelBounds(const GameObject& root, const std::vector<Vec3>& outline) {
    Bounds b;
    for (Vec3 p : outline) {
        Vec2 q = LevelPoint(root, p);
        b.Min = {std::min(b.Min.x, q.x), std::min(b.Min.y, q.y)};
        b.Max = {std::max(b.Max.x, q.x), std::max(b.Max.y, q.y)};
    }
    return b;
}

// Rounds to the nearest whole unit for messages, so 379.6 reads as 380; the comparisons themselves
// use the unrounded values.
std::string Int(float v) {
    return std::to_string(static_cast<int>(std::lround(v)));
}

}  // namespace

// Works in two passes: first the parts themselves against both limits, then the finger's place for
// the scan zones, which lies apart from the spot it uncovers.
void CheckLayout(const LevelCheckContext& c) {
    for (const AimedPart& part : AimedParts(c.Root)) {
        Bounds b = LevelBounds(c.Root, part.Outline);
        // Half a unit of slack keeps rounding in the transforms from raising a problem: a top at
        // 580.4 passes and one at 581 is reported. A part that crosses both limits is reported for
        // the top bar alone.
        if (b.Max.y > kTopBarBelow + 0.5f) {
            c.Report(*part.Object, part.What + " reaches y " +
                                       std::to_string(static_cast<int>(b.Max.y)) +
                                       ", under the top bar (above y 580): move it down");
        } else if (b.Min.y < kBannerAbove - 0.5f) {
            c.Report(*part.Object, part.What + " reaches y " +
                                       std::to_string(static_cast<int>(b.Min.y)) +
                                       ", in the banner area (below y -800): move it up");
        }
    }
    for (game::ZoneController* zone : Zones(c.Root)) {
        auto* scan = dynamic_cast<game::ScanZoneController*>(zone);
        if (!scan) continue;
        for (const auto& p : scan->PointWin) {
            if (!p) continue;
            Vec2 spot = LevelPoint(c.Root, ColliderCentre(*p));
            // A spot at y -600 puts the finger at -888 and is reported, though the spot itself is
            // clear of the banner. The lowest y that passes is -512, which puts the finger exactly
            // on -800.
            if (spot.y - kScanFingerBelow < kBannerAbove) {
                c.Report(p->GetGameObject(),
                         "the finger rests 288 units below this spot, at y " +
                             std::to_string(static_cast<int>(spot.y - kScanFingerBelow)) +
                             ", in the banner area (below y -800): move the spot up");
            }
        }
    }
}

// Known turns true only at the very end, after every step has worked. The failing paths in between
// return with Known false and Error filled in, except for a missing file, which leaves Present
// false and Error empty.
HintButtonArea ReadHintButtonArea(const std::string& assetsDir) {
    HintButtonArea area;
    const fs::path file = fs::path(assetsDir) / "UI" / "Gameplay.json";
    if (!fs::exists(file)) return area;  // a root without the gameplay screen: nothing to check
    area.Present = true;
    std::ifstream in(file);
    // With exceptions switched off, bad JSON comes back as a discarded value, which has to be
    // tested before anything is read from it. Comments in the file are allowed.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false, /*ignore_comments=*/true);
    if (doc.is_discarded()) {
        area.Error = "does not parse, so the hint button's area is unknown: fix its JSON";
        return area;
    }
    // The button is a child of the full-screen root; its rect is anchored to one point.
    const nlohmann::json* button = nullptr;
    // Searches depth first and keeps the first match; once button is set, the outer levels of the
    // recursion stop as well. The pointer leads into doc, so doc must live and stay unchanged
    // while button is in use.
    std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& list) {
        if (!list.is_array()) return;
        for (const auto& o : list) {
            if (button || !o.is_object()) return;
            if (o.value("name", "") == "HintButton") {
                button = &o;
                return;
            }
            // The contains test is needed because indexing a constant JSON object with a key it
            // lacks is undefined.
            if (o.contains("children")) find(o["children"]);
        }
    };
    if (doc.is_object() && doc.contains("objects")) find(doc["objects"]);
    if (!button) {
        area.Error =
            "has no object named \"HintButton\": name the hint button so its area can be checked";
        return area;
    }
    // A missing rect or key is no fault and gives the fallback. A value that is not a pair of
    // numbers clears ok, which the five calls below share, so one test after them covers them all.
    auto pair = [&](const char* key, Vec2 fallback, bool& ok) {
        const nlohmann::json* rect = button->contains("rect") ? &(*button)["rect"] : nullptr;
        if (!rect || !rect->contains(key)) return fallback;
        const auto& v = (*rect)[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            ok = false;
            return fallback;
        }
        return Vec2{v[0].get<float>(), v[1].get<float>()};
    };
    bool ok = true;
    Vec2 anchorMin = pair("anchorMin", {0.5f, 0.5f}, ok);
    Vec2 anchorMax = pair("anchorMax", {0.5f, 0.5f}, ok);
    Vec2 position = pair("anchoredPosition", {0, 0}, ok);
    Vec2 size = pair("sizeDelta", {100, 100}, ok);
    Vec2 pivot = pair("pivot", {0.5f, 0.5f}, ok);
    // With unequal anchors the box stretches with its parent, and sizeDelta is then no longer its
    // size, so the sums below would not hold.
    if (!ok || anchorMin.x != anchorMax.x || anchorMin.y != anchorMax.y) {
        area.Error =
            "HintButton's rect is not a fixed-size box anchored to one point: give it equal "
            "anchorMin and anchorMax, an anchoredPosition and a sizeDelta";
        return area;
    }
    // Level canvas units: 1080 × 1920, centred, as the screen's reference size.
    Vec2 anchor{(anchorMin.x - 0.5f) * kCanvasWidth, (anchorMin.y - 0.5f) * kCanvasHeight};
    // With that anchor, a position of (-100, 200), a size of (120, 120) and a centred pivot, Min
    // is (540 - 100 - 60, -960 + 200 - 60) = (380, -820) and Max is (500, -700).
    area.Min = {anchor.x + position.x - pivot.x * size.x, anchor.y + position.y - pivot.y * size.y};
    area.Max = {area.Min.x + size.x, area.Min.y + size.y};
    area.Known = true;
    return area;
}

// Compares the upright box of each aimed part with the button's box, both in canvas units. Without
// a known button area the level parts are not looked at.
void CheckHintButton(const LevelCheckContext& c) {
    // Read once per assets root; a fault of the screen's file is told once, not once per level.
    static std::map<std::string, HintButtonArea> cache;
    // The entry is made only when the root is new, and fresh says so. The cache lasts as long as
    // the process, so an edit of the screen's file is not seen until the next run.
    auto [it, fresh] = cache.try_emplace(c.AssetsDir);
    if (fresh) it->second = ReadHintButtonArea(c.AssetsDir);
    const HintButtonArea& area = it->second;
    if (!area.Known) {
        // A root without the screen's file is passed over in silence; a file that is there but
        // unusable is reported while the first level is checked.
        if (fresh && area.Present) c.ReportFile("UI/Gameplay.json", area.Error);
        return;
    }
    for (const AimedPart& part : AimedParts(c.Root)) {
        Bounds b = LevelBounds(c.Root, part.Outline);
        // Width and height of the shared area, negative where the two boxes lie apart. A part over
        // x 300 to 420 and a button over 380 to 500 share 420 - 380 = 40 units.
        float w = std::min(b.Max.x, area.Max.x) - std::max(b.Min.x, area.Min.x);
        float h = std::min(b.Max.y, area.Max.y) - std::max(b.Min.y, area.Min.y);
        // A single point (a checkpoint's centre) is under the button when it lies within it.
        bool point = b.Max.x - b.Min.x < 1 && b.Max.y - b.Min.y < 1;
        // A point inside the button shares an area of size 0, so it needs the test with equality.
        // Larger parts must overlap by more than half a unit both ways, so that mere contact at an
        // edge passes.
        if (point ? (w >= 0 && h >= 0) : (w > 0.5f && h > 0.5f)) {
            std::string where = point ? " (at " + Int(b.Min.x) + ", " + Int(b.Min.y) + ")"
                                      : " (x " + Int(b.Min.x) + ".." + Int(b.Max.x) + ", y " +
                                            Int(b.Min.y) + ".." + Int(b.Max.y) + ")";
            c.Report(*part.Object,
                     part.What + where + " is under the hint button (x " + Int(area.Min.x) + ".." +
                         Int(area.Max.x) + ", y " + Int(area.Min.y) + ".." + Int(area.Max.y) +
                         "), where a press goes to the button: move it clear of the button");
        }
    }
}

// Gathers the move items first, because a picture can be excused by an item anywhere above it in
// the tree, then looks at every object of the level, the root included.
void CheckPointerTargets(const LevelCheckContext& c) {
    // A move zone takes a press on its items' own pictures; the move checks look at the items.
    std::set<const GameObject*> items;
    for (game::ZoneController* zone : Zones(c.Root)) {
        if (auto* move = dynamic_cast<game::MoveZoneController*>(zone)) {
            for (const auto& item : move->Items) items.insert(item.Get());
        }
    }
    for (GameObject* o : Descendants(c.Root)) {
        // Buttons and fields are meant to be pressed; the skeleton has its own check.
        if (o->GetComponent<ui::Button>() || o->GetComponent<ui::InputField>() ||
            o->GetComponent<skeleton::SkeletonGraphic>()) {
            continue;
        }
        // The walk starts at the object itself and goes up through its parents, so a picture
        // nested inside an item is excused along with the item.
        bool item = false;
        for (const GameObject* p = o; p; p = p->Parent()) {
            item = item || items.count(p) || p->GetComponent<game::MoveItemController>();
        }
        if (item) continue;
        for (ui::Graphic* g : o->GetComponents<ui::Graphic>()) {
            if (g->RaycastTarget) {
                c.Report(*o,
                         "a picture takes pointer events (RaycastTarget): presses on it never "
                         "reach a zone; set "
                         "\"RaycastTarget\": false");
                // One problem per object is enough, even if it carries several graphics.
                break;
            }
        }
    }
}

// Holds two separate checks: pass boxes against their own zone's touch area for the stroke zones
// of all levels, then touch areas against each other for unordered levels alone.
void CheckTouchAreas(const LevelCheckContext& c) {
    std::vector<game::ZoneController*> zones = Zones(c.Root);
    for (game::ZoneController* zone : zones) {
        // A stroke is fed only while the finger is over a touch area: a pass box beyond it is a
        // part of the pass area that no stroke can use.
        if (!dynamic_cast<game::DrawZoneController*>(zone) &&
            !dynamic_cast<game::DrawPathZoneController*>(zone) &&
            !dynamic_cast<game::EraseZoneController*>(zone)) {
            continue;
        }
        std::vector<physics::Collider2D*> touch = TouchColliders(*zone);
        if (touch.empty()) continue;  // the level check says so
        for (const auto& box : zone->PassBoxes()) {
            if (!box) continue;
            // Each corner may lie in a different touch box of the zone. The first corner outside
            // them all is reported and ends the loop, so a pass box gives at most one problem.
            for (Vec3 corner : ColliderOutline(*box)) {
                if (!InsideTouch(touch, corner)) {
                    c.Report(box->GetGameObject(),
                             "the pass box reaches beyond the zone's touch area: a stroke there "
                             "gets no points; make the touch area cover it");
                    break;
                }
            }
        }
    }
    // In an unordered level every zone is on at once, and a press where two touch areas overlap
    // goes to the greater ZoneId.
    auto* level = c.Root.GetComponent<game::NoOrderLevelController>();
    if (!level) return;
    // One touch collider with the upright box around it in canvas units. A zone with several touch
    // colliders has several of these.
    struct Area {
        game::ZoneController* Zone;
        physics::Collider2D* Collider;
        Vec2 Min, Max;
    };
    std::vector<Area> areas;
    for (game::ZoneController* zone : zones) {
        for (physics::Collider2D* t : TouchColliders(*zone)) {
            Area a{zone, t, {1e9f, 1e9f}, {-1e9f, -1e9f}};
            for (Vec3 p : ColliderOutline(*t)) {
                Vec2 q = LevelPoint(c.Root, p);
                a.Min = {std::min(a.Min.x, q.x), std::min(a.Min.y, q.y)};
                a.Max = {std::max(a.Max.x, q.x), std::max(a.Max.y, q.y)};
            }
            areas.push_back(a);
        }
    }
    for (size_t i = 0; i < areas.size(); ++i) {
        // Starting behind i takes each pair once. The problem is put on the later of the two, and
        // its message names the zone of the earlier one.
        for (size_t j = i + 1; j < areas.size(); ++j) {
            const Area& a = areas[i];
            const Area& b = areas[j];
            // Boxes of one zone may overlap freely, since a press on either reaches the same zone.
            if (a.Zone == b.Zone) continue;
            float w = std::min(a.Max.x, b.Max.x) - std::max(a.Min.x, b.Min.x);
            float h = std::min(a.Max.y, b.Max.y) - std::max(a.Min.y, b.Min.y);
            // Neighbours may share an edge or up to one unit: areas over x -300 to 0 and -0.5 to
            // 300 overlap by 0.5 and pass.
            if (w > 1 && h > 1) {
                c.Report(b.Collider->GetGameObject(),
                         "the touch area overlaps that of " + a.Zone->GetGameObject().Name +
                             ": in an unordered level a press there goes to the greater ZoneId; "
                             "keep the touch "
                             "areas apart");
            }
        }
    }
}

// Visits every object and tests whatever art it names: images, the sprite lists of move and fall
// zones, and the attachments of skeletons. File names are taken as relative to the assets root.
void CheckArtFiles(const LevelCheckContext& c) {
    const fs::path assets(c.AssetsDir);
    // Shared by all lookups of this call, so a missing file named by many objects is reported once
    // per level, on the first object met.
    std::set<std::string> reported;
    auto checkFile = [&](GameObject& object, const std::string& file, const std::string& what) {
        // An empty name means that no file is asked for. The order of the tests matters: a name
        // enters the set only after the file has proved to be missing.
        if (file.empty() || fs::exists(assets / file) || !reported.insert(file).second) return;
        c.Report(object,
                 what + " names " + file + ", which does not exist: add the file or fix the path");
    };
    // Tries the renderer's own polygon fill on a throwaway mesh, so the check accepts just the
    // outlines that drawing accepts.
    auto fills = [](const std::vector<Vec2>& outline) {
        render::Mesh scratch;
        return render::AppendPolygon(scratch, outline);
    };
    for (GameObject* o : Descendants(c.Root)) {
        if (auto* image = o->GetComponent<ui::Image>()) {
            checkFile(*o, image->Sprite, "the image's Sprite");
            // The polygon is tested only for an image without a Sprite.
            if (image->Shape == ui::ImageShape::Polygon && image->Sprite.empty() &&
                !fills(image->Points)) {
                c.Report(*o,
                         "the image's polygon cannot be filled (too few points, or an outline that "
                         "crosses "
                         "itself): reorder its Points into a simple outline");
            }
        }
        if (auto* move = o->GetComponent<game::MoveZoneController>()) {
            for (const std::string& s : move->listSprite) checkFile(*o, s, "listSprite");
        }
        if (auto* fall = o->GetComponent<game::FallZoneController>()) {
            checkFile(*o, fall->spriteBowlOrigin, "spriteBowlOrigin");
            for (const std::string& s : fall->listSpriteBowl) checkFile(*o, s, "listSpriteBowl");
        }
        auto* graphic = o->GetComponent<skeleton::SkeletonGraphic>();
        // Leaves the loop body for objects without a loaded skeleton, so a check meant for every
        // object has to stand above this line.
        if (!graphic || !graphic->HasData()) continue;
        const skeleton::SkeletonData& data = graphic->GetSkeleton().Data();
        for (const skeleton::SlotData& slot : data.Slots) {
            for (const skeleton::Attachment& a : slot.Attachments) {
                if (a.Kind == skeleton::AttachmentKind::Sprite) {
                    checkFile(*o, a.Image, graphic->SkeletonDataPath + " slot '" + slot.Name + "'");
                } else if (a.Kind == skeleton::AttachmentKind::Polygon && !fills(a.Points)) {
                    c.Report(*o, graphic->SkeletonDataPath + ": polygon '" + a.Name +
                                     "' of slot '" + slot.Name +
                                     "' cannot be filled (too few points, or an outline that "
                                     "crosses itself): "
                                     "reorder its points into a simple outline");
                }
            }
        }
    }
}

// Finds the scripts by file name, parses each one and tests where its first press lands. The
// gestures are not played here.
void CheckScripts(const LevelCheckContext& c) {
    const fs::path assets(c.AssetsDir);
    // The path has no extension, so its last part is the bare level name that the script names
    // begin with.
    const fs::path file = assets / c.Path;
    const std::string stem = file.filename().string();  // "Level3"
    std::vector<fs::path> scripts;
    std::error_code ec;
    // Characters with a meaning in patterns are escaped in the level's name first. For Level3 the
    // pattern takes Level3.solution.json, Level3.solution2.json and Level3.nearmiss-early.json;
    // the whole name must match, so Level30.solution.json stays out.
    const std::regex pattern(
        std::regex_replace(stem, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
        R"(\.(solution2?|nearmiss[A-Za-z0-9_.-]*)\.json)");
    // With the error code passed in, a folder that cannot be opened gives no entries instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        if (std::regex_match(entry.path().filename().string(), pattern))
            scripts.push_back(entry.path());
    }
    // A directory is listed in no fixed order; sorting keeps the reports the same from run to run.
    std::sort(scripts.begin(), scripts.end());

    std::vector<game::ZoneController*> zones = Zones(c.Root);
    bool unordered = c.Root.GetComponent<game::NoOrderLevelController>() != nullptr;
    for (const fs::path& script : scripts) {
        const std::string name =
            fs::path(c.Path).parent_path().string() + "/" + script.filename().string();
        // A parse failure is reported below with its text, so the log is kept quiet meanwhile. It
        // is switched on again before any path leaves the loop body.
        log::SetStderrEnabled(false);
        InputScriptResult parsed = LoadInputScript(script);
        log::SetStderrEnabled(true);
        if (!parsed.Ok) {
            c.ReportFile(name, "does not parse: " + parsed.Error);
            continue;
        }
        // Points into parsed.Script.Events, so it is good only within this turn of the loop.
        // Events before the first press are passed over.
        const ScriptEvent* press = nullptr;
        for (const ScriptEvent& e : parsed.Script.Events) {
            if (e.Kind == PointerEventKind::Down) {
                press = &e;
                break;
            }
        }
        if (!press) {
            c.ReportFile(name, "never presses: a script must begin a gesture on the level's zone");
            continue;
        }
        // Reference pixels have their origin at the bottom-left; world units are 192 canvas units.
        Vec2 canvas = parsed.Script.Units == ScriptUnits::World
                          ? Vec2{press->Position.x * 192.0f, press->Position.y * 192.0f}
                          : Vec2{press->Position.x - 540.0f, press->Position.y - 960.0f};
        // In world units a press at (1, -2) becomes canvas (192, -384); in pixels, (640, 400)
        // becomes (100, -560). The root's transform then takes the point to the scene's world
        // space, where the colliders are tested.
        Vec3 world = c.Root.GetTransform().TransformPoint(Vec3{canvas.x, canvas.y, 0});
        bool reaches = false;
        // For an unordered level any zone may take the first press, and the loop stops at the
        // first one that does.
        for (size_t i = 0; i < zones.size() && !reaches; ++i) {
            if (!unordered && i > 0) break;  // an ordered level begins with its first zone
            reaches = InsideTouch(TouchColliders(*zones[i]), world);
        }
        if (!reaches) {
            c.ReportFile(name, "its first press (line " + std::to_string(press->Line) +
                                   ", canvas " + std::to_string(static_cast<int>(canvas.x)) + ", " +
                                   std::to_string(static_cast<int>(canvas.y)) +
                                   ") is on no touch area of " +
                                   (unordered ? "the level's zones" : "the first zone") +
                                   ": move it onto the zone it plays");
        }
    }
}

// The checks do not build on each other; their order here sets only the order of the problems in
// the output.
void RunLevelChecks(const LevelCheckContext& c) {
    CheckLayout(c);
    CheckHintButton(c);
    CheckPointerTargets(c);
    CheckTouchAreas(c);
    CheckArtFiles(c);
    CheckScripts(c);
}

}  // namespace aha::tools
