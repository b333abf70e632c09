# Install layout and the Debian package.
include(GNUInstallDirs)

install(TARGETS rk24 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET hy3tool)
    install(TARGETS hy3tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(RK24_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/rk24)
foreach(sub routes sounds plugins gtfs)
    if(EXISTS ${CMAKE_SOURCE_DIR}/data/${sub})
        install(DIRECTORY data/${sub} DESTINATION ${RK24_DATA_INSTALL_DIR}
                PATTERN "src" EXCLUDE)
    endif()
endforeach()

# A first settings file next to the installed program, pointing at the installed samples.
install(CODE "execute_process(COMMAND \"$<TARGET_FILE:rk24-firstrun>\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/rk24.in4\"
    \"\${CMAKE_INSTALL_PREFIX}/${RK24_DATA_INSTALL_DIR}\" COMMAND_ERROR_IS_FATAL ANY)")

install(FILES data/desktop/rk24.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/desktop/rk24.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME rk24)
set(CPACK_PACKAGE_VENDOR "ルミカド developers")
set(CPACK_PACKAGE_CONTACT "ルミカド developers <rk24@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fare display simulator of a Japanese route bus")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic, fonts-ipafont-mincho, gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly, gstreamer1.0-plugins-bad, fluid-soundfont-gm, qt6-speech-speechd-plugin")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
