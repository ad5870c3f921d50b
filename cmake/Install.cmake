# What `cmake --install` puts in place besides the dictionaries and catalogs (data/CMakeLists.txt):
# the programs, their desktop entries and icons, the session-bus service files that let the bus
# start a program for a client, and the example mark-day file.
include(GNUInstallDirs)

set(CLV_INSTALL_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}")
set(CLV_VERSION "${PROJECT_VERSION}")
# The well-known bus names of the two signatures, by the layer's naming rule (platform/bus/BusName.h).
set(CLV_CALVORIA_BUS_NAME "org.calvoria.layer.app.x_2dvnd_2ekz_2dcalvoria")
set(CLV_ASKALMER_BUS_NAME "org.calvoria.layer.app.x_2dvnd_2ekz_2daskalmer")

foreach(program Calvoria AskAlmer)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

set(_desktop ${CMAKE_CURRENT_SOURCE_DIR}/data/desktop)
set(_generated ${CMAKE_CURRENT_BINARY_DIR}/data/desktop)
configure_file(${_desktop}/calvoria.desktop.in ${_generated}/calvoria.desktop @ONLY)
configure_file(${_desktop}/askalmer.desktop.in ${_generated}/askalmer.desktop @ONLY)
configure_file(${_desktop}/calvoria.service.in ${_generated}/${CLV_CALVORIA_BUS_NAME}.service @ONLY)
configure_file(${_desktop}/askalmer.service.in ${_generated}/${CLV_ASKALMER_BUS_NAME}.service @ONLY)

install(FILES ${_generated}/calvoria.desktop ${_generated}/askalmer.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_generated}/${CLV_CALVORIA_BUS_NAME}.service ${_generated}/${CLV_ASKALMER_BUS_NAME}.service
  DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/services)

foreach(size 16x16 32x32 48x48)
  install(FILES data/icons/${size}/calvoria.png data/icons/${size}/askalmer.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES data/icons/scalable/calvoria.svg data/icons/scalable/askalmer.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES data/examples/MarkDays DESTINATION ${CMAKE_INSTALL_DATADIR}/calvoria/examples)
