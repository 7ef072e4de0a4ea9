#!/usr/bin/env bash
# Runs the server package's maintainer scripts through a whole life (install, configure and start,
# upgrade, remove, purge) in a scratch root, as dpkg would call them, with the real
# deb-systemd-helper and deb-systemd-invoke pointed there by DPKG_ROOT. The root's policy-rc.d
# records every start, stop and restart asked and denies it, so no service of this machine is
# touched.
#   check_maintainer_scripts.sh PACKAGE.deb SCRATCH-FOLDER
set -euo pipefail
deb=$1
root=$2/root
control=$2/control
unit=quadrim-tournamentd.service
rm -rf "$root" "$control"
mkdir -p "$root/run/systemd/system" "$root/usr/sbin"
asked="$root/policy-asked"
cat >"$root/usr/sbin/policy-rc.d" <<POLICY
#!/bin/sh
echo "\$*" >>"$asked"
exit 101
POLICY
chmod 755 "$root/usr/sbin/policy-rc.d"
: >"$asked"
# As dpkg sets them for a maintainer script (deb-systemd-helper insists).
export DPKG_ROOT=$root DPKG_MAINTSCRIPT_PACKAGE=quadrim-tournamentd DPKG_MAINTSCRIPT_ARCH=$(dpkg --print-architecture)
fail() {
  echo "maintainer scripts: $*" >&2
  exit 1
}
# What policy-rc.d was asked since the last call, one "unit action" a line.
asked_since() {
  cat "$asked"
  : >"$asked"
}
wants="$root/etc/systemd/system/multi-user.target.wants/$unit"
version=$(dpkg-deb -f "$deb" Version)

dpkg-deb -e "$deb" "$control"
for script in postinst prerm postrm; do
  [ -x "$control/$script" ] || fail "the package has no executable $script"
done

# Install: unpacked, then configured for the first time.
dpkg-deb -x "$deb" "$root"
DPKG_MAINTSCRIPT_NAME=postinst "$control/postinst" configure || fail "postinst configure failed"
[ -L "$wants" ] || fail "the first install did not enable the service ($wants)"
[ "$(asked_since)" = "$unit start" ] || fail "the first install did not start the service"

# Upgrade to the same version again: the old prerm, the new files, the new postinst.
DPKG_MAINTSCRIPT_NAME=prerm "$control/prerm" upgrade "$version" || fail "prerm upgrade failed"
[ -z "$(asked_since)" ] || fail "an upgrade stopped the service before the new files were in"
dpkg-deb -x "$deb" "$root"
DPKG_MAINTSCRIPT_NAME=postinst "$control/postinst" configure "$version" || fail "postinst configure $version failed"
[ "$(asked_since)" = "$unit restart" ] || fail "an upgrade did not restart the service"
[ -L "$wants" ] || fail "an upgrade lost the enable link"

# An administrator's disable survives an upgrade.
DPKG_MAINTSCRIPT_NAME=postinst deb-systemd-helper disable "$unit"
DPKG_MAINTSCRIPT_NAME=postinst "$control/postinst" configure "$version" >/dev/null
[ ! -e "$wants" ] || fail "an upgrade enabled a service the administrator had disabled"
asked_since >/dev/null
DPKG_MAINTSCRIPT_NAME=postinst deb-systemd-helper enable "$unit"

# Remove: stopped first, the files go (the conffile stays), then postrm.
DPKG_MAINTSCRIPT_NAME=prerm "$control/prerm" remove || fail "prerm remove failed"
[ "$(asked_since)" = "$unit stop" ] || fail "removing the package did not stop the service"
while IFS= read -r path; do
  path=${path#.}
  [ "$path" = /etc/quadrim-tournamentd.conf ] || [ -d "$root$path" ] || rm -f "$root$path"
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)
DPKG_MAINTSCRIPT_NAME=postrm "$control/postrm" remove || fail "postrm remove failed"
[ -f "$root/etc/quadrim-tournamentd.conf" ] || fail "remove took the configuration"

# Purge: nothing of the service is left.
rm -f "$root/etc/quadrim-tournamentd.conf"
DPKG_MAINTSCRIPT_NAME=postrm "$control/postrm" purge || fail "postrm purge failed"
[ ! -e "$wants" ] && [ ! -L "$wants" ] || fail "the enable link is left after purge"
left=$(find "$root/etc/systemd" "$root/var/lib/systemd" -name "*quadrim*" 2>/dev/null || true)
[ -z "$left" ] || fail "purge left $left"
[ -z "$(asked_since)" ] || fail "remove or purge asked for more than the stop"
echo "maintainer scripts: install starts, upgrade restarts, remove stops, purge leaves nothing"
