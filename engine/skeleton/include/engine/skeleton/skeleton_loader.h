#pragma once
// Reads our skeleton JSON format (described in docs/skeleton.md) into a SkeletonData.
//
// A file with any error is refused as a whole: each problem is logged as an error naming the file
// and the JSON pointer of the field ("skeleton: door.json: /bones/2/parent: no bone named
// \"arm\" before this one"), and the result is nullptr. Unknown fields only log a warning, to
// catch typos without refusing the file. Nothing throws.

#include <memory>
#include <string>
#include <string_view>

#include "engine/skeleton/skeleton_data.h"

namespace aha::skeleton {

// Loads a file. The data's Name is the file name without folder and extension.
std::shared_ptr<const SkeletonData> LoadSkeletonData(const std::string& path);

// Parses text; `sourceName` names it in log lines and becomes the data's Name.
std::shared_ptr<const SkeletonData> ParseSkeletonData(std::string_view json,
                                                      std::string_view sourceName);

}  // namespace aha::skeleton
