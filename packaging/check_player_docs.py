#!/usr/bin/env python3
"""What a new player reads first: the README opens with a short "How to play" (the rules, the
modes, the keys and buttons, where saves go, a tournament with friends) before any internals, and
the desktop entry's search keywords are words that describe the game, never bare numbers."""

import argparse
import re
import sys

WANTED_KEYWORDS = {"puzzle", "numbers", "tiles", "merge", "sliding"}
# What the opening section must speak of, each as a phrase a player would look for.
HOW_TO_PLAY_TOPICS = {
    "the rules": r"merge",
    "the modes": r"Practice.*Classic.*X-Tile.*Survival",
    "the keys and buttons": r"\| keyboard \| gamepad \|",
    "where saves go": r"\.local/share/quadrim",
    "a tournament with friends": r"quadrim-tournamentd",
}
MAX_LINES_BEFORE = 8  # the title and a short sentence or two


def check_readme(text):
    faults = []
    headings = [(n, line) for n, line in enumerate(text.splitlines()) if line.startswith("## ")]
    if not headings or headings[0][1].strip() != "## How to play":
        faults.append('the README\'s first section is not "How to play"')
        return faults
    first_line = headings[0][0]
    if first_line > MAX_LINES_BEFORE:
        faults.append(f'"How to play" starts on line {first_line + 1}, after more than a short opening')
    end = headings[1][0] if len(headings) > 1 else len(text.splitlines())
    section = "\n".join(text.splitlines()[first_line:end])
    for topic, pattern in HOW_TO_PLAY_TOPICS.items():
        if not re.search(pattern, section, re.S):
            faults.append(f'"How to play" does not tell {topic}')
    return faults


def check_desktop(text):
    faults = []
    lines = [line for line in text.splitlines() if line.startswith("Keywords=")]
    if len(lines) != 1:
        return ["the desktop entry has no single Keywords line"]
    keywords = [k for k in lines[0][len("Keywords="):].split(";") if k]
    for keyword in keywords:
        if not re.fullmatch(r"[a-z][a-z-]*", keyword):
            faults.append(f'keyword "{keyword}" is not a word')
    missing = WANTED_KEYWORDS - set(keywords)
    if missing:
        faults.append("keywords missing: " + ", ".join(sorted(missing)))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--readme", required=True)
    parser.add_argument("--desktop", required=True)
    args = parser.parse_args()
    with open(args.readme, encoding="utf-8") as f:
        faults = check_readme(f.read())
    with open(args.desktop, encoding="utf-8") as f:
        faults += check_desktop(f.read())
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
