list(APPEND TESSAVY_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CreateFixtureDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FixtureCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FixtureCanvasRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FixtureCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FixtureEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FixtureEditorCards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FixtureEditorSave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InjectionPointDialog.cpp
)
