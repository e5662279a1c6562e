# The erase zone: one stroke that scratches the picture away over every erase point.
target_sources(aha_game PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/erase_zone_controller.cpp)
