# shellcheck shell=bash
# tolka on the machines sysops run it on, cross-built with Debian's cross
# compilers: arm64 and armhf (the Raspberry Pi), i386 (an old PC) and s390x
# (big-endian; a check, no package). For each target: the build (warnings as
# errors, hardened), the whole CTest suite under the emulator, the output of
# tolka and tolka-show compared byte for byte with the native build's (the
# sample, 1,000 and 100,000 areas, over a longer MBASES.DAT, and sparse
# files past 2 and 4 GiB), and for arm64, armhf and i386 a .deb with the
# target's Architecture and dependencies, checked by lintian and installed
# and run from a scratch root. The targets are built side by side; a table of
# what passed, with times, ends the stage.
set -euo pipefail
source scripts/lib/packages.sh
source scripts/lib/hardening.sh
source scripts/lib/lintian.sh
source scripts/lib/multiarch.sh
source scripts/lib/version.sh

packaged=(arm64 armhf i386)
targets=("${packaged[@]}" s390x)
need_packages "${build_packages[@]}" libgtest-dev googletest qemu-user-static dpkg-dev file \
  lintian devscripts jq g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu g++-s390x-linux-gnu

fail() {
  echo "65-cross: $*" >&2
  exit 1
}

# Texts in UTF-8 from a locale every C library has built in: the target's
# may not read the machine's locale files.
export LC_ALL=C.UTF-8
version=$(project_version)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolka-cross.XXXXXX")

# dpkg-shlibdeps finds a target's libraries, and the packages that hold them,
# only through Debian multiarch: the target's libc6 and libstdc++6 installed
# beside the machine's own (they also give glibc's converters to the tests;
# s390x goes without: its libc6 does not install beside amd64's).
restore_machine() {
  restore_architectures
  rm -rf "$scratch"
}
trap restore_machine EXIT
runtimes=()
for arch in "${packaged[@]}"; do
  add_architecture "$arch"
  runtimes+=("libc6:$arch" "libstdc++6:$arch" "libgcc-s1:$arch")
done
need_packages "${runtimes[@]}"

# The native build: the reference every target is compared with, and the
# maker of the definition files.
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tolka tolka-show make-sample-adf >/dev/null
native=$PWD/build/release

# The definition files, and the cases: a name, the definition file and the
# size or the source of the MBASES.DAT that is there before the run.
inputs=$scratch/inputs
mkdir -p "$inputs"
cp examples/DBRIDGE.ADF "$inputs/sample.adf"
"$native/make-sample-adf" "$inputs/1000.adf" 1000
"$native/make-sample-adf" "$inputs/100000.adf" 100000
# Sparse: the sample's areas, then a hole (zero bytes, whose end mark ends
# the list) up to past 2 or 4 GiB.
gib=$((1 << 30))
cp "$inputs/sample.adf" "$inputs/past2g.adf"
truncate -s $((2 * gib + 1)) "$inputs/past2g.adf"
cp "$inputs/sample.adf" "$inputs/past4g.adf"
truncate -s $((4 * gib + 1779)) "$inputs/past4g.adf"
exact_cases=(sample 1000 100000 over-longer)
large_cases=(past2g past4g)

# The words that start a program of the target here: its toolchain file's
# emulator (none for the native build).
# shellcheck disable=SC2016 # the dollar is CMake's
emulator_of() {
  printf 'include(%s)\nlist(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\\n" words)\nmessage("${words}")\n' \
    "$PWD/cmake/linux-$1.cmake" >"$scratch/emulator-$1.cmake"
  cmake -P "$scratch/emulator-$1.cmake" 2>&1
}

# Runs one case with the programs in build folder $1 (started through the
# emulator words in the array named by $2) in a fresh folder $3, and keeps
# every output, exit status and the resulting MBASES.DAT in $3/result.
run_case() {
  local build=$1 case_name=$4 folder=$3
  local -n start=$2
  local tolka=("${start[@]}" "$build/tolka") show=("${start[@]}" "$build/tolka-show")
  local adf=$case_name existing=none
  case $case_name in
    over-longer) adf=1000 existing=100000 ;;
    past4g) existing=sparse ;;
  esac
  mkdir -p "$folder/adf" "$folder/rg" "$folder/result"
  ln -s "$inputs/$adf.adf" "$folder/adf/DBRIDGE.ADF"
  if [ "$existing" = sparse ]; then
    truncate -s $((4 * gib + 272)) "$folder/rg/MBASES.DAT"
  elif [ "$existing" != none ]; then
    cp "$scratch/native/$existing/rg/MBASES.DAT" "$folder/rg/MBASES.DAT"
  fi
  local r=$folder/result status
  (cd "$folder" && {
    status=0
    if [ "$existing" = sparse ]; then
      # A row for each of the 15.8 million records the run keeps: 2 GB of
      # table, compared by its digest.
      "${show[@]}" --preview adf rg 2>&1 | sha256sum >"$r/preview-before" || status=$?
    else
      "${show[@]}" --preview adf rg >"$r/preview-before" 2>&1 || status=$?
    fi
    echo "$status" >"$r/preview-before.status"
    status=0
    "${tolka[@]}" adf rg </dev/null >"$r/run" 2>&1 || status=$?
    echo "$status" >"$r/run.status"
    status=0
    LC_ALL=C.UTF-8 "${show[@]}" --adf adf/DBRIDGE.ADF >"$r/adf-table" 2>&1 || status=$?
    LC_ALL=C "${show[@]}" --json --adf adf/DBRIDGE.ADF >>"$r/adf-table" 2>&1 || status=$?
    echo "$status" >"$r/adf-table.status"
    stat -c %s rg/MBASES.DAT >"$r/mbases.size"
    if [ "$existing" = sparse ]; then
      head -c $((64 * 272)) rg/MBASES.DAT >"$r/mbases.head"
    else
      cp rg/MBASES.DAT "$r/mbases"
      status=0
      LC_ALL=C.UTF-8 "${show[@]}" rg/MBASES.DAT >"$r/mbases-table" 2>&1 || status=$?
      LC_ALL=C "${show[@]}" rg/MBASES.DAT >>"$r/mbases-table" 2>&1 || status=$?
      "${show[@]}" --json rg/MBASES.DAT >>"$r/mbases-table" 2>&1 || status=$?
      echo "$status" >"$r/mbases-table.status"
      status=0
      "${show[@]}" --preview --json adf rg >"$r/preview-after" 2>&1 || status=$?
      echo "$status" >"$r/preview-after.status"
    fi
  })
}

# The cases compared with the native build's results, byte for byte.
compare_cases() {
  local arch=$1 case_name
  shift
  # shellcheck disable=SC2034 # read through a name reference in run_case
  mapfile -t emulator < <(emulator_of "$arch")
  for case_name in "$@"; do
    run_case "$PWD/build/$arch" emulator "$scratch/$arch/$case_name" "$case_name"
    diff -r "$scratch/native/$case_name/result" "$scratch/$arch/$case_name/result" >&2 ||
      { echo "$arch: $case_name differs from the native build" >&2; return 1; }
  done
}

# shellcheck disable=SC2034 # read through a name reference in run_case
no_emulator=()
for case_name in "${exact_cases[@]}" "${large_cases[@]}"; do
  run_case "$native" no_emulator "$scratch/native/$case_name" "$case_name"
done
for case_name in sample 1000 100000; do
  [ "$(cat "$scratch/native/$case_name/result/run.status")" -eq 0 ] ||
    fail "the native build failed on $case_name"
done

# The package of a target: its Architecture and versioned dependencies, what
# apt makes of it, and its programs run from a scratch root on the sample.
check_package() {
  local arch=$1 deb
  rm -f "build/$arch"/tolka_*.deb
  (cd "build/$arch" && cpack -G DEB >/dev/null)
  deb=build/$arch/tolka_${version}_$arch.deb
  [ -f "$deb" ] || { echo "$arch: no $deb" >&2; return 1; }
  [ "$(dpkg-deb --field "$deb" Architecture)" = "$arch" ] ||
    { echo "$arch: the package says Architecture $(dpkg-deb --field "$deb" Architecture)" >&2; return 1; }
  local depends
  depends=$(dpkg-deb --field "$deb" Depends)
  for library in libc6 libstdc++6; do
    grep -Eq "(^|, )${library//+/\\+} \(>= [0-9.]+\)" <<<"$depends" ||
      { echo "$arch: Depends names no version of $library: $depends" >&2; return 1; }
  done
  ! grep -q 'lib32\|:' <<<"$depends" || { echo "$arch: Depends: $depends" >&2; return 1; }
  # Hardened as the amd64 package.
  check_hardened "build/$arch" || { echo "$arch: a program lacks a hardening feature" >&2; return 1; }
  apt-get install --simulate -qq "./$deb" >/dev/null ||
    { echo "$arch: apt cannot install $deb" >&2; return 1; }
  local root=$scratch/$arch/package
  dpkg-deb -x "$deb" "$root"
  file -L "$root/usr/bin/tolka" >&2
  mapfile -t emulator < <(emulator_of "$arch")
  mkdir "$root/rg"
  # On the oldest processor the package is for: a Raspberry Pi 3's
  # Cortex-A53 for arm64, a Pi 2's Cortex-A7 for armhf (qemu's default
  # processor has every later extension).
  local oldest=
  case $arch in
    arm64) oldest=cortex-a53 ;;
    armhf) oldest=cortex-a7 ;;
  esac
  env ${oldest:+QEMU_CPU=$oldest} "${emulator[@]}" "$root/usr/bin/tolka" "$root/usr/share/doc/tolka/examples" \
    "$root/rg" </dev/null >/dev/null || { echo "$arch: the packaged tolka failed" >&2; return 1; }
  cmp "$root/rg/MBASES.DAT" "$scratch/native/sample/result/mbases" >&2
}

check_lintian() {
  local findings
  findings=$(lintian_findings_beyond_placeholder "build/$1/tolka_${version}_$1.deb" "$version")
  [ -z "$findings" ] || { echo "$1: lintian finds: $findings" >&2; return 1; }
}

# One step of a target's pipeline, timed: its result goes to the target's
# table row, its output to the target's log.
step() {
  local arch=$1 name=$2 began=$SECONDS
  shift 2
  if "$@" >>"$scratch/$arch.log" 2>&1; then
    echo "$name ok $((SECONDS - began))" >>"$scratch/$arch.steps"
  else
    echo "$name FAILED $((SECONDS - began))" >>"$scratch/$arch.steps"
    return 1
  fi
}

build_target() {
  cmake --preset "$1" && cmake --build --preset "$1" -j "$2"
}
test_target() {
  ctest --preset "$1" -j "$2" </dev/null
}

# Each target's pipeline; a failing step ends it (the later ones are "-").
pipeline() {
  local arch=$1 jobs=$2
  : >"$scratch/$arch.steps"
  step "$arch" build build_target "$arch" "$jobs" &&
    step "$arch" tests test_target "$arch" "$jobs" &&
    step "$arch" byte-exact compare_cases "$arch" "${exact_cases[@]}" &&
    step "$arch" large-files compare_cases "$arch" "${large_cases[@]}" || return 1
  if [[ " ${packaged[*]} " == *" $arch "* ]]; then
    step "$arch" package check_package "$arch" && step "$arch" lintian check_lintian "$arch"
  fi
}

jobs=$(($(nproc) / ${#targets[@]}))
[ "$jobs" -ge 2 ] || jobs=2
began=$SECONDS
pids=()
for arch in "${targets[@]}"; do
  pipeline "$arch" "$jobs" &
  pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || failed+=("${targets[$i]}")
done

# The table: one row per target, each step's result and seconds.
columns=(build tests byte-exact large-files package lintian)
{
  printf '%-6s' arch
  printf ' %-13s' "${columns[@]}"
  printf '\n'
  for arch in "${targets[@]}"; do
    printf '%-6s' "$arch"
    for column in "${columns[@]}"; do
      cell=$(awk -v step="$column" '$1 == step { printf "%s %ss", $2, $3 }' "$scratch/$arch.steps")
      if [ -z "$cell" ]; then
        if [ "$column" = package ] || [ "$column" = lintian ]; then
          [[ " ${packaged[*]} " == *" $arch "* ]] && cell=- || cell="(no package)"
        else
          cell=-
        fi
      fi
      printf ' %-13s' "$cell"
    done
    printf '\n'
  done
  echo "all targets side by side in $((SECONDS - began)) s, $jobs build jobs each"
  for arch in "${targets[@]}"; do
    summary=$(grep -E '^[0-9]+% tests passed' "$scratch/$arch.log" | tail -n 1 || true)
    skipped=$(sed -n 's/^.* - \(.*\) (Skipped)$/\1/p' "$scratch/$arch.log" | sort -u | paste -sd ' ' || true)
    [ -z "$summary" ] || echo "$arch: $summary${skipped:+; skipped: $skipped}"
  done
} >&2
for arch in "${failed[@]}"; do
  echo "=== $arch.log (last 60 lines)" >&2
  tail -n 60 "$scratch/$arch.log" >&2
done
[ ${#failed[@]} -eq 0 ] || fail "failed on ${failed[*]}"
echo "65-cross: ${targets[*]} build, pass their tests and match the native output byte for byte; packages for ${packaged[*]}" >&2
