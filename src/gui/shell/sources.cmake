list(APPEND TESSAVY_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AutoLayoutCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FeatureCards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FeatureParameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportPipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LeftPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameAutosave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameFeatures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameMould.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MouldRuns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameProject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFrameTransforms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MouldChecksCard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SectionViewMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartupDialog.cpp
)
