#!/usr/bin/env bash
# End to end under wine: d88cut.exe in a console window of its own, as
# Explorer starts it when images or a folder are dropped on it or it is
# double-clicked.
# Wine gives a program run from a terminal such a console, so it runs here
# on a pseudo-terminal (script(1)) and is read back through it: the files
# go beside the first image, the run ends with a summary, and the window
# stays until Enter is pressed. What it shows is compared with what the
# same run prints to a pipe, where nothing of this happens.
#   own_console_test.sh WINE D88CUT_EXE MAKE_DEMO_IMAGE_EXE
# Exits with 77 (skipped) where script(1), stty or iconv is missing.
set -euo pipefail
wine=$1
cut=$2
make_demo_image=$3
for tool in script stty iconv; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 77; }
done

trap '' PIPE
scratch=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null || true; rm -rf "$scratch"' EXIT
windows() { printf 'Z:%s' "${1//\//\\}"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

# Runs d88cut.exe in the folder $scratch/run/cwd with standard output and
# error to pipes; sets piped (stdout and stderr, code page 932 read as
# UTF-8, with \n) and
# piped_status.
piped() {
  rm -rf "$scratch/run" && mkdir -p "$scratch/run/cwd"
  set +e
  (cd "$scratch/run/cwd" && "$wine" "$cut" "$@" >"$scratch/out" 2>&1 </dev/null)
  piped_status=$?
  set -e
  piped=$(iconv -f CP932 -t UTF-8 "$scratch/out" | tr -d '\r')
}

# Runs d88cut.exe in a console of its own from $scratch/own/cwd, checks
# that it waits for Enter, presses it, and sets screen (what the console
# showed, as text) and own_status.
own() {
  rm -rf "$scratch/own" && mkdir -p "$scratch/own/cwd"
  rm -f "$scratch/keys" "$scratch/screen" "$scratch/status"
  mkfifo "$scratch/keys"
  local command
  # A terminal wide enough that no line of the program's is wrapped.
  command="stty cols 400; $(printf '%q ' "$wine" "$cut" "$@")"
  (
    set +e
    cd "$scratch/own/cwd" && script -qec "$command" /dev/null <"$scratch/keys" >"$scratch/screen"
    echo $? >"$scratch/status"
  ) &
  exec 3>"$scratch/keys"
  local waited=0
  until grep -q "Press Enter to close this window." "$scratch/screen" 2>/dev/null; do
    ((waited++ < 600)) || { cat -A "$scratch/screen" >&2; fail "no prompt came"; }
    sleep 0.1
  done
  sleep 1
  [[ ! -e "$scratch/status" ]] || fail "the program ended without waiting for Enter"
  # Wine's terminal console now and then loses a key that comes at once:
  # Enter is pressed again each second until the program has ended.
  waited=0
  until [[ -s "$scratch/status" ]]; do
    # Once the program has ended, no one reads the keys: SIGPIPE is ignored.
    ((waited % 10 != 0)) || printf '\r' >&3 2>/dev/null || true
    ((waited++ < 300)) || { cat -A "$scratch/screen" >&2; fail "Enter did not end the program"; }
    sleep 0.1
  done
  exec 3>&-
  own_status=$(cat "$scratch/status")
  # The terminal's control sequences and carriage returns go; the text stays.
  screen=$(sed -e 's/\x1b\[[?0-9;]*[a-zA-Z]//g' "$scratch/screen" | tr -d '\r')
}

expect_equal() {  # what, expected, actual
  [[ "$2" == "$3" ]] || fail "$1: expected
$2
--- but got
$3"
}

# Every file of a folder with its bytes, as one listing to compare.
contents() { (cd "$1" && find . -type f | sort | xargs -r sha256sum); }

mkdir "$scratch/images"
"$wine" "$make_demo_image" "$(windows "$scratch/images/demo.d88")" >/dev/null
head -c 500000 "$scratch/images/demo.d88" >"$scratch/images/cut off.d88"
demo=$(windows "$scratch/images/demo.d88")
cutOff=$(windows "$scratch/images/cut off.d88")
folder="$(windows "$scratch/images")\\"

echo "== an image dropped on the program: the files go beside it"
piped "$demo"
cp -r "$scratch/run/cwd" "$scratch/reference"
own "$demo"
expect_equal "status" 0 "$own_status"
expect_equal "screen" "$piped

40 files written in $folder
Press Enter to close this window." "$screen"
[[ -z "$(ls -A "$scratch/own/cwd")" ]] || fail "files were written in the current directory"
expect_equal "files" "$(contents "$scratch/reference")" \
  "$(cd "$scratch/images" && find . -type f ! -name '*.d88' | sort | xargs sha256sum)"

# The files a run wrote, and those it wrote none of, by the lines of a
# piped run: what the summary counts.
written() { sed -n 's/^cutting \.\.\. //p' <<<"$piped" | sort -u; }
lost() { comm -23 <(sed -n 's/^d88cut: warning: \([A-Z0-9]*\) not written: .*/\1/p' <<<"$piped" | sort -u) <(written); }

echo "== a damaged image and one that cannot be opened: the summary counts the files not written"
missing=$(windows "$scratch/images/missing.d88")
piped "$missing" "$cutOff"
own "$missing" "$cutOff"
expect_equal "status" 1 "$own_status"
((${#piped} > 0 && $(lost | wc -l) > 0)) || fail "the cut-off image lost no file"
expect_equal "screen" "$piped

$(written | wc -l) files written in $folder
$(lost | wc -l) files not written ($(lost | paste -sd , | sed 's/,/, /g')): the lines above say why
Press Enter to close this window." "$screen"

echo "== what one image lacks, the next gives: only the image that cannot be opened failed"
piped "$cutOff" "$missing" "$demo"
own "$cutOff" "$missing" "$demo"
expect_equal "status" 1 "$own_status"
expect_equal "screen" "$piped

40 files written in $folder
The lines above say what failed.
Press Enter to close this window." "$screen"

echo "== a folder dropped on the program: its images are cut, and the files go into it"
images=$(windows "$scratch/images")
piped "$images"
own "$images"
expect_equal "status" 0 "$own_status"
expect_equal "screen" "$piped

40 files written in $images
Press Enter to close this window." "$screen"
[[ -z "$(ls -A "$scratch/own/cwd")" ]] || fail "files were written in the current directory"
expect_equal "files" "$(contents "$scratch/run/cwd")" \
  "$(cd "$scratch/images" && find . -type f ! -name '*.d88' | sort | xargs sha256sum)"

echo "== a double-click: the help, which stays"
piped --help
own
expect_equal "status" 0 "$own_status"
expect_equal "screen" "$piped
Press Enter to close this window." "$screen"

echo "== -d names the folder: the files go there"
own -d out "$demo"
expect_equal "status" 0 "$own_status"
expect_equal "files" "$(contents "$scratch/reference")" "$(contents "$scratch/own/cwd/out")"
grep -q "^40 files written in out$" <<<"$screen" || fail "the summary names another folder: $screen"
echo "all passed"
