# The move zone: drag items onto a target in order.
target_sources(aha_game PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/move_item_controller.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/move_zone_components.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/move_zone_controller.cpp)
target_link_libraries(aha_game PUBLIC aha_tween)
