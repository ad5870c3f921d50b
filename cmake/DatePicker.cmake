# Calvoria's typed date service on the session bus: the introspection file is compiled into the
# program (it answers Introspect with it) and installed, with a service file that lets the bus
# start Calvoria for a caller of org.calvoria.Calvoria; calvoria-pick is its command-line client.
set(CLV_DATEPICKER_XML_FILE ${CMAKE_SOURCE_DIR}/data/dbus/org.calvoria.DatePicker1.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CLV_DATEPICKER_XML_FILE})
file(READ ${CLV_DATEPICKER_XML_FILE} CLV_DATEPICKER_XML)
configure_file(${CMAKE_SOURCE_DIR}/cmake/DatePickerXml.h.in ${CMAKE_BINARY_DIR}/generated/DatePickerXml.h @ONLY)
target_include_directories(calvoria_app PRIVATE ${CMAKE_BINARY_DIR}/generated)

include(GNUInstallDirs)
install(FILES ${CLV_DATEPICKER_XML_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/interfaces)

add_subdirectory(${CMAKE_SOURCE_DIR}/pick ${CMAKE_BINARY_DIR}/pick)
