list(APPEND TESSAVY_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CreaseSplit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Decimate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KernelGuard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KernelProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshImport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshResolution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshToSolid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshTopology.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelBuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PolygonTriangulation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShapeClosure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShapeTriangles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Simplify.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StepReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StepScan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StlReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextChunks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreeMfReader.cpp
)

# Mesh simplification libraries (Debian: libmeshoptimizer-dev, libopenmesh-dev). Both ship CMake
# package files, but only the plain header and library files are relied on, so a package whose
# CMake files are missing or differ still builds.
find_package(meshoptimizer CONFIG QUIET)
if(TARGET meshoptimizer::meshoptimizer)
  set(TESSAVY_MESHOPTIMIZER meshoptimizer::meshoptimizer)
else()
  find_path(MESHOPTIMIZER_INCLUDE_DIR meshoptimizer.h REQUIRED)
  find_library(MESHOPTIMIZER_LIBRARY meshoptimizer REQUIRED)
  set(TESSAVY_MESHOPTIMIZER ${MESHOPTIMIZER_LIBRARY})
  include_directories(SYSTEM ${MESHOPTIMIZER_INCLUDE_DIR})
endif()
find_path(OPENMESH_INCLUDE_DIR OpenMesh/Tools/Decimater/DecimaterT.hh REQUIRED)
find_library(OPENMESH_CORE_LIBRARY OpenMeshCore REQUIRED)
find_library(OPENMESH_TOOLS_LIBRARY OpenMeshTools REQUIRED)
# 3MF files (Debian: lib3mf-dev): its C interface, header folder and library.
find_path(LIB3MF_INCLUDE_DIR Model/COM/NMR_DLLInterfaces.h PATH_SUFFIXES lib3mf REQUIRED)
find_library(LIB3MF_LIBRARY 3MF REQUIRED)
# The core library is declared after the area lists are read: link it at the end of this folder.
cmake_language(DEFER CALL target_link_libraries tessavy_core PUBLIC
  ${TESSAVY_MESHOPTIMIZER} ${OPENMESH_TOOLS_LIBRARY} ${OPENMESH_CORE_LIBRARY} ${LIB3MF_LIBRARY})
cmake_language(DEFER CALL target_include_directories tessavy_core SYSTEM PUBLIC ${OPENMESH_INCLUDE_DIR} ${LIB3MF_INCLUDE_DIR})
# OpenMesh's headers use M_PI; its packages define this for their users.
cmake_language(DEFER CALL target_compile_definitions tessavy_core PUBLIC _USE_MATH_DEFINES)
