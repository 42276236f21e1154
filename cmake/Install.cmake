# Install rules and the Debian package.
#
#   cmake --install BUILD --prefix P    P/bin/lork, P/share/lork, ...
#   make deb                            lork_<version>_<arch>.deb (CPack)
#
# The binary finds the program directory as ../share/lork from its own
# folder; the build tree gets the same layout through a link, so nothing
# installed or built depends on where the source was.
include(GNUInstallDirs)

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share)
file(CREATE_LINK ${LORK_DATA_DIR} ${CMAKE_BINARY_DIR}/share/lork SYMBOLIC)

install(TARGETS lork RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tncsim)
  install(PROGRAMS $<TARGET_FILE:tncsim> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME lork-tncsim)
  list(APPEND LORK_RENAMED_PROGRAMS lork-tncsim)
endif()
if(TARGET mapgen)
  install(PROGRAMS $<TARGET_FILE:mapgen> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME lork-mapgen)
  install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/mapgen/make-maps.sh DESTINATION ${CMAKE_INSTALL_BINDIR}
          RENAME lork-make-maps)
  list(APPEND LORK_RENAMED_PROGRAMS lork-mapgen)
endif()
# Renamed programs are installed as files, which install/strip leaves alone.
foreach(prog ${LORK_RENAMED_PROGRAMS})
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${prog}\")
  endif()")
endforeach()
install(DIRECTORY ${LORK_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lork PATTERN ".git*" EXCLUDE)

# Debian wants manual pages and the change log compressed, without a time
# stamp so the package is the same each time it is built.
find_program(GZIP_EXE gzip)
set(LORK_GZ_DIR ${CMAKE_BINARY_DIR}/packaging)
set(gz_outputs)
function(lork_gz src out)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LORK_GZ_DIR}
    COMMAND sh -c "${GZIP_EXE} -9nc '${src}' > '${out}'"
    DEPENDS ${src} VERBATIM)
  set(gz_outputs ${gz_outputs} ${out} PARENT_SCOPE)
endfunction()
if(EXISTS ${CMAKE_SOURCE_DIR}/doc/lork.1)
  lork_gz(${CMAKE_SOURCE_DIR}/doc/lork.1 ${LORK_GZ_DIR}/lork.1.gz)
  install(FILES ${LORK_GZ_DIR}/lork.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
lork_gz(${CMAKE_SOURCE_DIR}/packaging/changelog ${LORK_GZ_DIR}/changelog.gz)
add_custom_target(lork_packaging_files ALL DEPENDS ${gz_outputs})
install(FILES ${LORK_GZ_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The copyright file is the program's notice followed by the data credits.
set(LORK_COPYRIGHT ${LORK_GZ_DIR}/copyright)
add_custom_command(OUTPUT ${LORK_COPYRIGHT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LORK_GZ_DIR}
  COMMAND sh -c "(cat '${CMAKE_SOURCE_DIR}/packaging/copyright' && tr -d '\\r' < '${LORK_DATA_DIR}/README/DATA.TXT') > '${LORK_COPYRIGHT}.part' && mv '${LORK_COPYRIGHT}.part' '${LORK_COPYRIGHT}'"
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/copyright ${LORK_DATA_DIR}/README/DATA.TXT VERBATIM)
add_custom_target(lork_copyright ALL DEPENDS ${LORK_COPYRIGHT})
install(FILES ${LORK_COPYRIGHT} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lork.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${LORK_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/lork.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# --- the Debian package -------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lork)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "LORK developers <lork@users.noreply.example>")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "direwolf, gpsd")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gpsd-clients, socat")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "station-tracking and messaging client for amateur packet radio")
# CPack puts the summary first and indents each line of the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "LORK reads the monitored packets of a TNC (a serial TNC, a KISS TNC or a
soft modem such as direwolf), decodes positions, objects, weather,
messages and bulletins, plots the stations over vector maps, keeps
full-screen lists and sends the operator's own position, objects and
messages. Its screen is a 640x350 16-colour window driven by single keys.")
include(CPack)
