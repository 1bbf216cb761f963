list(APPEND TESSAVY_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ChannelDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogHeader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FeatureListDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Palette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PatternDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoundedButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StlExportDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolCard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransformDialogs.cpp
)
