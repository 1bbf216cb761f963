# The GL entry-point loader (window and GL side).
list(APPEND TESSAVY_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GLLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLFunctions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLDriverWarmUp.cpp
)
