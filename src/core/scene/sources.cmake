list(APPEND TESSAVY_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Alignment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Arrange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutoOrient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HalfSlots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectTransforms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParameterCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PartFit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PartingOutline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Patterns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneCompare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SeatParts.cpp
)
