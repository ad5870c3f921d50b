#!/usr/bin/env bash
# Runs the installed programs as a desktop session would: a session bus whose only service
# folder is the installed one, a fresh home, the headless display, and no path into the build
# tree. The probe then has the bus start Calvoria, and has AskAlmer start it and ask for a date.
# usage: installed_programs_test.sh PREFIX PROBE [PROGRAM...]   (the programs built)
set -uo pipefail
prefix=${1:?usage}; probe=${2:?usage}; shift 2
for program in Calvoria AskAlmer; do
  if [[ " $* " != *" $program "* ]]; then
    echo "SKIP: $program is not built yet, so the installed programs cannot be run"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/.config" "$work/home/.local/share" "$work/run"
chmod 700 "$work/run"

xml_text() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' <<<"$1"; }
cat >"$work/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$(xml_text "$work/run")</listen>
  <servicedir>$(xml_text "$prefix/share/dbus-1/services")</servicedir>
  <limit name="service_start_timeout">15000</limit>
  <!-- as the standard session bus has it: a caller may keep many calls open at once -->
  <limit name="max_replies_per_connection">50000</limit>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

cd "$work"
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_RUNTIME_DIR="$work/run" XDG_DATA_DIRS="$prefix/share" PLATFORM_DISPLAY=headless \
  CLV_INSTALL_PREFIX="$prefix" PATH="/usr/bin:/bin" \
  dbus-run-session --config-file="$work/session.conf" -- "$probe"
