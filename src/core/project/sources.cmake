list(APPEND TESSAVY_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ProjectFields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectLoad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Recovery.cpp
)
