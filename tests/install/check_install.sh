#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what lands there: the file list, the
# desktop entry and AppStream metadata (validators), the man pages (rendered), the bash
# completion (loaded), and the version both programs print.
#   check_install.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-install-XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
share="$root/usr/share"

expected=(
  usr/bin/quorvel
  usr/bin/quorvel-cli
  "usr/share/applications/$id.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/mime/packages/$id.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  usr/share/man/man1/quorvel.1.gz
  usr/share/man/man1/quorvel-cli.1.gz
  usr/share/bash-completion/completions/quorvel-cli
  usr/share/zsh/vendor-completions/_quorvel-cli
  usr/share/fish/vendor_completions.d/quorvel-cli.fish
)
for size in 16 24 32 48 64 128 256 512; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
actual=$(cd "$root" && find . -type f | sed 's#^\./##' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[[ "$actual" == "$wanted" ]] || fail "installed files differ:"$'\n'"$(diff <(echo "$wanted") <(echo "$actual"))"

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net --explain "$share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "AppStream metadata invalid: $(appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml")"

for page in quorvel quorvel-cli; do
  rendered=$(MANWIDTH=80 man -l "$share/man/man1/$page.1.gz" 2>&1 | col -b)
  grep -q "^NAME" <<<"$rendered" || fail "man page $page does not render: $rendered"
  grep -q "$version" <<<"$rendered" || fail "man page $page lacks the version"
done

bash -c "source /usr/share/bash-completion/bash_completion 2>/dev/null || true
         source '$share/bash-completion/completions/quorvel-cli'
         complete -p quorvel-cli" >/dev/null || fail "bash completion does not load"

[[ $("$root/usr/bin/quorvel-cli" --version) == "quorvel-cli $version" ]] || fail "quorvel-cli --version"
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/quorvel" --version) == "quorvel $version" ]] ||
  fail "quorvel --version"
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/quorvel" --help | grep -q "^Usage: quorvel" || fail "quorvel --help"
echo "check_install: ${#expected[@]} files installed and checked"
