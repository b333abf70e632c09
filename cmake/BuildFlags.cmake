# SPDX-License-Identifier: MIT
# Warnings, hardening and reproducible paths for every target.

if(MSVC)
    # Sources are UTF-8 (Japanese texts in string literals).
    add_compile_options(/W4 /utf-8 /permissive- /Zc:__cplusplus)
    if(RK24_WERROR)
        add_compile_options(/WX)
    endif()
    return()
endif()

add_compile_options(-Wall -Wextra)
if(RK24_WERROR)
    add_compile_options(-Werror)
endif()

# The build's own folders do not end up in the objects (debug info, __FILE__, the compile
# folder): builds in different folders give the same bytes. The build folder last: it may lie
# inside the source folder, and the last matching map wins. No trailing slash, so the compile
# folder itself (the build folder) is mapped too.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}=./build)

# Hardening as the distribution builds its packages: stack protector, FORTIFY, immediate
# binding. Taken from dpkg-buildflags where there is one (hardening=+all), else the same set by
# hand. Off for the sanitizer and fuzzer builds, whose run-time replaces the checked functions.
option(RK24_HARDENING "Build with the distribution's hardening flags" ON)
if(NOT RK24_HARDENING OR RK24_SANITIZE OR RK24_FUZZ)
    return()
endif()

find_program(RK24_DPKG_BUILDFLAGS dpkg-buildflags)
set(rk24_compile_flags)
set(rk24_link_flags)
if(RK24_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${RK24_DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
        endif()
        separate_arguments(flags UNIX_COMMAND "${flags}")
        foreach(flag ${flags})
            # The build type chooses optimisation and debug info; the prefix maps are set above;
            # PIE comes from the compiler's defaults (and CMake's POSITION_INDEPENDENT_CODE).
            if(flag MATCHES "^-(g|O[0-9s]?)$" OR flag MATCHES "prefix-map=" OR
               flag MATCHES "^-specs=")
                continue()
            endif()
            if(kind STREQUAL LDFLAGS)
                list(APPEND rk24_link_flags ${flag})
            else()
                list(APPEND rk24_compile_flags ${flag})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES rk24_compile_flags)
else()
    set(rk24_compile_flags -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat
                           -Werror=format-security)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        list(APPEND rk24_compile_flags -fstack-clash-protection)
        set(rk24_link_flags -Wl,-z,relro -Wl,-z,now)
    endif()
endif()

foreach(flag ${rk24_compile_flags})
    # FORTIFY needs optimisation: a Debug build would only warn about it.
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    else()
        add_compile_options(${flag})
    endif()
endforeach()
add_link_options(${rk24_link_flags})
message(STATUS "Hardening: ${rk24_compile_flags} ${rk24_link_flags}")
