# Included by the `fuzz` preset right after the top-level project() call.
# The fuzz targets link the game's libraries, so they are defined at the end
# of the top-level CMakeLists.txt, once every other target exists: a deferred
# call runs there.
if(KAV_BUILD_FUZZ)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${CMAKE_SOURCE_DIR}/fuzz/FuzzTargets.cmake)
endif()
