# The desktop tests' helpers are the shared ones of the end-to-end scripts.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
