# What `cmake --install` puts in place besides the dictionaries and catalogs (data/CMakeLists.txt):
# the programs, their desktop entries and icons, the session-bus service files that let the bus
# start a program for a client, the example mark-day file and the user's guide.
include(GNUInstallDirs)

# The well-known bus names of the two signatures, by the layer's naming rule (platform/bus/BusName.h).
set(CLV_CALVORIA_BUS_NAME "org.calvoria.layer.app.x_2dvnd_2ekz_2dcalvoria")
set(CLV_ASKALMER_BUS_NAME "org.calvoria.layer.app.x_2dvnd_2ekz_2daskalmer")

set(CLV_PROGRAMS Calvoria AskAlmer)
install(TARGETS ${CLV_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The SDL backend the programs load when they choose it, found from the program's own folder.
install(TARGETS platform_display_sdl markdays_ical LIBRARY DESTINATION ${CLV_MODULE_DIR})

# Desktop entries and service files name the installed executables, so they are written when
# the install runs, for the prefix it installs to (cmake --install --prefix may differ from the
# configured one).
install(CODE "
  set(CLV_PROGRAMS \"${CLV_PROGRAMS}\")
  set(CLV_DESKTOP_SOURCE \"${CMAKE_CURRENT_SOURCE_DIR}/data/desktop\")
  set(CLV_DESKTOP_STAGING \"${CMAKE_CURRENT_BINARY_DIR}/data/desktop\")
  set(CLV_VERSION \"${PROJECT_VERSION}\")
  set(CLV_CALVORIA_BUS_NAME \"${CLV_CALVORIA_BUS_NAME}\")
  set(CLV_ASKALMER_BUS_NAME \"${CLV_ASKALMER_BUS_NAME}\")
  set(CLV_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(CLV_SHAREDIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/InstallDesktopFiles.cmake\")
")

foreach(size 16x16 32x32 48x48)
  install(FILES data/icons/${size}/calvoria.png data/icons/${size}/askalmer.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES data/icons/scalable/calvoria.svg data/icons/scalable/askalmer.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES data/examples/MarkDays DESTINATION ${CMAKE_INSTALL_DATADIR}/calvoria/examples)
# The guide with what it links to, in the same places relative to it.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/attributes.md docs/protocol.md docs/architecture.md docs/performance.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
file(GLOB CLV_GUIDE_IMAGES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/images/*.png)
install(FILES ${CLV_GUIDE_IMAGES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/images)
