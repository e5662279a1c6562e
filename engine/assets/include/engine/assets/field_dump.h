#pragma once
// Human-readable dumps of reflected fields and object trees, for debugging and for tests that
// compare a loaded tree with what its template says. Not a file format: do not parse it.
//
//   DrawZoneController
//     MinLineLength: 0.5
//     Hint: 'HintArrow'
//     Zone: [2]
//       - ZoneController on 'Zone0'
//       - none
//     Home: {
//       At: (1, 2)
//     }

#include <string>

namespace aha {

class Component;
class GameObject;

// The component's type name, then one line per field Visit lists, indented by two spaces.
std::string DumpFields(Component& component);

// The object and its descendants: name, active flag, layer, transform, then each component's
// fields. Each level indents by two spaces more.
std::string DumpTree(GameObject& object);

}  // namespace aha
