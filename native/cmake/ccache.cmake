# Compiles through ccache when it is installed (every build folder: normal, sanitizers, fuzz, the Windows tests).
# Paths under the repository are hashed relative to it and the build folder is left out of the hash, so a second
# clone of the tree (CI's) reuses what this one compiled. -DDEZAVU_CCACHE=OFF compiles without it.
option(DEZAVU_CCACHE "Compile through ccache when it is installed" ON)
find_program(DEZAVU_CCACHE_PROGRAM ccache)
if(DEZAVU_CCACHE AND DEZAVU_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  get_filename_component(DEZAVU_REPO_ROOT "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
    "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${DEZAVU_REPO_ROOT}" CCACHE_NOHASHDIR=1 "${DEZAVU_CCACHE_PROGRAM}")
endif()
