list(APPEND TESSAVY_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Alignment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FeatureKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HalfSlots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MouldParameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MouldSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PartingOutline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneCompare.cpp
)
