list(APPEND TESSAVY_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CreaseSplit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KernelGuard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshImport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshToSolid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelBuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShapeTriangles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Simplify.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StepReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StlReader.cpp
)
list(APPEND TESSAVY_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ImportPipeline.cpp
)
