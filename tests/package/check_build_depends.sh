#!/usr/bin/env bash
# The package builds where only its Build-Depends are installed (a clean chroot, a build
# daemon), not only where scripts/lib.sh installed the build group: every package of that
# group is a build dependency in debian/control, but build-essential, which Debian takes
# for granted.
# Usage: check_build_depends.sh
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

# The names in the source paragraph's Build-Depends, without versions, architectures,
# profiles or alternatives' separators.
mapfile -t declared < <(
    awk '/^Build-Depends:/ { field = 1; sub(/^Build-Depends:/, ""); print; next }
         field && /^[ \t]/ { print; next }
         { field = 0 }' "$KAOPITA_ROOT/debian/control" |
        sed 's/[,|]/\n/g' | sed 's/[[(<].*//; s/[ \t]//g' | grep .
)
((${#declared[@]} > 0)) || kaopita_die "debian/control names no Build-Depends"
missing=()
for package in "${KAOPITA_PACKAGES_BUILD[@]}"; do
    [[ "$package" == build-essential ]] && continue
    printf '%s\n' "${declared[@]}" | grep -qxF "$package" || missing+=("$package")
done
((${#missing[@]} == 0)) ||
    kaopita_die "scripts/lib.sh's build group needs packages that debian/control's Build-Depends lacks: ${missing[*]}"
printf 'every package of the build group is a build dependency (%s)\n' "${declared[*]}"
