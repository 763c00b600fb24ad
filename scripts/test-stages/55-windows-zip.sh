# shellcheck shell=bash
# The Windows zip as a Windows sysop unpacks it: both programs, their
# manuals as text, a read-me written for Windows and the licence, every text
# with Windows line ends, no README.md written for Linux; then the read-me's
# conversion and preview run from the unpacked folder under wine, which must
# write the same MBASES.DAT as the Linux build.
set -euo pipefail
source scripts/lib/packages.sh
source scripts/lib/version.sh
need_packages "${build_packages[@]}" g++-mingw-w64-x86-64-posix wine wine64
jobs=$(nproc)

fail() {
  echo "55-windows-zip: $*" >&2
  exit 1
}

source scripts/lib/wine.sh
start_wine

# Both builds are made by the stages before; built here when this one runs
# alone.
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs" --target tolka tolka-show
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target tolka make-sample-adf

version=$(project_version)
folder="tolka-$version-windows"
zip="$PWD/build/windows/$folder.zip"
rm -f "$zip"
(cd build/windows && cpack -G ZIP >/dev/null)
[ -f "$zip" ] || fail "cpack made no $folder.zip"

listing=$(cmake -E tar tf "$zip")
for member in tolka.exe tolka-show.exe tolka.txt tolka-show.txt examples/DBRIDGE.ADF; do
  grep -qx "$folder/$member" <<<"$listing" || fail "it lacks $member"
done

mkdir "$scratch/zip"
(cd "$scratch/zip" && cmake -E tar xf "$zip")
unpacked="$scratch/zip/$folder"
[ ! -e "$unpacked/README.md" ] || fail "it still holds README.md"
for text in README.TXT LICENSE.TXT DIFFERENCES.TXT tolka.txt tolka-show.txt; do
  [ -s "$unpacked/$text" ] || fail "it lacks $text"
  # Every line ends in CR LF: no LF without its CR, no CR without its LF.
  [ "$(tr -cd '\n' <"$unpacked/$text" | wc -c)" -eq "$(grep -c $'\r$' "$unpacked/$text")" ] ||
    fail "$text has lines that do not end in CR LF"
  [ "$(tr -cd '\r' <"$unpacked/$text" | wc -c)" -eq "$(tr -cd '\n' <"$unpacked/$text" | wc -c)" ] ||
    fail "$text has a CR that does not end a line"
done
cmp -s <(tr -d '\r' <"$unpacked/LICENSE.TXT") LICENSE || fail "LICENSE.TXT is not LICENSE"
cmp -s <(tr -d '\r' <"$unpacked/DIFFERENCES.TXT") DIFFERENCES.md || fail "DIFFERENCES.TXT is not DIFFERENCES.md"
cmp -s <(tr -d '\r' <"$unpacked/README.TXT") packaging/README.TXT ||
  fail "README.TXT is not packaging/README.TXT"

# What the read-me must tell: unpacking, the PATH, the backup, a conversion,
# tolka-show, the exit statuses and where the manuals are.
readme=$(tr -d '\r' <"$unpacked/README.TXT")
for topic in 'UNPACKING' "PATH=%PATH%;C:\\TOOLS\\$folder" \
             'copy /y C:\BBS\DATA\MBASES.DAT C:\BBS\DATA\MBASES.NEW' '  tolka C:\MAILER C:\BBS\DATA' \
             '  tolka-show C:\BBS\DATA\MBASES.DAT' '  tolka-show --preview C:\MAILER C:\BBS\DATA' \
             'EXIT STATUS' '  255  ' 'tolka.txt' \
             'tolka-show.txt' 'LICENSE.TXT'; do
  grep -qF -- "$topic" <<<"$readme" || fail "README.TXT does not cover: $topic"
done

# The read-me's conversion, as a Windows sysop types it, in a wine drive: the
# same MBASES.DAT as the Linux build writes from the sample.
mkdir "$scratch/linux"
build/release/tolka examples "$scratch/linux" </dev/null >/dev/null
drive_c="$WINEPREFIX/drive_c"
mkdir -p "$drive_c/MAILER" "$drive_c/BBS/DATA"
cp "$unpacked/examples/DBRIDGE.ADF" "$drive_c/MAILER/"
wine "$unpacked/tolka.exe" 'C:\MAILER' 'C:\BBS\DATA' </dev/null >"$scratch/zip/run.out" ||
  fail "tolka C:\\MAILER C:\\BBS\\DATA failed"
cmp -s "$drive_c/BBS/DATA/MBASES.DAT" "$scratch/linux/MBASES.DAT" ||
  fail "tolka C:\\MAILER C:\\BBS\\DATA did not write the sample's MBASES.DAT"
# The read-me's preview after that run: nothing would change, exit status 0.
wine "$unpacked/tolka-show.exe" --preview 'C:\MAILER' 'C:\BBS\DATA' </dev/null \
  >"$scratch/zip/preview.out" || fail "tolka-show --preview finds changes after the run"
grep -q '^0 records would change, 9 stay as they are, 0 records after the last one are$' \
  <(tr -d '\r' <"$scratch/zip/preview.out") || fail "tolka-show --preview gave no summary"
echo "55-windows-zip: $folder.zip holds both programs, their manuals, README.TXT and" \
  "LICENSE.TXT with CR LF, and its read-me's conversion and preview work" >&2

# Every command block of the read-me, as written, under wine's cmd.
bash tests/recipes/windows_recipes.sh "$unpacked"
