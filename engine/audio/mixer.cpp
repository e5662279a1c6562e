/*
 * Keeps a tree of volume groups as a flat list and turns their dB values into linear gains that
 * voices can read. Changes to a group's volume, whether from its asset value or from an exposed
 * parameter, are clamped, stored and then passed to Publish, which refreshes the gains below it.
 * Lookups scan the list by path or parameter name and work on raw pointers; Share turns these into
 * owning references at the public boundary.
 */
#include "engine/audio/mixer.h"

#include <cmath>

#include "engine/audio/decibel.h"
#include "engine/core/log.h"

namespace aha::audio {

std::shared_ptr<Mixer> Mixer::Create(std::string mixerName, float masterDb) {
    return std::make_shared<Mixer>(Token{}, std::move(mixerName), masterDb);
}

// Works on raw pointers throughout: shared_from_this is not usable until construction has
// finished, so Share must not be called here.
Mixer::Mixer(Token, std::string mixerName, float masterDb) : name(std::move(mixerName)) {
    auto master = std::unique_ptr<MixerGroup>(new MixerGroup());
    master->name = "Master";
    master->fullPath = "Master";
    master->mixer = this;
    master->volumeDb = master->defaultVolumeDb = ClampDb(masterDb);
    groups.push_back(std::move(master));
    Publish(*groups.front());
}

GroupPtr Mixer::Share(MixerGroup* group) {
    if (!group) return nullptr;
    // The pointer refers to the group but shares the mixer's reference count, so the group is
    // never deleted through it; the mixer's unique_ptr does that.
    return GroupPtr(shared_from_this(), group);  // aliasing: the group keeps its mixer alive
}

GroupPtr Mixer::Master() {
    return Share(groups.front().get());
}

bool Mixer::Owns(const MixerGroup& group) const {
    return group.mixer == this;
}

MixerGroup* Mixer::FindRaw(std::string_view fullPath) const {
    for (const auto& g : groups) {
        if (g->fullPath == fullPath) return g.get();
    }
    return nullptr;
}

MixerGroup* Mixer::FindParameter(std::string_view parameterName) const {
    // Groups without a parameter store an empty name, so an empty query would otherwise match the
    // first unbound group.
    if (parameterName.empty()) return nullptr;
    for (const auto& g : groups) {
        if (g->parameter == parameterName) return g.get();
    }
    return nullptr;
}

// Appending after the parent exists is what keeps the list parents-first, the order Publish relies
// on.
GroupPtr Mixer::AddGroup(const MixerGroup& parent, std::string groupName, float volumeDb) {
    std::string where = "audio: mixer '" + name + "': ";
    if (!Owns(parent)) {
        log::Error(where + "group '" + groupName + "' added under a group of another mixer");
        return nullptr;
    }
    if (groupName.empty() || groupName.find('/') != std::string::npos) {
        log::Error(where + "group name '" + groupName + "' must be non-empty and without '/'");
        return nullptr;
    }
    std::string path = parent.fullPath + "/" + groupName;
    // Since names hold no '/', a path can only clash with a sibling of the same name, so this
    // check also enforces unique sibling names.
    if (FindRaw(path)) {
        log::Error(where + "group '" + path + "' already exists");
        return nullptr;
    }
    auto group = std::unique_ptr<MixerGroup>(new MixerGroup());
    group->name = std::move(groupName);
    group->fullPath = std::move(path);
    // The address stays valid as the list grows, because the vector moves the unique_ptrs and not
    // the groups themselves.
    group->parent = const_cast<MixerGroup*>(&parent);
    group->mixer = this;
    group->volumeDb = group->defaultVolumeDb = ClampDb(volumeDb);
    MixerGroup* raw = group.get();
    groups.push_back(std::move(group));
    Publish(*raw);
    return Share(raw);
}

GroupPtr Mixer::AddGroup(std::string_view parentPath, std::string groupName, float volumeDb) {
    MixerGroup* parent = FindRaw(parentPath);
    if (!parent) {
        log::Error("audio: mixer '" + name + "': no group '" + std::string(parentPath) +
                   "' to add '" + groupName + "' under");
        return nullptr;
    }
    return AddGroup(*parent, std::move(groupName), volumeDb);
}

void Mixer::SetDefaultVolume(MixerGroup& group, float volumeDb) {
    if (!Owns(group)) return;
    group.defaultVolumeDb = ClampDb(volumeDb);
    // While a parameter drives the group, only the stored default changes; it is heard once
    // ClearFloat runs.
    if (!group.overridden) group.volumeDb = group.defaultVolumeDb;
    Publish(group);
}

GroupPtr Mixer::FindGroup(std::string_view fullPath) {
    return Share(FindRaw(fullPath));
}

std::vector<GroupPtr> Mixer::FindMatchingGroups(std::string_view subPath) {
    std::vector<GroupPtr> out;
    for (const auto& g : groups) {
        if (g->fullPath.find(subPath) != std::string::npos) out.push_back(Share(g.get()));
    }
    return out;
}

std::vector<GroupPtr> Mixer::Groups() {
    // An empty string is found at position 0 of any path, so every group matches.
    return FindMatchingGroups("");
}

bool Mixer::ExposeParameter(std::string parameterName, const MixerGroup& group) {
    std::string where = "audio: mixer '" + name + "': parameter '" + parameterName + "' ";
    if (parameterName.empty()) {
        log::Error("audio: mixer '" + name + "': an exposed parameter needs a name");
        return false;
    }
    if (!Owns(group)) {
        log::Error(where + "bound to a group of another mixer");
        return false;
    }
    if (FindParameter(parameterName)) {
        log::Error(where + "is already exposed");
        return false;
    }
    if (!group.parameter.empty()) {
        log::Error(where + "cannot bind '" + group.fullPath + "', already driven by '" +
                   group.parameter + "'");
        return false;
    }
    // Copied here because the name is moved into parameterOrder next. The group's own field is
    // what FindParameter searches; parameterOrder only records the order of exposure.
    const_cast<MixerGroup&>(group).parameter = parameterName;
    parameterOrder.push_back(std::move(parameterName));
    return true;
}

std::vector<std::string> Mixer::ExposedParameters() const {
    return parameterOrder;
}

bool Mixer::SetFloat(std::string_view parameterName, float db) {
    MixerGroup* group = FindParameter(parameterName);
    // NaN is refused before clamping, since ClampDb would turn it into -80 dB and mute the group.
    if (!group || std::isnan(db)) return false;
    // The clamped value is what GetFloat reports: after SetFloat with 30 it returns 20.
    group->volumeDb = ClampDb(db);
    group->overridden = true;
    Publish(*group);
    return true;
}

std::optional<float> Mixer::GetFloat(std::string_view parameterName) const {
    const MixerGroup* group = FindParameter(parameterName);
    if (!group) return std::nullopt;
    return group->volumeDb;
}

bool Mixer::ClearFloat(std::string_view parameterName) {
    MixerGroup* group = FindParameter(parameterName);
    if (!group) return false;
    group->overridden = false;
    group->volumeDb = group->defaultVolumeDb;
    Publish(*group);
    return true;
}

void Mixer::Publish(MixerGroup& changed) {
    // Groups are stored parents-first, so one pass from the changed group down is enough: every
    // descendant comes after it, and each reads its parent's freshly published gain.
    bool reached = false;
    for (auto& g : groups) {
        if (g.get() == &changed) reached = true;
        if (!reached) continue;
        float parentGain = g->parent ? g->parent->effectiveGain->load() : 1.0f;
        // With Master at 0 dB, a child at -20 dB gets 1 × 0.1 = 0.1, and a grandchild at -20 dB
        // gets 0.1 × 0.1 = 0.01. Later groups outside the changed subtree are recomputed too, to
        // the same value, as their inputs have not changed.
        g->effectiveGain->store(parentGain * DbToGain(g->volumeDb));
    }
}

}  // namespace aha::audio
