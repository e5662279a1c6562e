# The draw-path zone: a stroke through checkpoints in order.
target_sources(aha_game PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/draw_path_zone_controller.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/draw_path_zone_components.cpp)
