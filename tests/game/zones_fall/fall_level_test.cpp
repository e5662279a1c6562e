// The fall zone's fixture puzzle (Level1) replayed to its win, and what the zone draws.

#include <gtest/gtest.h>

#include "tests/game/zones_fall/fall_rig.h"

namespace aha::game::test {
namespace {

}  // namespace
}  // namespace aha::game::test
