list(APPEND TESSAVY_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ViewMath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OrbitCamera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PartingOutline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectTransforms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Alignment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Patterns.cpp
)
list(APPEND TESSAVY_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasGenerate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasPicking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasFeatures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasFeatureRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasTools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLCanvasAlign.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GridRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewportShaders.cpp
)
