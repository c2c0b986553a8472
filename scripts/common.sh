# Shared by the scripts: the repository root and the configure step of a build directory.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Parallel build jobs: every core unless VOLTRIM_JOBS says (on a machine shared with others).
jobs=${VOLTRIM_JOBS:-$(nproc 2>/dev/null || echo 2)}

# configure BUILD_DIR [cmake options...]
configure() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" "$@"
}
