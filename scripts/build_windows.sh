#!/usr/bin/env bash
# Cross-compiles vestramok.exe for 64-bit Windows with Debian's mingw-w64,
# against freeglut and GLEW built for Windows from Debian's own source
# packages, all linked statically: the result is one .exe that needs no DLL
# beside it.
#
# Usage: scripts/build_windows.sh [build-dir]   (default: build-win)
#
# Every stage leaves a stamp, so running the script again only redoes what
# is missing. Needs root for apt-get when a package or the source entries
# are missing.
set -euo pipefail

repo_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(realpath -m "${1:-$repo_dir/build-win}")"
deps_dir="$build_dir/deps"
prefix_dir="$deps_dir/prefix"
toolchain="$repo_dir/cmake/mingw-w64-x86_64.cmake"
jobs=4

host_packages=(
  gcc-mingw-w64-x86-64-posix
  g++-mingw-w64-x86-64-posix
  mingw-w64-x86-64-dev
  binutils-mingw-w64-x86-64
  cmake
  make
  dpkg-dev      # apt-get source unpacks with it
  console-data  # the screen font is generated from it at build time
  gzip
)
source_packages=(freeglut glew)

log() { printf '[build_windows] %s\n' "$*"; }

apt_updated=0
apt_update_once() {
  if [[ $apt_updated == 0 ]]; then
    apt-get update -qq
    apt_updated=1
  fi
}

install_host_packages() {
  local missing=()
  for package in "${host_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [[ ${#missing[@]} == 0 ]] && return
  log "installing ${missing[*]}"
  apt_update_once
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The files apt reads its package sources from.
apt_source_files() {
  local files=()
  [[ -f /etc/apt/sources.list ]] && files+=(/etc/apt/sources.list)
  for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] && files+=("$file")
  done
  printf '%s\n' "${files[@]}"
}

source_entries_present() {
  local file
  while read -r file; do
    grep -Eq '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' "$file" && return 0
  done < <(apt_source_files)
  return 1
}

codename() { (. /etc/os-release && echo "$VERSION_CODENAME"); }

# Source entries for every configured binary entry of this Debian release,
# pointing at the same places; other vendors' entries are left alone.
# deb822 stanzas first, then one-line entries.
derived_deb822_entries() {
  local file
  while read -r file; do
    [[ $file == *.sources ]] || continue
    awk -v codename="$(codename)" '
      BEGIN { RS = ""; FS = "\n" }
      {
        binary = 0; ours = 0; stanza = ""
        for (i = 1; i <= NF; i++) {
          line = $i
          if (line ~ /^[ \t]*#/) continue
          if (line ~ /^Types:/) {
            if (line ~ /[ \t]deb([ \t]|$)/) binary = 1
            line = "Types: deb-src"
          }
          if (line ~ /^Suites:/ && line ~ ("[ \t]" codename "([ \t-]|$)")) ours = 1
          if (line ~ /^Enabled:[ \t]*no/) binary = 0
          stanza = stanza line "\n"
        }
        if (binary && ours) printf "%s\n", stanza
      }' "$file"
  done < <(apt_source_files)
}

derived_one_line_entries() {
  local file
  while read -r file; do
    [[ $file == *.sources ]] && continue
    sed -nE "s/^[[:space:]]*deb[[:space:]](.*[[:space:]]$(codename)([[:space:]]|-).*)/deb-src \1/p" "$file"
  done < <(apt_source_files)
}

ensure_source_entries() {
  source_entries_present && return
  local target=/etc/apt/sources.list.d/vestramok-deb-src entries
  entries="$(derived_deb822_entries)"
  [[ -n $entries ]] && printf '%s\n' "$entries" >"$target.sources"
  entries="$(derived_one_line_entries)"
  [[ -n $entries ]] && printf '%s\n' "$entries" >"$target.list"
  if ! source_entries_present; then
    log "no Debian package source is configured to derive source entries from" >&2
    exit 1
  fi
  log "added source entries in $target.*"
  apt_updated=0
  apt_update_once
}

# Unpacks each source package once, into deps/src/<name>.
fetch_sources() {
  mkdir -p "$deps_dir/src"
  local package
  for package in "${source_packages[@]}"; do
    [[ -f $deps_dir/src/$package.stamp ]] && continue
    ensure_source_entries
    log "fetching the source package of $package"
    local work="$deps_dir/src/$package.fetch"
    rm -rf "$work" "$deps_dir/src/$package"
    mkdir -p "$work"
    (cd "$work" && apt-get source -qq -o APT::Sandbox::User=root "$package" >/dev/null)
    mv "$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)" "$deps_dir/src/$package"
    rm -rf "$work"
    touch "$deps_dir/src/$package.stamp"
  done
}

# Builds one dependency's own CMake project statically into the prefix,
# once: build_dependency NAME SOURCE_FOLDER [CMAKE_OPTION...]
build_dependency() {
  local name=$1 source=$2
  shift 2
  [[ -f $prefix_dir/$name.stamp ]] && return
  log "building $name for Windows"
  local build="$deps_dir/build-$name"
  rm -rf "$build"
  cmake -S "$source" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix_dir" \
    -DCMAKE_C_FLAGS=-w "$@" >/dev/null
  cmake --build "$build" -j "$jobs" >/dev/null
  cmake --install "$build" >/dev/null
  touch "$prefix_dir/$name.stamp"
}

build_freeglut() {
  build_dependency freeglut "$deps_dir/src/freeglut" \
    -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
    -DFREEGLUT_BUILD_STATIC_LIBS=ON \
    -DFREEGLUT_BUILD_DEMOS=OFF \
    -DFREEGLUT_PRINT_ERRORS=OFF \
    -DFREEGLUT_PRINT_WARNINGS=OFF
}

# GLEW's own CMake project builds its DLL alongside; the program links the
# static library only.
build_glew() {
  build_dependency glew "$deps_dir/src/glew/build/cmake" -DBUILD_UTILS=OFF
}

build_program() {
  log "building vestramok.exe and its Windows tests"
  cmake -S "$repo_dir" -B "$build_dir" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DVESTRAMOK_WIN_PREFIX="$prefix_dir" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build_dir" -j "$jobs" --target vestramok win32_tests vanishing_key_program
}

install_host_packages
fetch_sources
build_freeglut
build_glew
build_program
log "done: $build_dir/dist/vestramok.exe"
