# cmake --install lays the game out under the prefix, in the GNU folders:
#   LIBDIR/vipla/   the program and everything of data/ (it reads them beside itself)
#   BINDIR/vipla    a launcher that starts it in that folder
#   DATADIR/        the menu entry, the icon and the AppStream metainfo
#   MANDIR/man6/    the manual page
include(GNUInstallDirs)

set(VIPLA_APP_ID org.vipla.Vipla CACHE STRING "AppStream id of the game, and the name of its menu entry")
set(VIPLA_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/vipla)
set(VIPLA_FULL_PROGRAM_DIR ${CMAKE_INSTALL_FULL_LIBDIR}/vipla)
file(RELATIVE_PATH VIPLA_LAUNCHER_TO_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR} ${VIPLA_FULL_PROGRAM_DIR})

set(install_in ${CMAKE_CURRENT_LIST_DIR}/install)
set(install_out ${CMAKE_CURRENT_BINARY_DIR}/install)
configure_file(${install_in}/vipla.in ${install_out}/vipla @ONLY)
configure_file(${install_in}/vipla.desktop.in ${install_out}/${VIPLA_APP_ID}.desktop @ONLY)
configure_file(${install_in}/vipla.metainfo.xml.in ${install_out}/${VIPLA_APP_ID}.metainfo.xml @ONLY)
configure_file(${install_in}/vipla.6.in ${install_out}/vipla.6 @ONLY)

# Manual pages are installed compressed; -n keeps the archive free of times.
add_custom_command(OUTPUT ${install_out}/vipla.6.gz
  COMMAND gzip -9n -c ${install_out}/vipla.6 > ${install_out}/vipla.6.gz
  DEPENDS ${install_out}/vipla.6
  COMMENT "Compressing the manual page")
add_custom_target(vipla_manual DEPENDS ${install_out}/vipla.6.gz)
add_dependencies(vipla vipla_manual)  # built with the program, so that installing it finds the page

install(TARGETS vipla RUNTIME DESTINATION ${VIPLA_PROGRAM_DIR})
install(DIRECTORY ${VIPLA_DATA_DIR}/ DESTINATION ${VIPLA_PROGRAM_DIR})
install(PROGRAMS ${install_out}/vipla DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${install_out}/${VIPLA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${install_out}/${VIPLA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VIPLA_DATA_DIR}/vipla.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES ${install_out}/vipla.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
