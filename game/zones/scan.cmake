target_sources(aha_game PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/item_fly.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scan_zone_components.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scan_zone_controller.cpp)
