# Helpers of the real-screen tests, sourced by them once `work` (their scratch folder) is set.

# The processes to end when the test ends: the names of the variables holding their ids.
e2e_processes=()
# The logs a failure shows the end of (paths; globs are expanded when it fails).
e2e_logs=()

cleanup() {
  local name
  for name in "${e2e_processes[@]}"; do
    [ -n "${!name:-}" ] && kill "${!name}" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  local pattern log
  for pattern in ${e2e_logs[@]+"${e2e_logs[@]}"}; do
    for log in $pattern; do
      [ -s "$log" ] || continue
      echo "--- ${log##*/} (last lines)"
      tail -n 25 "$log"
    done
  done
  exit 1
}

# popup_geometry OWNER: "x y width height" of the open popup menu, an override-redirect window
# other than the window OWNER; fails when none is open.
popup_geometry() {
  local owner=$1 id info
  for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    [ "$((id))" = "$((owner))" ] && continue
    info=$(xwininfo -id "$id")
    grep -q "Map State: IsViewable" <<<"$info" || continue
    grep -q "Override Redirect State: yes" <<<"$info" || continue
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2}
         /Height:/ {h=$2} END {print x, y, w, h}' <<<"$info"
    return 0
  done
  return 1
}
