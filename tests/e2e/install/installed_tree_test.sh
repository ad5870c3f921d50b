#!/usr/bin/env bash
# The installed tree: data, dictionaries, catalogs, icons of the right sizes, valid desktop
# entries naming the installed programs, and a staged (DESTDIR) install whose entries name the
# final prefix, not the staging folder.
# usage: installed_tree_test.sh BUILD PREFIX SOURCE VERSION [PROGRAM...]   (the programs built)
set -uo pipefail
build=${1:?usage}; prefix=${2:?usage}; source=${3:?usage}; version=${4:?usage}; shift 4
built=("$@")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

is_built() {
  local p
  for p in "${built[@]}"; do [ "$p" = "$1" ] && return 0; done
  return 1
}

same_file() { cmp -s "$1" "$2" || fail "$2 is missing or differs from $1"; }

# "W H" of a PNG from its header (signature, then the IHDR chunk), empty when it is none.
png_size() {
  local bytes
  bytes=($(od -An -tu1 -N24 "$1" 2>/dev/null))
  [ "${#bytes[@]}" -eq 24 ] || return 0
  [ "${bytes[*]:0:8}" = "137 80 78 71 13 10 26 10" ] || return 0
  [ "${bytes[*]:12:4}" = "73 72 68 82" ] || return 0
  echo "$(( (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19] ))" \
       "$(( (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23] ))"
}

# The value of KEY in the [Desktop Entry] group of FILE.
entry_value() {
  awk -v key="$2" '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$1"
}

# The program path an Exec= value names: the string escape first (\\ is \), then the quoting
# rules of the entry's command line ("..." with \" \` \$ \\ inside), then %% is %.
exec_program() {
  local value=$1 word="" i c
  value=${value//\\\\/$'\x01'}
  value=${value//$'\x01'/\\}
  if [ "${value:0:1}" = '"' ]; then
    for ((i = 1; i < ${#value}; i++)); do
      c=${value:i:1}
      if [ "$c" = '\' ]; then i=$((i + 1)); word+=${value:i:1};
      elif [ "$c" = '"' ]; then break;
      else word+=$c; fi
    done
  else
    word=${value%% *}
  fi
  printf '%s' "${word//%%/%}"
}

check_desktop_entry() {
  local program=$1 root=$2 bindir=$3 entry="$2/share/applications/${1,,}.desktop"
  [ -f "$entry" ] || { fail "no desktop entry $entry"; return; }
  local report
  if ! report=$(desktop-file-validate "$entry" 2>&1); then
    fail "desktop-file-validate refuses $entry: $report"
  elif grep -qiE '(error|warning):' <<<"$report"; then
    fail "desktop-file-validate warns about $entry: $report"
  fi
  [ "$(entry_value "$entry" Name)" = "$program" ] || fail "$entry: Name is not $program"
  [ -n "$(entry_value "$entry" Comment)" ] || fail "$entry: no Comment"
  [[ ";$(entry_value "$entry" Categories)" == *";Calendar;"* ]] || fail "$entry: not in the Calendar category"
  [ "$(entry_value "$entry" X-Calvoria-Version)" = "$version" ] || fail "$entry: version is not $version"
  local named
  named=$(exec_program "$(entry_value "$entry" Exec)")
  [ "$named" = "$bindir/$program" ] || fail "$entry: Exec names '$named', not '$bindir/$program'"
  local icon
  icon=$(entry_value "$entry" Icon)
  [ -f "$root/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "$entry: no icon named '$icon'"
}

# Data.
for dictionary in "$source"/data/Dictionaries/*; do
  same_file "$dictionary" "$prefix/share/calvoria/Dictionaries/$(basename "$dictionary")"
done
for po in "$source"/po/*.po; do
  [ -e "$po" ] || continue
  mo="$prefix/share/locale/$(basename "$po" .po)/LC_MESSAGES/Calvoria.mo"
  magic=$(od -An -tx1 -N4 "$mo" 2>/dev/null | tr -d ' ')
  [ "$magic" = "de120495" ] || [ "$magic" = "950412de" ] || fail "$mo is no compiled catalog"
done
same_file "$source/data/examples/MarkDays" "$prefix/share/calvoria/examples/MarkDays"
same_file "$source/README.md" "$prefix/share/doc/Calvoria/README.md"
# Every picture and document the guide links to is installed beside it.
for link in $(grep -oE '\]\((docs/[^)#]+)' "$source/README.md" | sed 's/^](//' | sort -u); do
  same_file "$source/$link" "$prefix/share/doc/Calvoria/$link"
done

# Icons: one picture per size for each program, and a scalable one.
for icon in calvoria askalmer; do
  for size in 16 32 48; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    got=$(png_size "$png")
    [ "$got" = "$size $size" ] || fail "$png is '${got:-not a PNG}', not $size by $size"
  done
  svg="$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
  if ! xmllint --noout "$svg" 2>/dev/null; then
    fail "$svg is not well-formed XML"
  elif [ "$(xmllint --xpath 'local-name(/*)' "$svg")" != svg ] \
    || [ -z "$(xmllint --xpath 'string(/*/@viewBox)' "$svg")" ]; then
    fail "$svg is no SVG picture with a viewBox"
  fi
done
cmp -s "$prefix/share/icons/hicolor/48x48/apps/calvoria.png" "$prefix/share/icons/hicolor/48x48/apps/askalmer.png" \
  && fail "the two programs have the same icon"

# Programs: what is built is installed with its entry and its bus service; what is not, is not.
for program in Calvoria AskAlmer; do
  services=$(grep -lsx "Name=.*${program,,}" "$prefix"/share/dbus-1/services/*.service)
  if is_built "$program"; then
    [ -x "$prefix/bin/$program" ] || fail "$prefix/bin/$program is not installed"
    check_desktop_entry "$program" "$prefix" "$prefix/bin"
    [ -n "$services" ] || fail "no bus service file for $program"
  else
    echo "note: $program is not built yet; its program, entry and service file are not expected"
    [ -e "$prefix/bin/$program" ] && fail "$program is installed but was not built"
    [ -e "$prefix/share/applications/${program,,}.desktop" ] && fail "an entry for $program, which is not built"
    [ -n "$services" ] && fail "a bus service file for $program, which is not built"
  fi
done

# The typed date service: the bus can start Calvoria for its name, its interface is described,
# and its command-line client is installed with its manual page.
if is_built Calvoria; then
  service="$prefix/share/dbus-1/services/org.calvoria.Calvoria.service"
  if [ ! -f "$service" ]; then
    fail "no bus service file for org.calvoria.Calvoria"
  else
    grep -qx "Name=org.calvoria.Calvoria" "$service" || fail "$service names another service"
    layer=$(grep -lx "Name=org.calvoria.layer.app.x_2dvnd_2ekz_2dcalvoria" "$prefix"/share/dbus-1/services/*.service)
    [ "$(grep '^Exec=' "$service")" = "$(grep '^Exec=' "$layer")" ] || fail "$service starts another program"
  fi
  interface="$prefix/share/dbus-1/interfaces/org.calvoria.DatePicker1.xml"
  xmllint --noout "$interface" 2>/dev/null || fail "$interface is missing or not well-formed"
  [ -x "$prefix/bin/calvoria-pick" ] || fail "calvoria-pick is not installed"
  [ -f "$prefix/share/man/man1/calvoria-pick.1" ] || fail "the manual page of calvoria-pick is not installed"
fi

# The SDL module: installed, and found from the installed program wherever the tree is moved
# (out of the build tree's reach); without it the program ends as without a display, saying why.
# An unknown video driver makes SDL itself answer, once the module is loaded.
if is_built Calvoria; then
  module=$(find "$prefix" -path '*/calvoria/display-sdl.so')
  if [ -z "$module" ]; then
    fail "the SDL module is not installed"
  else
    same_file "$build/display-sdl.so" "$module"
    moved=$(mktemp -d)
    mkdir -p "$moved/$(dirname "${module#"$prefix"/}")"
    cp -a "$prefix/bin" "$moved/"
    cp -a "$module" "$moved/${module#"$prefix"/}"
    run_moved() {
      env -u DISPLAY -u WAYLAND_DISPLAY HOME="$moved" PLATFORM_DISPLAY=sdl SDL_VIDEODRIVER=nosuch \
        "$moved/bin/Calvoria" >/dev/null 2>"$moved/err"
    }
    run_moved
    status=$?
    [ "$status" -eq 1 ] && grep -q 'nosuch' "$moved/err" \
      || fail "the moved Calvoria did not get to SDL (status $status): $(cat "$moved/err")"
    rm "$moved/${module#"$prefix"/}"
    run_moved
    status=$?
    [ "$status" -eq 1 ] && grep -q '^Calvoria: cannot open .*display.*display-sdl.so: cannot open shared object file' "$moved/err" \
      || fail "without its module the moved Calvoria did not end as without a display (status $status): $(cat "$moved/err")"
    rm -rf "$moved"
  fi
fi

# A staged install (packagers set DESTDIR): files under the staging folder, paths without it.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
final="/opt/calvoria test"
if DESTDIR="$stage" cmake --install "$build" --prefix "$final" >"$stage.log" 2>&1; then
  [ -f "$stage$final/share/calvoria/examples/MarkDays" ] || fail "the staged install put nothing under DESTDIR"
  [ -e "$final" ] && fail "the staged install wrote to $final itself"
  for program in "${built[@]}"; do
    check_desktop_entry "$program" "$stage$final" "$final/bin"
  done
else
  fail "the staged install failed: $(cat "$stage.log")"
fi
rm -f "$stage.log"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed tree in order (programs built: ${built[*]:-none})"
