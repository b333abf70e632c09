# SPDX-License-Identifier: MIT
# Libraries outside Qt, found the way each platform ships them: a CMake package (vcpkg,
# Homebrew's minizip-ng), else pkg-config (Debian), else the bare header and library.
# Each ends as one target: rk24::minizip, rk24::mp3lame.

# minizip: the zip reader of the GTFS import.
if(NOT TARGET rk24::minizip)
    add_library(rk24::minizip INTERFACE IMPORTED)
    find_package(unofficial-minizip CONFIG QUIET)
    find_package(minizip CONFIG QUIET)
    find_package(PkgConfig QUIET)
    if(TARGET unofficial::minizip::minizip)
        target_link_libraries(rk24::minizip INTERFACE unofficial::minizip::minizip)
    elseif(TARGET MINIZIP::minizip)
        target_link_libraries(rk24::minizip INTERFACE MINIZIP::minizip)
    elseif(PKG_CONFIG_FOUND)
        pkg_check_modules(MINIZIP IMPORTED_TARGET minizip)
    endif()
    if(NOT TARGET unofficial::minizip::minizip AND NOT TARGET MINIZIP::minizip)
        if(TARGET PkgConfig::MINIZIP)
            target_link_libraries(rk24::minizip INTERFACE PkgConfig::MINIZIP)
        else()
            find_path(RK24_MINIZIP_INCLUDE_DIR unzip.h PATH_SUFFIXES minizip)
            find_library(RK24_MINIZIP_LIBRARY NAMES minizip unzip)
            find_package(ZLIB REQUIRED)
            if(NOT RK24_MINIZIP_INCLUDE_DIR OR NOT RK24_MINIZIP_LIBRARY)
                message(FATAL_ERROR "minizip not found (Debian: libminizip-dev; vcpkg: minizip; "
                                    "Homebrew: minizip)")
            endif()
            target_include_directories(rk24::minizip INTERFACE ${RK24_MINIZIP_INCLUDE_DIR})
            target_link_libraries(rk24::minizip INTERFACE ${RK24_MINIZIP_LIBRARY} ZLIB::ZLIB)
        endif()
    endif()
endif()

# LAME: the MP3 encoder of the sample-sound generator.
if(NOT TARGET rk24::mp3lame)
    find_path(RK24_LAME_INCLUDE_DIR lame/lame.h)
    find_library(RK24_LAME_LIBRARY NAMES mp3lame libmp3lame libmp3lame-static)
    if(NOT RK24_LAME_INCLUDE_DIR OR NOT RK24_LAME_LIBRARY)
        message(FATAL_ERROR "LAME not found (Debian: libmp3lame-dev; vcpkg: mp3lame; Homebrew: lame)")
    endif()
    add_library(rk24::mp3lame UNKNOWN IMPORTED)
    set_target_properties(rk24::mp3lame PROPERTIES IMPORTED_LOCATION ${RK24_LAME_LIBRARY}
                                                   INTERFACE_INCLUDE_DIRECTORIES ${RK24_LAME_INCLUDE_DIR})
endif()
