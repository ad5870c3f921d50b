# Runs at install time (from cmake/Install.cmake): writes the desktop entries and the session-bus
# service files with the paths of the prefix actually installed to, so that
# `cmake --install BUILD --prefix P` and DESTDIR staging both give entries that start P/bin/....
# Expects CLV_PROGRAMS (the programs built), CLV_DESKTOP_SOURCE (data/desktop),
# CLV_DESKTOP_STAGING (a folder of the build tree), CLV_VERSION, CLV_<PROGRAM>_BUS_NAME, and
# CLV_BINDIR and CLV_SHAREDIR (relative to the prefix, or absolute).

function(clv_under_prefix dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
clv_under_prefix("${CLV_BINDIR}" _bindir)
clv_under_prefix("${CLV_SHAREDIR}" _sharedir)
if(_bindir MATCHES "[\n\r]")
  message(FATAL_ERROR "The install prefix holds a line break: no desktop entry can name it")
endif()

# Exec= of a desktop entry: a path with a reserved character goes into double quotes, where
# " ` $ and \ take a backslash; the entry's own string escape then doubles every backslash, and
# a literal % is written %%.
function(clv_desktop_exec path out)
  set(value "${path}")
  if(value MATCHES "[^A-Za-z0-9_./+@,:=-]")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    set(value "\"${value}\"")
    string(REPLACE "\\" "\\\\" value "${value}")
  endif()
  string(REPLACE "%" "%%" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Exec= of a D-Bus service file: the bus undoes the file's backslash escapes, then splits words
# like a shell. The path goes whole into single quotes (a quote inside becomes '"'"').
function(clv_service_exec path out)
  set(value "${path}")
  if(value MATCHES "[^A-Za-z0-9_./+-]")
    string(REPLACE "'" "'\"'\"'" value "${value}")
    set(value "'${value}'")
    string(REPLACE "\\" "\\\\" value "${value}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Staged per destination: two installs from one build tree may run at once.
string(MD5 _destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(CLV_DESKTOP_STAGING "${CLV_DESKTOP_STAGING}/${_destination}")

# One desktop entry and one service file for each program that was built.
foreach(program IN LISTS CLV_PROGRAMS)
  string(TOLOWER "${program}" lower)
  string(TOUPPER "${program}" upper)
  # The names the templates use.
  clv_desktop_exec("${_bindir}/${program}" CLV_DESKTOP_EXEC)
  clv_service_exec("${_bindir}/${program}" CLV_SERVICE_EXEC)
  set(CLV_BUS_NAME "${CLV_${upper}_BUS_NAME}")
  set(staged "${CLV_DESKTOP_STAGING}/${CLV_BUS_NAME}.service")
  configure_file("${CLV_DESKTOP_SOURCE}/${lower}.desktop.in" "${CLV_DESKTOP_STAGING}/${lower}.desktop" @ONLY)
  configure_file("${CLV_DESKTOP_SOURCE}/${lower}.service.in" "${staged}" @ONLY)
  file(INSTALL DESTINATION "${_sharedir}/applications" TYPE FILE
    FILES "${CLV_DESKTOP_STAGING}/${lower}.desktop")
  file(INSTALL DESTINATION "${_sharedir}/dbus-1/services" TYPE FILE FILES "${staged}")
  # Calvoria also answers the typed date service's name, so the bus starts it for that too.
  if(program STREQUAL "Calvoria")
    set(CLV_BUS_NAME "org.calvoria.Calvoria")
    set(staged "${CLV_DESKTOP_STAGING}/${CLV_BUS_NAME}.service")
    configure_file("${CLV_DESKTOP_SOURCE}/${lower}.service.in" "${staged}" @ONLY)
    file(INSTALL DESTINATION "${_sharedir}/dbus-1/services" TYPE FILE FILES "${staged}")
  endif()
endforeach()
