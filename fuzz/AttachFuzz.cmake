# Included through CMAKE_PROJECT_INCLUDE by scripts/fuzz.sh while the top-level list does not
# add the fuzz folder itself: reads fuzz/CMakeLists.txt once the whole tree has been read.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${CMAKE_SOURCE_DIR}/fuzz/CMakeLists.txt)
