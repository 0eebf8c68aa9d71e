# The Debian package (`make package`): the three programs, the desktop entry, its icon and
# the data file type it opens, the AppStream metadata software centres list it by, man pages,
# README and copyright.
include(GNUInstallDirs)
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets SerialPort)

set(VYL_LINUX ${PROJECT_SOURCE_DIR}/resources/linux)
set(VYL_PACKAGE_STAGE ${PROJECT_BINARY_DIR}/package-files)
set(VYL_ICON_SIZES 16 22 24 32 48 64 128 256)

# Icons drawn by the program's own painting code, so the menu shows what the window shows.
add_executable(vyl-icon-render ${PROJECT_SOURCE_DIR}/src/qt/tools/IconRender.cpp)
target_link_libraries(vyl-icon-render PRIVATE vylqt)
set(VYL_ICON_PNGS)
foreach(size ${VYL_ICON_SIZES})
    list(APPEND VYL_ICON_PNGS ${VYL_PACKAGE_STAGE}/icons/${size}x${size}/apps/vyl.png)
endforeach()
set(VYL_ICON_DIRS ${VYL_ICON_PNGS})
list(TRANSFORM VYL_ICON_DIRS REPLACE "/vyl.png$" "")
add_custom_command(OUTPUT ${VYL_ICON_PNGS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VYL_ICON_DIRS}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:vyl-icon-render> ${VYL_PACKAGE_STAGE}/icons ${VYL_ICON_SIZES}
    DEPENDS vyl-icon-render
    COMMENT "Drawing the program icon")

# Man pages from each program's --help and --version.
find_program(HELP2MAN help2man)
find_program(GZIP gzip REQUIRED)
set(VYL_MAN_PAGES)
set(VYL_WHATIS_vyl "edit and program the configuration of a VYL Alarm Reporting Unit")
set(VYL_WHATIS_vylctl "work on VYL unit configuration files and program the unit")
set(VYL_WHATIS_vyl-unit-sim "simulated VYL Alarm Reporting Units on pseudo-terminals or TCP ports")
if(HELP2MAN)
    foreach(prog vyl vylctl vyl-unit-sim)
        set(page ${VYL_PACKAGE_STAGE}/man/${prog}.1)
        set(include_args)
        if(EXISTS ${VYL_LINUX}/${prog}.h2m)
            set(include_args --include=${VYL_LINUX}/${prog}.h2m)
        endif()
        add_custom_command(OUTPUT ${page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${VYL_PACKAGE_STAGE}/man
            COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                    ${HELP2MAN} --no-info --section=1 --source=Calvane
                    "--name=${VYL_WHATIS_${prog}}" ${include_args}
                    --output=${page} $<TARGET_FILE:${prog}>
            COMMAND ${GZIP} -9nf ${page}
            DEPENDS ${prog} ${VYL_LINUX}/vyl.h2m
            COMMENT "Writing the ${prog} man page")
        list(APPEND VYL_MAN_PAGES ${page}.gz)
    endforeach()
else()
    message(WARNING "help2man not found: the package is built without man pages "
                    "(scripts/install-deps.sh installs it)")
endif()

# The Debian changelog the package must carry, compressed without a time stamp; the package
# is native (no Debian revision), so it is plain changelog.gz.
set(VYL_CHANGELOG ${VYL_PACKAGE_STAGE}/changelog)
string(TIMESTAMP VYL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${VYL_CHANGELOG}.in
"vyl (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- Calvane <support@calvane.invalid>  \@VYL_CHANGELOG_DATE\@
")
configure_file(${VYL_CHANGELOG}.in ${VYL_CHANGELOG} @ONLY)
add_custom_command(OUTPUT ${VYL_CHANGELOG}.gz
    COMMAND ${GZIP} -9nkf ${VYL_CHANGELOG}
    DEPENDS ${VYL_CHANGELOG})

add_custom_target(vyl-package-files ALL DEPENDS ${VYL_ICON_PNGS} ${VYL_MAN_PAGES}
                                                ${VYL_CHANGELOG}.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(FILES ${VYL_LINUX}/vyl.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VYL_LINUX}/com.calvane.vyl.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VYL_LINUX}/vyl.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME vyl)
install(FILES ${VYL_LINUX}/vyl-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME vyl.xml)
install(FILES ${VYL_LINUX}/vyl.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${VYL_ICON_SIZES})
    install(FILES ${VYL_PACKAGE_STAGE}/icons/${size}x${size}/apps/vyl.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
if(VYL_MAN_PAGES)
    install(FILES ${VYL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${VYL_LINUX}/copyright ${VYL_CHANGELOG}.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vyl)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vyl)
set(CPACK_PACKAGE_VENDOR Calvane)
set(CPACK_PACKAGE_CONTACT "Calvane <support@calvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmer for the VYL Alarm Reporting Unit")
# The synopsis is the summary above; CPack indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "vyl edits the configuration database of a VYL Alarm Reporting Unit (hardware,
alarm points, groups, call-out directories and settings) and writes it to or
reads it from the unit over a serial port, together with its voice messages.

The package also holds vylctl, a command-line tool over the same core, and
vyl-unit-sim, simulated units on pseudo-terminals or TCP ports.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
