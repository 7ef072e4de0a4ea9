#!/usr/bin/env python3
"""Cases for check_manual.py: small manual pages, --help texts and sources with each kind of fault."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_manual  # noqa: E402

HELP = """Usage: quadrim [options]
  --help              show this text and exit
  --script FILE       run the driver script FILE (with --headless)
  --window WxH        window size in points (default 540x960, shrunk to fit the display)
  --posture N         device posture at start: 0 portrait, 1 portrait turned over,
                      2 landscape turned over, 3 landscape
  --config NAME=VALUE override a configuration value (repeatable)
"""

OPTIONS = """.TP
.B \\-\\-help
Show the list.
.TP
.BI \\-\\-script " FILE"
Run
.I FILE
.TP
.BI \\-\\-window " W" x H
Window size.
.TP
.BI \\-\\-posture " N"
Posture.
.TP
.BI \\-\\-config " NAME" = VALUE
Override.
"""

ENVIRONMENT = """.TP
.B QUADRIM_ASSETS
Assets.
.TP
.BR QUADRIM_SAVE_SALT ", " QUADRIM_FILE_DECODE_KEY
Keys.
.TP
.BI QUADRIM_GS_ACHIEVEMENT_ID_ N "\\fR, \\fPQUADRIM_GS_LEADERBOARD_ID_" N
Ids.
.TP
.B QUADRIM_DATA_DIR
Saves.
"""

SOURCES = {
    "main.cpp": 'const char* a = std::getenv("QUADRIM_ASSETS");\n',
    "Config.cpp": 'addEntry("SAVE_SALT", "x", true, ok);\naddEntry("FILE_DECODE_KEY", "y", true, ok);\n',
    "Services.cpp": 'environment("QUADRIM_GS_ACHIEVEMENT_ID_" + n);\nenvironment("QUADRIM_GS_LEADERBOARD_ID_" + n);\n',
    "FileUtils.cpp": 'const std::string variable = identity.environmentPrefix + "_DATA_DIR";\n',
}


def page(options=OPTIONS, environment=ENVIRONMENT):
    return f'.TH QUADRIM 6\n.SH NAME\nquadrim \\- a game\n.SH OPTIONS\n{options}.SH ENVIRONMENT\n{environment}'


# (name, manual page, --help text, extra sources, expected fault fragments; empty = in step)
CASES = [
    ("in step", page(), HELP, {}, []),
    ("an option the manual leaves out",
     page(options=OPTIONS.replace('.TP\n.BI \\-\\-posture " N"\nPosture.\n', "")), HELP, {},
     ["the manual does not describe --posture"]),
    ("an option the program no longer takes", page(options=OPTIONS + ".TP\n.B \\-\\-fast\nFast.\n"), HELP, {},
     ["the manual describes --fast, which --help does not list"]),
    ("another value name", page(options=OPTIONS.replace('" FILE"', '" PATH"')), HELP, {},
     ["the manual shows --script PATH; --help says --script FILE"]),
    ("a flag shown with a value", page(options=OPTIONS.replace(".B \\-\\-help", '.BI \\-\\-help " N"')), HELP, {},
     ["the manual shows --help N; --help says --help takes no value"]),
    ("a value name glued from several fonts", page(options=OPTIONS.replace('" W" x H', '" W" X H')), HELP, {},
     ["the manual shows --window WXH; --help says --window WxH"]),
    ("a new option in --help", page(), HELP + "  --fps N             frames a second\n", {},
     ["the manual does not describe --fps"]),
    ("no options at all", page(), "Usage: quadrim\n", {}, ["--help lists no options"]),
    ("an undocumented getenv", page(), HELP, {"New.cpp": 'if (std::getenv("QUADRIM_TURBO")) {}\n'},
     ["New.cpp reads QUADRIM_TURBO, which the manual's ENVIRONMENT does not describe"]),
    ("an undocumented SDL variable", page(), HELP, {"Win.cpp": 'SDL_getenv("SDL_VIDEODRIVER");\n'},
     ["Win.cpp reads SDL_VIDEODRIVER"]),
    ("an undocumented switch", page(), HELP, {"App.cpp": 'environmentSwitch("QUADRIM_SLOW")\n'},
     ["App.cpp reads QUADRIM_SLOW"]),
    ("an undocumented configuration entry", page(), HELP, {"Config2.cpp": 'addEntry("SHOP_URL", "", false, ok);\n'},
     ["Config2.cpp reads QUADRIM_SHOP_URL"]),
    ("an undocumented numbered family", page(environment=ENVIRONMENT.replace(
        '"\\fR, \\fPQUADRIM_GS_LEADERBOARD_ID_" N', "")), HELP, {},
     ["Services.cpp reads QUADRIM_GS_LEADERBOARD_ID_N"]),
    ("the engine's prefixed variable left out",
     page(environment=ENVIRONMENT.replace(".TP\n.B QUADRIM_DATA_DIR\nSaves.\n", "")), HELP, {},
     ["FileUtils.cpp reads QUADRIM_DATA_DIR"]),
]


CONFIG = """# settings
# One "name = value" line each.
script = run.txt
#window = 540x960
# The posture at start.
#posture = 0
"""

# (name, configuration file, --help text, expected faults; empty = in step)
CONFIG_CASES = [
    ("in step", CONFIG, HELP, []),
    ("an option left out", CONFIG.replace("#posture = 0\n", ""), HELP,
     ["the configuration file does not document posture"]),
    ("a new option in --help", CONFIG, HELP + "  --fps N             frames a second\n",
     ["the configuration file does not document fps"]),
    ("a name that is no option", CONFIG + "#colour = red\n", HELP, ["the configuration file shows colour, which is no option"]),
    ("a setting for the command line itself", CONFIG + "config = other\n", HELP,
     ["the configuration file shows config, which is no option"]),
]


class CheckManualCases(unittest.TestCase):
    def test_cases(self):
        for name, manual, help_text, extra, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                paths = []
                for file_name, text in {**SOURCES, **extra}.items():
                    path = os.path.join(folder, file_name)
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(text)
                    paths.append(path)
                found = check_manual.faults(manual, help_text, paths)
                if not expected:
                    self.assertEqual(found, [])
                for fragment in expected:
                    self.assertTrue(any(fragment in line for line in found), f"no '{fragment}' in {found}")
                self.assertEqual(len(found), len(expected), found)

    def test_config_cases(self):
        for name, config, help_text, expected in CONFIG_CASES:
            with self.subTest(name):
                self.assertEqual(check_manual.config_faults(config, help_text), expected)

    def test_help_value_names(self):
        self.assertEqual(check_manual.help_options(HELP),
                         {"--help": "", "--script": "FILE", "--window": "WxH", "--posture": "N",
                          "--config": "NAME=VALUE"})


if __name__ == "__main__":
    unittest.main()
