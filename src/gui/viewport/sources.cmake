list(APPEND TESSAVY_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasAlign.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasFeatureRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasFeatures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasPicking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PickBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasTools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GridRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModeHints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewportShaders.cpp
)
