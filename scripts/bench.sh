#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench) and measures every figure of
# docs/performance.md, one line per figure with its target:
#   - what the machine does at best with a screen (a memcpy of the frame, a loop over its pixels,
#     its conversion through the palette), to set the frame's work against;
#   - a game frame's work on each solution script of the level table and each shipped level
#     (headless, waits take no time), the level's redraw in both styles, and headless frames per
#     second of whole scripted games;
#   - the present of a game frame (the screen into the window) under SDL's offscreen driver, and
#     that work together with the frame's;
#   - the headless runs of the solution scripts (tests/e2e/levels/levels.txt names them) and of
#     every scripted case, and start-up to the menu;
#   - in a window on Xvfb: start-up to the first picture, the frame period over 1,000 game
#     frames, and the CPU the program takes in the main menu, the quit confirmation, a game where
#     nothing is pressed and a game walking (driven by --script), and in the intro, the idle editor
#     and the editor with the mouse moving (driven by xdotool: a script's lines to come keep the
#     editor's waits at the game's pace), sampled from /proc.
# A full run writes its figures into docs/performance.md: the tables "machine" and "game and
# window" (scripts/perf_table.py; other benchmarks keep tables of their own there).
# The window's figures need Xvfb (started on a free display and stopped again when DISPLAY is not
# set) and xdotool; the summary needs python3. Real time on a shared machine varies: run it on a quiet one.
# A case that cannot run (a benchmark program failing, a scripted run ending with another exit
# status than its own) stops it with the reason and status 1.
#   scripts/bench.sh           everything, and the tables of docs/performance.md
#   scripts/bench.sh --quick   shorter benchmark runs, fewer start-up samples; the document stays
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

quick=0
[ "${1:-}" = --quick ] && quick=1
build="$root/build-bench"
out="$build/results"
mkdir -p "$build"
if ! { configure "$build" -DCMAKE_BUILD_TYPE=Release -DVOLTRIM_TESTS=OFF &&
       cmake --build "$build" -j"$jobs" \
         --target voltrim voltrim-bench-limits voltrim-bench-game voltrim-bench-present \
         voltrim-window-pacing \
         voltrim-level voltrim-bench-solver; } \
     > "$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  exit 1
fi
rm -rf "$out" && mkdir -p "$out"
voltrim="$build/voltrim"
min_time=$([ $quick = 1 ] && echo 0.2 || echo 1)
samples=$([ $quick = 1 ] && echo 5 || echo 20)

# The rows of the document's tables, tab-separated, the header first.
rows="$out/figures.tsv" machine_rows="$out/machine.tsv"
printf 'figure\ttarget\tmeasured\treproduce\n' > "$rows"
printf 'what\tthis run\n' > "$machine_rows"
row() {  # row NAME TARGET MEASURED [REPRODUCE]
  printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "${4:+\`$4\`}" >> "$rows"
}
# figure NAME VALUE UNIT TARGET_TEXT MET(0/1) [REPRODUCE]
missed=0
figure() {
  local verdict=met
  if [ "$5" != 1 ]; then verdict=MISSED; missed=$((missed + 1)); fi
  printf '%s: %s %s (target %s: %s)\n' "$1" "$2" "$3" "$4" "$verdict"
  row "$1" "$4 $3" "$2 $3$([ "$verdict" = met ] || echo " (MISSED)")" "${6:-}"
}
# info NAME VALUE UNIT [REPRODUCE]
info() {
  printf '%s: %s %s\n' "$1" "$2" "$3"
  row "$1" "" "$2 $3" "${4:-}"
}
machine() {  # machine WHAT VALUE
  printf '%s: %s\n' "$1" "$2"
  printf '%s\t%s\n' "$1" "$2" >> "$machine_rows"
}
# Lines "name: value unit (target T: met)" or "name: value unit" of a benchmark program's output,
# as rows; prints them too.
rows_of() {  # rows_of REPRODUCE < LINES
  local line name value target
  while IFS= read -r line; do
    printf '%s\n' "$line"
    case "$line" in *": "*) ;; *) continue ;; esac
    name=${line%%: *} value=${line#*: } target=
    case "$value" in
      *" (target "*)
        target=${value#* (target } target=${target%%: *}
        value="${value%% (target *}$(case "$line" in *MISSED*) echo " (MISSED)" ;; esac)" ;;
    esac
    row "$name" "$target" "$value" "$1"
  done
}
below() { awk -v v="$1" -v t="$2" 'BEGIN { print (v < t) ? 1 : 0 }'; }
now_ns() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# A work directory as the scripted test runs make it (tests/e2e/run_case.sh): the shipped data,
# the shared fixtures the case names, then the case's own files.
prepare() {  # prepare DIR [CASE_DIR]
  rm -rf "$1" && mkdir -p "$1"
  cp -r "$root/data"/. "$1"/
  if [ -n "${2:-}" ]; then
    [ -f "$2/fixtures" ] && cp -a "$(dirname "$2")/$(cat "$2/fixtures")"/. "$1"/
    for f in "$2"/*; do
      case "$(basename "$f")" in
        script.txt | status | args | expect | check.sh | fixtures) ;;
        *) cp -r "$f" "$1"/ ;;
      esac
    done
  fi
}

echo "== machine"
machine "cpu" "$(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores"
machine "kernel" "$(uname -sr)"
machine "compiler" "$(sed -n 's/^CMAKE_CXX_COMPILER:[^=]*=//p' "$build/CMakeCache.txt" | xargs -r basename) $(c++ -dumpfullversion 2>/dev/null) (Release, -O3)"
machine "SDL" "$(pkg-config --modversion sdl2 2>/dev/null)"
machine "load average at the start" "$(cut -d' ' -f1-3 /proc/loadavg)"

# bench NAME PROGRAM [options...]: a benchmark program's JSON into $out/NAME.json; its log on
# stderr when it fails (a case that cannot run), and the benchmark stops there.
bench() {
  local name=$1
  shift
  if ! "$@" --benchmark_min_time="$min_time" --benchmark_format=json \
       > "$out/$name.json" 2> "$out/$name.log"; then
    cat "$out/$name.log" >&2
    echo "$* failed" >&2
    exit 1
  fi
}
echo "== limits of the machine"
bench limits "$build/voltrim-bench-limits"
echo "== game frames (headless)"
bench game "$build/voltrim-bench-game"
echo "== present (offscreen)"
bench present env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "$build/voltrim-bench-present"
python3 - "$out/game.json" "$out/present.json" "$out/limits.json" <<'EOF' | rows_of "scripts/bench.sh" | tee "$out/figures.txt"
import json, sys
def load(path):
    runs = {}
    for b in json.load(open(path))["benchmarks"]:
        name = b["run_name"] if "run_name" in b else b["name"]
        name = "/".join(p for p in name.split("/")
                        if not p.startswith(("iterations:", "manual_time")))
        scale = {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]
        runs[name] = dict(b, us=b["real_time"] * scale)
    return runs
game, present, limits = load(sys.argv[1]), load(sys.argv[2]), load(sys.argv[3])
def line(name, value, unit, target=None, met=None):
    tail = "" if target is None else f" (target {target}: {'met' if met else 'MISSED'})"
    print(f"{name}: {value} {unit}{tail}")
words = {"memcpy": "a memcpy of the 64,000-byte frame",
         "pixels": "a loop over the 64,000 pixels, block by block",
         "palette-to-rgba": "the 64,000 pixels to RGBA through the palette"}
for name, b in limits.items():
    line(f"limit: {words[name.split('/', 1)[1]]}", f"{b['us']:.2f}", "us")
pixel_loop = limits["Limit/pixels"]["us"]
# The solution scripts of the level table, against the target and the pixel loop; the walks too.
ratios = []
for name, b in game.items():
    what, case = name.split("/", 1)
    if what == "FrameWork":
        if case.startswith("walk-"):
            line(f"frame work {case}, mean", f"{b['us']:.1f}", "us")
        else:
            line(f"frame work {case}, mean", f"{b['us']:.1f}", "us", "under 15", b["us"] < 15)
            ratios.append(b["us"] / pixel_loop)
        line(f"frame work {case}, longest", f"{b['longest_us']:.1f}", "us")
    elif what == "HeadlessRun":
        line(f"headless game {case}", f"{b['frames_per_s']:.0f}", "frames per second")
    elif what == "ShowLevel":
        level, style = case.rsplit("/", 1)
        line(f"showlevel({style}) {level}", f"{b['us']:.1f}", "us")
for name, b in present.items():
    words = {"Present/": "present ", "PresentUnchanged": "present of an unchanged screen",
             "PresentCursorBlink": "present of a cursor blink", "Convert/": "screen conversion "}
    for code, text in words.items():
        name = name.replace(code, text)
    line(name, f"{b['us']:.1f}", "us")
line("frame work of the solution scripts over the pixel loop", f"{min(ratios):.1f} to {max(ratios):.1f}",
     "times")
# The frame's work and its present, per level, in the start window.
for name, b in game.items():
    if name.startswith("FrameWork/walk-"):
        level = name[len("FrameWork/walk-"):]
        p = present.get(f"Present/{level}/960x720")
        if p:
            total = b["us"] + p["us"]
            line(f"frame work and present {level}", f"{total:.1f}", "us", "under 300", total < 300)
EOF
missed=$((missed + $(grep -c MISSED "$out/figures.txt" || true)))

echo "== headless runs"
# The headless runs of scripted cases, as the test runs make them; prints the seconds they took.
# A case is a folder with its script.txt (and the exit status it expects in `status`), or a
# script alone (exit status 0). A run that ends otherwise stops the benchmark.
run_cases() {
  local case script work args want got total=0 t0
  for case in "$@"; do
    work="$out/work/$(basename "$case")"
    args=() want=0
    if [ -f "$case" ]; then
      script=$case
      prepare "$work"
    else
      script=$case/script.txt
      prepare "$work" "$case"
      [ -f "$case/args" ] && read -r -a args < "$case/args"
      [ -f "$case/status" ] && want=$(cat "$case/status")
    fi
    t0=$(now_ns)
    got=0
    (cd "$work" && "$voltrim" --headless --script "$script" "${args[@]}") \
      > "$work/.out" 2>&1 || got=$?
    total=$((total + $(now_ns) - t0))
    if [ "$got" != "$want" ]; then
      echo "$case: exit status $got, expected $want (in $work):" >&2
      cat "$work/.out" >&2
      return 1
    fi
  done
  awk -v ns=$total 'BEGIN { printf "%.3f", ns / 1e9 }'
}
# The solution scripts: the first word of each row of the level table.
table="$root/tests/e2e/levels/levels.txt"
solutions=()
for script in $(awk '!/^#/ && NF { print $1 }' "$table"); do
  if [ ! -f "$root/tests/e2e/levels/$script" ]; then
    echo "$table names $script, which is not there" >&2
    exit 1
  fi
  solutions+=("$root/tests/e2e/levels/$script")
done
if [ ${#solutions[@]} -eq 0 ]; then
  echo "no solution script in $table" >&2
  exit 1
fi
s=$(run_cases "${solutions[@]}")
figure "headless solution scripts (${#solutions[@]}), all together" "$s" s "under 5" \
  "$(below "$s" 5)" "scripts/bench.sh"
cases=()
for case in "$root"/tests/e2e/*/; do
  [ -f "$case/script.txt" ] && cases+=("${case%/}")
done
s=$(run_cases "${cases[@]}")
info "headless runs of every scripted case (${#cases[@]}), all together" "$s" s "scripts/bench.sh"
work="$out/work/start"
prepare "$work"
printf 'tap space\nwait 1\ntext menu.txt\n' > "$work/script.txt"
for _ in $(seq "$samples"); do
  t0=$(now_ns)
  (cd "$work" && "$voltrim" --headless --script script.txt > /dev/null 2>&1)
  echo $(( ($(now_ns) - t0) / 1000 ))
done | median > "$out/headless-start"
ms=$(awk -v us="$(cat "$out/headless-start")" 'BEGIN { printf "%.1f", us / 1000 }')
figure "headless start-up to the menu, median of $samples" "$ms" ms "under 100" \
  "$(below "$ms" 100)" "scripts/bench.sh"

echo "== level solver (one process per level, the median of 3 runs; 1 run and 100 random levels with --quick)"
solver_table() {  # the shipped levels into solver.tsv, the random set into solver-random.tsv
  "$build/voltrim-bench-solver" $([ $quick = 1 ] && echo "1 100" || echo "3 300") "$out/solver-random.tsv" \
    | tee "$out/solver.txt"
  local status=${PIPESTATUS[0]}
  sed '/^$/,$d' "$out/solver.txt" > "$out/solver.tsv"
  return "$status"
}
if ! solver_table; then
  missed=$((missed + 1))
fi

echo "== window (Xvfb)"
xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
  if ! command -v Xvfb > /dev/null; then
    echo "no DISPLAY and no Xvfb: the window's figures are left out, the document stays"
    echo "$missed figures missed their targets"
    exit $((missed > 0))
  fi
  for n in $(seq 90 99); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
  Xvfb ":$n" -screen 0 1280x1024x24 > /dev/null 2>&1 &
  xvfb_pid=$!
  trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid"' EXIT
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
fi
machine "display" "$DISPLAY$([ -n "$xvfb_pid" ] && echo ' (Xvfb at 1280 x 1024 x 24, started here)')"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER

# Start-up to the first picture. The window shows its first picture before the program starts;
# a dump asked for at time 0 is written at the program's first input point, the intro's first key
# test, right after it: the dump's time is the time to the first picture, and a little more.
work="$out/work/window-start"
prepare "$work"
printf 'text first.txt\ntap space\nwait 50\ntap esc\ntap enter\ntap y\nwait 50\ntap space\n' \
  > "$work/script.txt"
for _ in $(seq "$samples"); do
  rm -f "$work/first.txt"
  t0=$(now_ns)
  (cd "$work" && timeout 20 "$voltrim" --script script.txt > /dev/null 2>&1) || true
  if [ ! -f "$work/first.txt" ]; then
    echo "the window did not start: $voltrim --script $work/script.txt" >&2
    exit 1
  fi
  echo $(( ($(stat -c %.9Y "$work/first.txt" | tr -d .) - t0) / 1000 ))
done | median > "$out/window-start"
first=$(awk -v us="$(cat "$out/window-start")" 'BEGIN { printf "%.1f", us / 1000 }')
figure "window start-up to the first picture, median of $samples" "$first" ms "under 100" \
  "$(below "$first" 100)" "scripts/bench.sh"

"$build/voltrim-window-pacing" | rows_of "build-bench/voltrim-window-pacing" | tee "$out/pacing.txt"
missed=$((missed + $(grep -c MISSED "$out/pacing.txt" || true)))

# The CPU of the program in each place it waits, sampled over 3 s in the middle of each phase of
# one scripted run: menu, quit confirmation, idle editor, a game with nothing pressed, a game
# walking right.
work="$out/work/window-cpu"
prepare "$work"
level="$root/data/level1.lvd"
[ -f "$level" ] || cp "$root/bench/fixtures/busy.lvd" "$work/level1.lvd"
cat > "$work/script.txt" <<'EOF'
repeat off
wait 500
tap space
wait 4000
tap esc
tap enter
wait 4000
tap n
tap 4
tap enter
wait 4000
tap esc
tap 4
tap 1
tap enter
wait 200
wait 4000
press right
wait 4000
release right
press esc
wait 100
release esc
wait 2500
tap esc
tap enter
tap y
wait 300
tap space
EOF
cpu_ns() {  # the CPU time of every thread of a process, in ns
  local t a s=0
  for t in /proc/"$1"/task/*/schedstat; do read -r a _ < "$t" 2> /dev/null && s=$((s + a)); done
  echo $s
}
(cd "$work" && exec "$voltrim" --script script.txt > /dev/null 2>&1) &
pid=$!
t0=$(now_ns)
sample() {  # sample FROM_MS TO_MS NAME [TARGET]
  while [ $(($(now_ns) - t0)) -lt $(($1 * 1000000)) ]; do sleep 0.01; done
  local c0 w0 c1 w1 share
  c0=$(cpu_ns $pid) w0=$(now_ns)
  while [ $(($(now_ns) - t0)) -lt $(($2 * 1000000)) ]; do sleep 0.01; done
  c1=$(cpu_ns $pid) w1=$(now_ns)
  share=$(awk -v c=$((c1 - c0)) -v w=$((w1 - w0)) 'BEGIN { printf "%.2f", 100 * c / w }')
  if [ -z "${4:-}" ]; then
    info "window CPU, $3" "$share" "% of one core" "scripts/bench.sh"
  else
    figure "window CPU, $3" "$share" "% of one core" "under $4" "$(below "$share" "$4")" \
      "scripts/bench.sh"
  fi
}
sample 1300 4300 "main menu" 3
sample 5300 8300 "quit confirmation" 3
sample 9300 12300 "editor while a script plays (its waits keep the script's pace)"
sample 13300 16300 "game, nothing pressed" 1
sample 17300 20300 "game, walking" 10
wait $pid || true

# The intro and the editor as a person meets them, with no script: xdotool takes the program
# from the intro (nobody at it, its banner recoloured eight times a second) to the idle editor,
# and then moves the pointer over the editor a hundred times a second, as a mouse reports.
if command -v xdotool > /dev/null; then
  (cd "$work" && exec "$voltrim" > /dev/null 2>&1) &
  pid=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name Voltrim | head -1)
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))  # no window manager: keys go there
  t0=$(now_ns)
  sample 1000 4000 "intro" 1
  xdotool key space; sleep 0.3; xdotool key 4; xdotool key Return
  t0=$(now_ns)
  sample 1000 4000 "idle editor" 1
  moves=()
  for i in $(seq 400); do
    moves+=(mousemove $((X + WIDTH / 4 + i * 7 % (WIDTH / 2))) $((Y + HEIGHT / 4 + i * 3 % (HEIGHT / 2))) sleep 0.01)
  done
  xdotool "${moves[@]}" &
  mover=$!
  t0=$(now_ns)
  sample 500 3500 "editor, the mouse moving" 2
  wait $mover || true
  kill $pid; wait $pid 2> /dev/null || true
else
  echo "no xdotool: the intro's and the editor's figures are left out"
fi

machine "load average at the end" "$(cut -d' ' -f1-3 /proc/loadavg)"
if [ $quick = 0 ]; then
  doc="$root/docs/performance.md"
  python3 "$root/scripts/perf_table.py" "$doc" machine "$machine_rows"
  python3 "$root/scripts/perf_table.py" "$doc" "game and window" "$rows"
  python3 "$root/scripts/perf_table.py" "$doc" "level solver" "$out/solver.tsv"
  python3 "$root/scripts/perf_table.py" "$doc" "level solver, random levels" "$out/solver-random.tsv"
  echo "wrote the tables of $doc"
fi

echo "$missed figures missed their targets"
exit $((missed > 0))
