list(APPEND TESSAVY_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AutoFeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Cutters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DraftAnalysis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FeatureGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FeatureMeshes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FeaturePlacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Generation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeometryLimits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MouldParameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MouldSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaceShape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShotReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shrinkage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StlExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolHints.cpp
)
