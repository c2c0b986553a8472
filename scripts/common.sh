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

# build_web [cmake --build options...]: configures build-web/ for the browser with Debian's
# emscripten and builds it. Its tools run on node, which must find Debian's node modules.
build_web() {
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  emcmake cmake -S "$root" -B "$root/build-web" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-web" -j"$(( jobs < 6 ? jobs : 6 ))" "$@"
}
