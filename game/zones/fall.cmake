# The fall zone: the bowl that catches falling items in order, and the items' endless falls.
target_sources(aha_game PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/fall_item_controller.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/fall_zone_components.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/fall_zone_controller.cpp)
target_link_libraries(aha_game PUBLIC aha_tween)
