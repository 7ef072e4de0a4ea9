#!/usr/bin/env python3
"""Keeps the manual page in step with the program.

  check_manual.py --manual quadrim.6 --program build/apps/quadrim/quadrim [--sources LIST]
                  [--config-file quadrim-tournamentd.conf]

Fails (listing every difference) when an option `quadrim --help` prints is missing from the
manual's OPTIONS, is shown there with another value name, or when OPTIONS lists an option the
program does not take; and, given --sources (a file naming the program's source folders), when a source
reads an environment variable that the manual's ENVIRONMENT does not describe; and, given
--config-file (a file of `name = value` settings named as the options without dashes), when it
leaves out an option --help lists (--help and --config aside) or shows a name that is no option.
"""

import argparse
import glob
import os
import re
import shlex
import subprocess
import sys

# "  --name VALUE   help" or "  --name   help": a value name follows after exactly one space.
HELP_OPTION = re.compile(r"^  (--[A-Za-z0-9][\w-]*)(?: (\S+))?")

# Environment variables a source reads: getenv("NAME") (also SDL_getenv), the program's
# environmentSwitch("NAME") and environment("NAME_" + ...), and configuration entries, which the
# configuration reads as QUADRIM_NAME.
ENV_READS = [
    (re.compile(r'getenv\("([A-Z][A-Z0-9_]*)"'), ""),
    (re.compile(r'\benvironment(?:Switch)?\("([A-Z][A-Z0-9_]*)"'), ""),
    (re.compile(r'\baddEntry\("([A-Z][A-Z0-9_]*)"'), "QUADRIM_"),
    # The engine's variables are named after the program's prefix (QUADRIM_DATA_DIR).
    (re.compile(r'environmentPrefix \+ "(_[A-Z0-9_]+)"'), "QUADRIM"),
]


# A configuration file's line setting a name, or showing it in a comment: "port = 7450", "#bots = no".
CONFIG_SETTING = re.compile(r"^#?\s*([a-z][a-z0-9-]*)\s*=")
# Options a configuration file has no setting for: they are about the command line itself.
NOT_CONFIGURABLE = ("--help", "--config")


def roff_text(line):
    """The printed text of one roff line: font macros joined as troff joins them."""
    if line.startswith("."):
        macro, _, rest = line[1:].partition(" ")
        try:
            words = shlex.split(rest.replace("\\", "\\\\"))
        except ValueError:
            words = rest.split()
        # .B and .I print their words with spaces; alternating-font macros (.BI, .BR, ...) glue them.
        text = " ".join(words) if macro in ("B", "I") else "".join(words)
    else:
        text = line
    text = re.sub(r"\\f[BIRP]|\\f\(..|\\&", "", text)
    return text.replace("\\-", "-").replace("\\\\", "\\")


def manual_sections(manual_text):
    """{section name: [tag text of each .TP item]}."""
    sections = {}
    current = None
    lines = manual_text.splitlines()
    for i, line in enumerate(lines):
        if line.startswith(".SH "):
            current = roff_text(line).strip().strip('"')
            sections.setdefault(current, [])
        elif line.startswith(".TP") and current is not None and i + 1 < len(lines):
            sections[current].append(roff_text(lines[i + 1]).strip())
    return sections


def manual_options(manual_text):
    """{"--name": "VALUE" or ""} from the OPTIONS section."""
    options = {}
    for tag in manual_sections(manual_text).get("OPTIONS", []):
        name, _, value = tag.partition(" ")
        if name.startswith("--"):
            options[name] = value.strip()
    return options


def manual_environment(manual_text):
    """The variable names the ENVIRONMENT section describes; "NAME_N" stands for NAME_0, NAME_1..."""
    names = set()
    for tag in manual_sections(manual_text).get("ENVIRONMENT", []):
        for name in re.split(r",\s*", tag):
            if name:
                names.add(name.strip())
    return names


def help_options(help_text):
    options = {}
    for line in help_text.splitlines():
        match = HELP_OPTION.match(line)
        if match:
            options[match.group(1)] = match.group(2) or ""
    return options


def source_environment(sources):
    """{variable or prefix ending in '_': first file that reads it}."""
    found = {}
    for path in sources:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for pattern, prefix in ENV_READS:
            for match in pattern.finditer(text):
                found.setdefault(prefix + match.group(1), path)
    return found


def faults(manual_text, help_text, sources=()):
    """Every difference between the manual and the program, one line each."""
    found = []
    documented = manual_options(manual_text)
    offered = help_options(help_text)
    if not offered:
        # Nothing to compare with: the usage text's layout is not what this check reads.
        return ["--help lists no options"]
    for name, value in offered.items():
        if name not in documented:
            found.append(f"the manual does not describe {name}")
        elif documented[name] != value:
            shown = documented[name] or "no value"
            found.append(f"the manual shows {name} {shown}; --help says {name} {value or 'takes no value'}")
    for name in documented:
        if name not in offered:
            found.append(f"the manual describes {name}, which --help does not list")
    described = manual_environment(manual_text)
    for variable, path in sorted(source_environment(sources).items()):
        if variable.endswith("_"):
            if variable + "N" not in described:
                found.append(f"{path} reads {variable}N, which the manual's ENVIRONMENT does not describe")
        elif variable not in described:
            found.append(f"{path} reads {variable}, which the manual's ENVIRONMENT does not describe")
    return found


def config_faults(config_text, help_text):
    """Every option the configuration file does not document, and every name it shows that is no option."""
    shown = set()
    for line in config_text.splitlines():
        match = CONFIG_SETTING.match(line.strip())
        if match:
            shown.add(match.group(1))
    configurable = [name for name in help_options(help_text) if name not in NOT_CONFIGURABLE]
    found = [f"the configuration file does not document {name[2:]}" for name in configurable if name[2:] not in shown]
    found += [f"the configuration file shows {name}, which is no option" for name in sorted(shown)
              if f"--{name}" not in configurable]
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--manual", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--sources", help="a file naming one source folder a line (its .cpp and .h files)")
    parser.add_argument("--config-file", help="a configuration file that documents every option")
    args = parser.parse_args()
    with open(args.manual, encoding="utf-8") as f:
        manual_text = f.read()
    help_text = subprocess.run([args.program, "--help"], check=True, capture_output=True, text=True).stdout
    sources = []
    if args.sources:
        with open(args.sources, encoding="utf-8") as f:
            for folder in sorted({line.strip() for line in f if line.strip()}):
                sources += sorted(glob.glob(os.path.join(folder, "*.cpp")) + glob.glob(os.path.join(folder, "*.h")))
    problems = faults(manual_text, help_text, sources)
    if args.config_file:
        with open(args.config_file, encoding="utf-8") as f:
            problems += [f"{args.config_file}: {problem}" for problem in config_faults(f.read(), help_text)]
    for problem in problems:
        print(f"{args.manual}: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"{args.manual}: {len(help_options(help_text))} options and the environment as the program has them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
