# SPDX-License-Identifier: MIT
# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS). CPack writes the
# -dbgsym package's md5sums with the absolute paths of its staging folder, so dpkg --verify
# finds none of the files and the package holds the build folder. The list is written again
# with the package's own paths and the package rebuilt around it, with the same time stamps.
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
    return()
endif()
foreach(package ${CPACK_PACKAGE_FILES})
    if(NOT package MATCHES "\\.ddeb$")
        continue()
    endif()
    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND ${DPKG_DEB} -R "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(READ "${tree}/DEBIAN/md5sums" sums)
    string(REGEX REPLACE "  /[^\n]*/_CPack_Packages/[^/\n]*/DEB/[^/\n]*/" "  " fixed "${sums}")
    if(NOT fixed STREQUAL sums)
        file(WRITE "${tree}/DEBIAN/md5sums" "${fixed}")
        if(DEFINED ENV{SOURCE_DATE_EPOCH})
            execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" "${tree}/DEBIAN/md5sums")
        endif()
        execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zgzip -b "${tree}" "${package}"
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(REMOVE_RECURSE "${tree}")
endforeach()
