#!/usr/bin/env bash
# End to end under wine: d88cut.exe and d88info.exe in a console window of
# their own, as Explorer starts them when images or a folder are dropped on them or
# they are double-clicked. Wine gives a program run from a terminal such a
# console, so it runs here on a pseudo-terminal (script(1)) and is read
# back through it: d88cut writes the files beside the first image and ends
# with a summary, d88info shows its report, a double-click shows what to
# do, and the window stays until Enter is pressed. What it shows is
# compared with what the same run prints to a pipe, where nothing of this
# happens. Wine takes its user's language from the locale it is started
# in: the runs are in English, and in Japanese where a ja_JP.UTF-8 locale
# can be made (localedef).
#   own_console_test.sh WINE D88CUT_EXE D88INFO_EXE MAKE_DEMO_IMAGE_EXE
# Exits with 77 (skipped) where script(1), stty, iconv or perl is missing.
set -euo pipefail
wine=$1
cut=$2
info=$3
make_demo_image=$4
for tool in script stty iconv perl; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 77; }
done

trap '' PIPE
scratch=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null || true; rm -rf "$scratch"' EXIT
windows() { printf 'Z:%s' "${1//\//\\}"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

# The language of the runs, as the locale wine is started in, and the
# line that closes a window in it.
language=(env LC_ALL=C.UTF-8)
prompt="Press Enter to close this window."

# Runs PROGRAM ARGS... in the folder $scratch/run/cwd with standard output
# and error to pipes; sets piped (stdout and stderr, with \n, d88cut's code
# page 932 read as UTF-8) and piped_status.
piped() {
  local program=$1
  shift
  rm -rf "$scratch/run" && mkdir -p "$scratch/run/cwd"
  set +e
  (cd "$scratch/run/cwd" && "${language[@]}" "$wine" "$program" "$@" >"$scratch/out" 2>&1 </dev/null)
  piped_status=$?
  set -e
  if [[ $program == "$cut" ]]; then
    piped=$(iconv -f CP932 -t UTF-8 "$scratch/out" | tr -d '\r')
  else
    piped=$(tr -d '\r' <"$scratch/out")
  fi
  [[ $piped != *"$prompt"* ]] || fail "$program waited for Enter with its output to a pipe"
}

# Runs PROGRAM ARGS... in a console of its own from $scratch/own/cwd,
# checks that it waits for Enter, presses it, and sets screen (what the
# console showed, as text) and own_status.
own() {
  rm -rf "$scratch/own" && mkdir -p "$scratch/own/cwd"
  rm -f "$scratch/keys" "$scratch/screen" "$scratch/status"
  mkfifo "$scratch/keys"
  local command
  # A terminal wide enough that no line of the program's is wrapped.
  command="stty cols 400; $(printf '%q ' "${language[@]}" "$wine" "$@")"
  (
    set +e
    cd "$scratch/own/cwd" && script -qec "$command" /dev/null <"$scratch/keys" >"$scratch/screen"
    echo $? >"$scratch/status"
  ) &
  exec 3>"$scratch/keys"
  local waited=0
  until grep -qF "$prompt" "$scratch/screen" 2>/dev/null; do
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
  # The terminal's control sequences and carriage returns go; the text
  # stays, and so do the spaces of a run that wine's console writes as a
  # move of the cursor (ESC [ n C).
  screen=$(perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[?0-9;]*[a-zA-Z]//g' "$scratch/screen" | tr -d '\r')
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
piped "$cut" "$demo"
cp -r "$scratch/run/cwd" "$scratch/reference"
own "$cut" "$demo"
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
piped "$cut" "$missing" "$cutOff"
own "$cut" "$missing" "$cutOff"
expect_equal "status" 1 "$own_status"
((${#piped} > 0 && $(lost | wc -l) > 0)) || fail "the cut-off image lost no file"
expect_equal "screen" "$piped

$(written | wc -l) files written in $folder
$(lost | wc -l) files not written ($(lost | paste -sd , | sed 's/,/, /g')): the lines above say why
Press Enter to close this window." "$screen"

echo "== what one image lacks, the next gives: only the image that cannot be opened failed"
piped "$cut" "$cutOff" "$missing" "$demo"
own "$cut" "$cutOff" "$missing" "$demo"
expect_equal "status" 1 "$own_status"
expect_equal "screen" "$piped

40 files written in $folder
The lines above say what failed.
Press Enter to close this window." "$screen"

echo "== a folder dropped on the program: its images are cut, and the files go into it"
images=$(windows "$scratch/images")
piped "$cut" "$images"
own "$cut" "$images"
expect_equal "status" 0 "$own_status"
expect_equal "screen" "$piped

40 files written in $images
Press Enter to close this window." "$screen"
[[ -z "$(ls -A "$scratch/own/cwd")" ]] || fail "files were written in the current directory"
expect_equal "files" "$(contents "$scratch/run/cwd")" \
  "$(cd "$scratch/images" && find . -type f ! -name '*.d88' | sort | xargs sha256sum)"

echo "== a double-click: what to do, which stays"
own "$cut"
expect_equal "status" 0 "$own_status"
expect_equal "screen" "d88cut cuts the data files out of D88 images of the PART-1/2/3 set.

To cut them, drop images, or a folder of them, onto d88cut.exe: the files
are written beside the first image. Or run it from a command prompt:
  d88cut IMAGE...
('d88cut --help' tells more.)

Press Enter to close this window." "$screen"

echo "== -d names the folder: the files go there"
own "$cut" -d out "$demo"
expect_equal "status" 0 "$own_status"
expect_equal "files" "$(contents "$scratch/reference")" "$(contents "$scratch/own/cwd/out")"
grep -q "^40 files written in out$" <<<"$screen" || fail "the summary names another folder: $screen"

echo "== d88info: images dropped on it: the report, which stays, after an image that cannot be opened too"
piped "$info" "$demo" "$missing"
[[ $piped == *"signature  0xF3 PART-1"* ]] || fail "no report of the demo image: $piped"
own "$info" "$demo" "$missing"
expect_equal "status" 1 "$own_status"
expect_equal "screen" "$piped

Press Enter to close this window." "$screen"

echo "== d88info: a double-click: what to do, which stays"
own "$info"
expect_equal "status" 0 "$own_status"
expect_equal "screen" "d88info shows what D88 images of the PART-1/2/3 set hold, and which data
files d88cut can cut whole from them.

To see them, drop images onto d88info.exe. Or run it from a command prompt:
  d88info IMAGE...
('d88info --help' tells more.)

Press Enter to close this window." "$screen"

mkdir "$scratch/locales"
localedef -i ja_JP -f UTF-8 "$scratch/locales/ja_JP.UTF-8" >/dev/null 2>&1 || true
if [[ ! -s "$scratch/locales/ja_JP.UTF-8/LC_CTYPE" ]]; then
  echo "== no ja_JP.UTF-8 locale could be made (localedef): the runs in Japanese are left out"
  echo "all passed"
  exit 0
fi
language=(env LOCPATH="$scratch/locales" LC_ALL=ja_JP.UTF-8)
prompt="Enter キーを押すとこのウィンドウを閉じます。"

echo "== in Japanese: a double-click on d88cut"
own "$cut"
expect_equal "status" 0 "$own_status"
expect_equal "screen" "d88cut は、PART-1/2/3 のセットの D88 イメージからデータファイルを切り出します。

イメージ、またはイメージの入ったフォルダを d88cut.exe にドロップしてください。
ファイルは最初のイメージと同じフォルダに書き出します。コマンドプロンプトからは
  d88cut IMAGE...
で実行できます (詳しくは 'd88cut --help' を見てください)。

$prompt" "$screen"

echo "== in Japanese: images dropped on d88info"
piped "$info" "$demo" "$missing"
[[ $piped == *"を開けません"* ]] || fail "d88info did not speak Japanese: $piped"
own "$info" "$demo" "$missing"
expect_equal "status" 1 "$own_status"
expect_equal "screen" "$piped

$prompt" "$screen"

echo "== in Japanese: a double-click on d88info"
own "$info"
expect_equal "status" 0 "$own_status"
expect_equal "screen" "d88info は、PART-1/2/3 のセットの D88 イメージの中身と、d88cut がどの
データファイルを完全に切り出せるかを表示します。

イメージを d88info.exe にドロップしてください。コマンドプロンプトからは
  d88info IMAGE...
で実行できます (詳しくは 'd88info --help' を見てください)。

$prompt" "$screen"
echo "all passed"
