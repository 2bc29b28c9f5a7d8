# Downloads a Debian source package through apt, for builds that need a
# library's own source or header. The source lines come from the system's own
# package sources, turned into source lines in a private list under WORK; the
# system's apt configuration and state are left alone.
# kv_download_source WORK PACKAGE [VERSION...]: the package's files in
# WORK/get; the versions given are tried first, then every version listed,
# newest first (some mirrors carry only part of what they list).
kv_download_source() {
  local work=$1 package=$2 f version
  shift 2
  rm -rf "$work"; mkdir -p "$work/lists/partial" "$work/get" "$work/parts"
  # deb822 files: every "Types: deb" stanza again as deb-src; one-line files likewise.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed -e 's/^Types: .*deb\b.*/Types: deb-src/' "$f" >> "$work/parts/src.sources" && echo >> "$work/parts/src.sources"
  done
  { grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list || true; } | sed 's/^deb /deb-src /' > "$work/src.list"
  local opts=(-o Dir::Etc::SourceList="$work/src.list" -o Dir::Etc::SourceParts="$work/parts" -o Dir::State::Lists="$work/lists"
              -o APT::Get::Only-Source=true -o Acquire::Languages=none)
  apt-get "${opts[@]}" update -qq 2>&1 | grep -v '^W:' || true
  for version in "$@" $(apt-cache "${opts[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -ruV); do
    (cd "$work/get" && apt-get "${opts[@]}" source --download-only -qq "$package=$version" >/dev/null 2>&1) && return 0
    rm -f "$work/get"/*
  done
  echo "no source of $package could be downloaded" >&2
  return 1
}
