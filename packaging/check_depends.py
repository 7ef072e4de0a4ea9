#!/usr/bin/env python3
"""Checks a packaged program's Depends against the libraries it really loads.

  check_depends.py --program UNPACKED/usr/games/quadrim --deb quadrim_VERSION_ARCH.deb \
                   [--opens SONAME ...]

Libraries the program opens itself at run time (--opens: its sound mixer and HTTP client, loaded
at their first use) do not show in ldd; they count as linked, and the program must still name them.

Fails, listing every problem, when `ldd` cannot find a library the program loads; when a loaded
library belongs to a package that Depends neither names nor pulls in through the packages it
names; when a library the program links directly (its NEEDED entries) comes from a package that
Depends does not name itself; or when Depends names a package none of whose libraries the
program links (a build tool, a -dev package, a library it no longer uses).
"""

import argparse
import os
import re
import subprocess
import sys

LDD_FOUND = re.compile(r"^\s*(\S+) => (\S+) \(0x[0-9a-f]+\)")
LDD_PATH = re.compile(r"^\s*(/\S+) \(0x[0-9a-f]+\)")
LDD_MISSING = re.compile(r"^\s*(\S+) => not found")


def parse_ldd(text):
    """({soname: path}, [missing sonames]) from ldd's output; the vDSO has no file and is left out."""
    loaded, missing = {}, []
    for line in text.splitlines():
        if match := LDD_MISSING.match(line):
            missing.append(match.group(1))
        elif match := LDD_FOUND.match(line):
            loaded[match.group(1)] = match.group(2)
        elif match := LDD_PATH.match(line):
            loaded[os.path.basename(match.group(1))] = match.group(1)
    return loaded, missing


def parse_relation_field(field):
    """Package names of a Depends-style field; alternatives count each, versions and arches dropped."""
    names = set()
    for clause in field.split(","):
        for alternative in clause.split("|"):
            name = alternative.strip().split(" ")[0].split("(")[0].split(":")[0].strip()
            if name:
                names.add(name)
    return names


def closure(roots, dependencies):
    """Every package reached from roots through `dependencies` ({package: set of packages})."""
    seen, todo = set(), list(roots)
    while todo:
        package = todo.pop()
        if package not in seen:
            seen.add(package)
            todo.extend(dependencies.get(package, ()))
    return seen


def faults(loaded, missing, needed, owners, depends, dependencies):
    """loaded {soname: path}, needed [soname], owners {path: package}, depends {package},
    dependencies {package: {package}} of what is installed."""
    found = [f"ldd finds no {soname}" for soname in missing]
    reachable = closure(depends, dependencies)
    linked_packages = set()
    for soname, path in sorted(loaded.items()):
        package = owners.get(path)
        if package is None:
            found.append(f"{soname} ({path}) belongs to no installed package")
            continue
        if soname in needed:
            linked_packages.add(package)
            if package not in depends:
                found.append(f"the program links {soname} from {package}, which Depends does not name")
        elif package not in reachable:
            found.append(f"the program loads {soname} from {package}, which Depends does not pull in")
    for soname in needed:
        if soname not in loaded and soname not in missing:
            found.append(f"ldd does not show the linked {soname}")
    for package in sorted(depends - linked_packages):
        kind = " (a development package)" if package.endswith("-dev") else ""
        found.append(f"Depends names {package}{kind}, whose libraries the program does not link")
    return found


def parse_ldconfig(text):
    """{soname: path} from `ldconfig -p`, the first (preferred) entry of each soname."""
    found = {}
    for line in text.splitlines():
        name, arrow, path = line.strip().partition(" => ")
        if arrow:
            found.setdefault(name.split(" ")[0], path.strip())
    return found


def opened_faults(program_bytes, sonames, known):
    """Faults of the libraries the program opens at run time: each must still be named in the
    program (else the list here is out of step with the code) and be known to the loader."""
    found = []
    for soname in sonames:
        if soname.encode() not in program_bytes:
            found.append(f"the program no longer names {soname}, which it is said to open at run time")
        elif soname not in known:
            found.append(f"the loader knows no {soname}, which the program opens at run time")
    return found


def run(args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def owner_of(paths):
    """{path: package} through one dpkg -S, trying each path as given, resolved and with /usr added
    or taken away (merged /usr: dpkg may know /lib/x.so as well as /usr/lib/x.so)."""
    candidates = {}
    for path in paths:
        forms = []
        for form in (path, os.path.realpath(path)):
            forms += [form, form[4:] if form.startswith("/usr/") else "/usr" + form]
        candidates[path] = list(dict.fromkeys(forms))
    asked = sorted({form for forms in candidates.values() for form in forms})
    # Status 1 only says that some of the forms are unknown.
    result = subprocess.run(["dpkg", "-S", *asked], capture_output=True, text=True)
    known = {}
    for line in result.stdout.splitlines():
        packages, separator, path = line.partition(": /")
        if separator and not line.startswith("diversion "):
            known["/" + path] = packages.split(",")[0].split(":")[0].strip()
    owners = {}
    for path, forms in candidates.items():
        for form in forms:
            if form in known:
                owners[path] = known[form]
                break
    return owners


def installed_dependencies():
    """{package: {package}} of what is installed; a virtual package leads to every installed
    package that provides it."""
    dependencies, providers = {}, {}
    listing = run(["dpkg-query", "-W", "-f=${Package}\t${Depends}, ${Pre-Depends}\t${Provides}\n"])
    for line in listing.splitlines():
        package, _, rest = line.partition("\t")
        field, _, provides = rest.partition("\t")
        dependencies.setdefault(package, set()).update(parse_relation_field(field))
        for virtual in parse_relation_field(provides):
            providers.setdefault(virtual, set()).add(package)
    for virtual, packages in providers.items():
        dependencies.setdefault(virtual, set()).update(packages)
    return dependencies


def needed_of(program):
    return [m.group(1) for m in re.finditer(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", run(["readelf", "-d", program]))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the unpacked program")
    parser.add_argument("--deb", required=True, help="the package whose Depends is checked")
    parser.add_argument("--opens", action="append", default=[], metavar="SONAME",
                        help="a library the program opens itself at run time (repeatable)")
    args = parser.parse_args()
    depends = parse_relation_field(run(["dpkg-deb", "-f", args.deb, "Depends"]))
    loaded, missing = parse_ldd(run(["ldd", args.program]))
    needed = needed_of(args.program)
    with open(args.program, "rb") as f:
        program_bytes = f.read()
    known = parse_ldconfig(run(["ldconfig", "-p"]))
    problems = opened_faults(program_bytes, args.opens, known)
    for soname in args.opens:
        if soname in known:
            loaded.setdefault(soname, known[soname])
            needed.append(soname)
    problems += faults(loaded, missing, needed, owner_of(loaded.values()), depends, installed_dependencies())
    for problem in problems:
        print(f"{os.path.basename(args.deb)}: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"{os.path.basename(args.deb)}: Depends names the {len(depends)} packages of the {len(needed)} "
          f"linked libraries; all {len(loaded)} loaded libraries come with them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
