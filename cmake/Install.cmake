# SPDX-License-Identifier: MIT
# Install layout and the Debian package.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/PanelModels.cmake)

# One executable; the other models are links to it (copies on Windows), as in the build folder.
install(TARGETS rk24 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} BUNDLE DESTINATION .)
foreach(model ${RK24_LINKED_MODELS})
    if(APPLE)
        continue()
    endif()
    if(WIN32)
        install(PROGRAMS $<TARGET_FILE:rk24> DESTINATION ${CMAKE_INSTALL_BINDIR}
                RENAME ${model}${CMAKE_EXECUTABLE_SUFFIX})
    else()
        install(CODE "file(CREATE_LINK rk24
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${model}\" SYMBOLIC)")
    endif()
endforeach()
# The sound module, where the program looks for it relative to its own folder.
install(TARGETS rk24soundmodule LIBRARY DESTINATION ${RK24_SOUND_MODULE_INSTALL_DIR})
if(TARGET hy3tool)
    install(TARGETS hy3tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(RK24_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/rk24)
if(APPLE)
    # Inside the bundle, where the program looks for them (src/settings/SettingsLocation).
    set(RK24_DATA_INSTALL_DIR rk24.app/Contents/Resources)
endif()
foreach(sub routes sounds plugins gtfs)
    if(EXISTS ${CMAKE_SOURCE_DIR}/data/${sub})
        install(DIRECTORY data/${sub} DESTINATION ${RK24_DATA_INSTALL_DIR}
                PATTERN "src" EXCLUDE)
    endif()
endforeach()

# The first-start defaults of every user, in the data folder (the program finds it from its own
# folder: <prefix>/bin -> <prefix>/share/rk24). Each user's own copy goes to ~/.config/rk24 at
# the first quit. The window places in it are not used: the program puts the windows itself.
# Each model has its own: they also mark the copy as installed, so it never writes beside itself.
foreach(model ${RK24_MODELS})
    install(CODE "execute_process(COMMAND \"$<TARGET_FILE:rk24-firstrun>\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${RK24_DATA_INSTALL_DIR}/${model}.in4\"
        \"\${CMAKE_INSTALL_PREFIX}/${RK24_DATA_INSTALL_DIR}\" COMMAND_ERROR_IS_FATAL ANY)")
endforeach()

# The desktop entries name the installed programs by their full path, so they start whatever
# the prefix. Menus look in /usr/share and /usr/local/share only; other prefixes are told how to
# add them. Every model gets rk24's entry with its own name and command.
set(rk24_desktop_models)
foreach(model ${RK24_MODELS})
    # model|words|words_ja: what its names add, - for nothing (the install script's lists drop
    # empty elements)
    set(row ${model})
    foreach(field DESKTOP DESKTOP_JA)
        if(RK24_MODEL_${model}_${field} STREQUAL "")
            string(APPEND row "|-")
        else()
            string(APPEND row "|${RK24_MODEL_${model}_${field}}")
        endif()
    endforeach()
    string(APPEND rk24_desktop_models "\"${row}\" ")
endforeach()
install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    file(READ \"${CMAKE_SOURCE_DIR}/data/desktop/rk24.desktop\" base)
    if(prefix STREQUAL \"/usr\" OR prefix STREQUAL \"/usr/local\")
        set(icon rk24)
    else()
        set(icon \"\${prefix}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps/rk24.svg\")
    endif()
    set(dest \"\$ENV{DESTDIR}\${prefix}/${CMAKE_INSTALL_DATADIR}/applications\")
    file(MAKE_DIRECTORY \"\${dest}\")
    foreach(row ${rk24_desktop_models})
        string(REPLACE \"|\" \";\" row \"\${row}\")
        list(GET row 0 model)
        list(GET row 1 words)
        list(GET row 2 words_ja)
        set(entry \"\${base}\")
        if(NOT words STREQUAL \"-\")
            string(REPLACE \"Name=Rumikado\\n\" \"Name=Rumikado \${words}\\n\" entry \"\${entry}\")
        endif()
        if(NOT words_ja STREQUAL \"-\")
            string(REPLACE \"Name[ja]=ルミカド\\n\" \"Name[ja]=ルミカド \${words_ja}\\n\" entry \"\${entry}\")
        endif()
        string(REPLACE \"Exec=rk24\" \"Exec=\${prefix}/${CMAKE_INSTALL_BINDIR}/\${model}\" entry \"\${entry}\")
        string(REPLACE \"Icon=rk24\" \"Icon=\${icon}\" entry \"\${entry}\")
        file(WRITE \"\${dest}/\${model}.desktop\" \"\${entry}\")
        message(STATUS \"Installing: \${dest}/\${model}.desktop\")
        if(NOT icon STREQUAL rk24 AND NOT DEFINED ENV{DESTDIR})
            message(STATUS \"To show it in the menu: xdg-desktop-menu install --novendor \${dest}/\${model}.desktop\")
        endif()
    endforeach()")

# What software centres show (AppStream), named by its component id.
install(FILES data/desktop/rk24.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME invalid.example.rk24.metainfo.xml)

install(FILES data/desktop/rk24.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES data/desktop/icons/${size}x${size}/rk24.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages and the package's documents, compressed as Debian wants them (gzip -9n: no name,
# no time stamp, so the package builds the same every time). Without gzip (Windows, a bare
# macOS) they are installed as they are.
find_program(RK24_GZIP gzip)
set(RK24_GZ_DIR ${CMAKE_BINARY_DIR}/packaging)
if(RK24_GZIP)
    set(gz .gz)
else()
    set(gz "")
endif()
set(RK24_GZ_FILES)
foreach(pair "packaging/man/rk24.1:rk24.1" "packaging/man/hy3tool.1:hy3tool.1"
        "packaging/changelog:changelog.Debian")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 target)
    if(RK24_GZIP)
        add_custom_command(OUTPUT ${RK24_GZ_DIR}/${target}${gz}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${RK24_GZ_DIR}
            COMMAND ${RK24_GZIP} -9nc ${CMAKE_SOURCE_DIR}/${source} > ${RK24_GZ_DIR}/${target}${gz}
            DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
    else()
        add_custom_command(OUTPUT ${RK24_GZ_DIR}/${target}
            COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${RK24_GZ_DIR}/${target}
            DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
    endif()
    list(APPEND RK24_GZ_FILES ${RK24_GZ_DIR}/${target}${gz})
endforeach()
add_custom_target(rk24-docs ALL DEPENDS ${RK24_GZ_FILES})
install(FILES ${RK24_GZ_DIR}/rk24.1${gz} ${RK24_GZ_DIR}/hy3tool.1${gz}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The other models are described in rk24's page.
if(NOT WIN32)
    foreach(model ${RK24_LINKED_MODELS})
        install(CODE "file(CREATE_LINK rk24.1${gz}
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/${model}.1${gz}\" SYMBOLIC)")
    endforeach()
endif()
install(FILES packaging/copyright ${RK24_GZ_DIR}/changelog.Debian${gz}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME rk24)

set(CPACK_PACKAGE_NAME rk24)
set(CPACK_PACKAGE_VENDOR "ルミカド developers")
set(CPACK_PACKAGE_CONTACT "ルミカド developers <rk24@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fare display simulator of a Japanese route bus")
# The extended description, wrapped for dpkg's 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "ルミカド simulates the fare display (運賃表示器) at the front of a Japanese"
    "route bus: 24 seven-segment fare cells with their ticket numbers, the"
    "scrolling 16-dot stop name, the backlight, the chimes, spoken announcements"
    "and the printed ticket."
    ""
    "Pick a route and a start section on the control panel and step the route"
    "stop by stop. Sample routes, sounds and a ticket plug-in are included;"
    "hy3tool makes route fare files from CSV or from a GTFS-JP feed and checks"
    "them."
    ""
    "It is meant for hobbyists, drivers in training and people who make route"
    "data.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://rk24.example.invalid/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# GStreamer decodes the sounds through Qt Multimedia: WAV with wavparse and MP3 with
# mpegaudioparse and mpg123audiodec (all -good). MIDI files are rendered to WAV by the program
# with libfluidsynth (from dpkg-shlibdeps) and a General MIDI soundfont: TimGM6mb (6 MB; about
# 35 MB of memory while a chime plays) before FluidR3 (145 MB; about 180 MB). GStreamer's
# midiparse and fluiddec (-bad) play only a file that cannot be rendered, so -bad is recommended
# there; a build without FluidSynth needs it for every MIDI sound.
get_target_property(rk24_sound_definitions rk24soundbackends COMPILE_DEFINITIONS)
set(rk24_gst_midi "")
set(rk24_gst_midi_fallback "")
if("RK24_HAVE_FLUIDSYNTH" IN_LIST rk24_sound_definitions)
    set(rk24_gst_midi_fallback ", gstreamer1.0-plugins-bad")
else()
    set(rk24_gst_midi "gstreamer1.0-plugins-bad, ")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic, fonts-ipafont-mincho, gstreamer1.0-plugins-good, ${rk24_gst_midi}timgm6mb-soundfont | fluid-soundfont-gm, qt6-speech-speechd-plugin")
# Announcements are spoken through speech-dispatcher; without it they silently do nothing.
# libmecab2 and its dictionary give the announcements readings espeak-ng can say; Qt's own
# dialogs speak Japanese with its translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "speech-dispatcher, speech-dispatcher-espeak-ng, libmecab2, mecab-ipadic-utf8, qt6-translations-l10n${rk24_gst_midi_fallback}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Stripped binaries; their debug symbols go to a separate rk24-dbgsym package (CPack strips
# them itself while it splits the symbols off, so CPACK_STRIP_FILES stays off).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# The same sources give the same package: every time stamp in it is the last commit's
# (SOURCE_DATE_EPOCH, unless the caller set one), read when cpack runs.
configure_file(${CMAKE_SOURCE_DIR}/cmake/CPackProject.cmake.in
               ${CMAKE_BINARY_DIR}/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProject.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DbgsymMd5sums.cmake)
include(CPack)
