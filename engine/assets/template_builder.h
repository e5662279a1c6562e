#pragma once
// Phase one and two of template loading: parse, check and build a template's tree detached, and
// assign its references. Attaching (phase three) is the caller's, and only when nothing was wrong.
// Internal to engine/assets; the public face is template_loader.h.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/template_loader.h"

namespace aha {

struct BuildResult {
    std::vector<std::unique_ptr<GameObject>> Roots;  // detached; empty when there were problems
    std::vector<TemplateProblem> Problems;
    bool Ok() const { return Problems.empty(); }
};

// Never throws. The World only creates the detached objects; nothing is attached to it.
BuildResult BuildTemplate(World& world, const ComponentRegistry& registry, Resources& resources,
                          const TemplateOptions& options, std::string_view path, TemplateUse use);

}  // namespace aha
