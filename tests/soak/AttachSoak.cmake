# Included through CMAKE_PROJECT_INCLUDE by scripts/soak.sh while tests/CMakeLists.txt does not
# add the soak folder itself: reads tests/soak/CMakeLists.txt once the whole tree has been read.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${CMAKE_SOURCE_DIR}/tests/soak/CMakeLists.txt)
