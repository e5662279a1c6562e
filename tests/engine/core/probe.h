/*
 * Turns each engine hook on a component into a text line in a journal that the test owns, so that
 * a test can ask whether, where and how often a hook ran. Awake, Start and Update note their line
 * first and then run an optional callback, so what the callback writes lands after the hook's own
 * line.
 */
#pragma once
// A component that records its hooks into a shared journal, for life-cycle order tests.

#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace aha::test {

struct Journal {
    std::vector<std::string> Lines;
    bool Has(const std::string& line) const {
        for (const auto& l : Lines) {
            if (l == line) return true;
        }
        return false;
    }
    // Gives the first match, so a repeated line such as an Update is found at its earliest run; -1
    // means it is absent.
    int IndexOf(const std::string& line) const {
        for (size_t i = 0; i < Lines.size(); ++i) {
            if (Lines[i] == line) return static_cast<int>(i);
        }
        return -1;
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : Lines) n += l == line ? 1 : 0;
        return n;
    }
};

class Probe : public Component {
    AHA_COMPONENT(Probe)
public:
    explicit Probe(Journal* out = nullptr, std::string name = {})
        : journal(out), tag(std::move(name)) {}
    std::function<void()> OnUpdate;
    std::function<void()> OnStart;
    std::function<void()> OnAwake;

protected:
    void Awake() override {
        Note("Awake");
        if (OnAwake) OnAwake();
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (OnStart) OnStart();
    }
    void Update() override {
        Note("Update");
        if (OnUpdate) OnUpdate();
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

private:
    // Tag "a" and hook "Start" give "a.Start". Without a journal the hook is dropped, but the
    // callbacks still run.
    void Note(const char* hook) {
        if (journal) journal->Lines.push_back(tag + "." + hook);
    }
    // Not owned: the journal must outlive the probe.
    Journal* journal;
    std::string tag;
};

}  // namespace aha::test
