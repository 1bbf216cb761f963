list(APPEND TESSAVY_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Arrange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutoOrient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectTransforms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParameterCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PartFit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Patterns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SeatParts.cpp
)
