# Platform layers: the GL entry-point loader and the window-manager requests.
include(${CMAKE_CURRENT_LIST_DIR}/gl/sources.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/window/sources.cmake OPTIONAL)
