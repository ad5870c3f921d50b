#!/usr/bin/env bash
# The date service of the installed tree on a session bus whose only service folder is the
# installed one: a fresh home, the headless display, a fixed time zone with an offset.
# usage: datepicker_test.sh PREFIX FLOOD_CLIENT
set -uo pipefail
prefix=${1:?usage}; flood=${2:?usage}
for tool in gdbus busctl dbus-run-session python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$prefix/bin/Calvoria" ] || { echo "SKIP: Calvoria is not installed"; exit 77; }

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
  <!-- as the standard session bus has it: the flood keeps many calls open at once -->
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
  TZ=Europe/Berlin LC_ALL=C.UTF-8 PATH="/usr/bin:/bin" \
  dbus-run-session --config-file="$work/session.conf" -- \
  python3 "$(dirname "$0")/datepicker_test.py" "$prefix" "$flood" >"$work/test.log" 2>&1
status=$?
cat "$work/test.log"
exit $status
