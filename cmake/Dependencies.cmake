find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft fontconfig freetype2)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
# Appointments from iCalendar files; only the mark-day reader links it.
pkg_check_modules(LIBICAL REQUIRED IMPORTED_TARGET libical)
# Windows on an X server (the display's X11 backend), and the characters of key symbols.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon)
# Menus and tool tips on Wayland, on SDL's connection (SDL 2.26 cannot show them there).
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
