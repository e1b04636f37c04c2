# cmake --install lays the game out under the prefix:
#   lib/vipla/        the program and everything of data/
#   bin/vipla         a launcher that starts it in that folder
#   share/applications/vipla.desktop, share/icons/hicolor/128x128/apps/vipla.png
install(TARGETS vipla RUNTIME DESTINATION lib/vipla)
install(DIRECTORY ${VIPLA_DATA_DIR}/ DESTINATION lib/vipla)
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/install/vipla DESTINATION bin)
install(FILES ${VIPLA_DATA_DIR}/vipla.png DESTINATION share/icons/hicolor/128x128/apps)
# The menu entry names the launcher by its installed path, known only at install time.
install(CODE [[
  set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/vipla.desktop")
  message(STATUS "Installing: ${entry}")
  file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Vipla
Comment=Steer the serpent, eat the food, mind the walls
Exec=\"${CMAKE_INSTALL_PREFIX}/bin/vipla\"
Icon=vipla
Terminal=false
Categories=Game;ArcadeGame;
")
]])
