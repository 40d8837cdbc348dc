#!/usr/bin/env python3
"""plugin_arguments_test.py CMAKE ZARNEK_CMAKE_DIR

The argument checks of zarnek_add_vst3_plugin() and zarnek_add_lv2_plugin().
Each case calls a function from a script of its own (cmake -P) and must stop
with the message given, or, where the call is good, get through to
add_library, which the script replaces by a stop of its own. The checks come
before any target is made, so a script runs them as a project would.
"""
import os
import subprocess
import sys
import tempfile
import unittest

CMAKE = sys.argv[1] if len(sys.argv) > 1 else "cmake"
ZARNEK_CMAKE_DIR = sys.argv[2] if len(sys.argv) > 2 else "cmake/zarnek"
FUNCTIONS = ("zarnek_add_vst3_plugin", "zarnek_add_lv2_plugin")
THROUGH = "the checks let the call through"

NAME = "BUNDLE_NAME Plug"
VENDOR = "VENDOR Me"
VERSION = "VERSION 1.2.3"
SOURCES = "SOURCES a.cpp"
GOOD = f"{NAME} {VENDOR} {VERSION} {SOURCES}"


def refused(message):
    return {function: message for function in FUNCTIONS}


ACCEPTED = refused(None)

# (case, the call's arguments as CMake source, what each function answers:
#  the message after "<function>: ", or None for a call that gets through)
CASES = [
    ("all required and nothing else", GOOD, ACCEPTED),
    ("with URL and EMAIL", f'{GOOD} URL "https://a.example/x?y=1" EMAIL a@a.example', ACCEPTED),
    ("without BUNDLE_NAME", f"{VENDOR} {VERSION} {SOURCES}", refused("BUNDLE_NAME is required")),
    ("without VENDOR", f"{NAME} {VERSION} {SOURCES}", refused("VENDOR is required")),
    ("without VERSION", f"{NAME} {VENDOR} {SOURCES}", refused("VERSION is required")),
    ("without SOURCES", f"{NAME} {VENDOR} {VERSION}", refused("SOURCES is required")),
    ("an empty VENDOR", f'{NAME} VENDOR "" {VERSION} {SOURCES}',
     refused("VENDOR is required")),
    ("an unknown keyword", f"COLOUR red {GOOD}", refused("unknown arguments COLOUR;red")),
    ("a keyword without its value", f"{NAME} {VENDOR} {VERSION} URL {SOURCES}",
     refused("URL is given without a value")),
    ("BUNDLE_IDENTIFIER", f"{GOOD} BUNDLE_IDENTIFIER com.example.Plug",
     {"zarnek_add_vst3_plugin": None,
      "zarnek_add_lv2_plugin": "unknown argument BUNDLE_IDENTIFIER"}),
    ("a BUNDLE_IDENTIFIER that is not reverse-DNS", f"{GOOD} BUNDLE_IDENTIFIER Plug",
     {"zarnek_add_vst3_plugin":
      'BUNDLE_IDENTIFIER "Plug" must be reverse-DNS, e.g. com.example.MyPlugin',
      "zarnek_add_lv2_plugin": "unknown argument BUNDLE_IDENTIFIER"}),
    ("LINK_LIBRARIES", f"{GOOD} LINK_LIBRARIES m",
     {"zarnek_add_vst3_plugin": "unknown argument LINK_LIBRARIES",
      "zarnek_add_lv2_plugin": None}),
    ("a space in BUNDLE_NAME", f'BUNDLE_NAME "My Plug" {VENDOR} {VERSION} {SOURCES}',
     {"zarnek_add_vst3_plugin": None,
      "zarnek_add_lv2_plugin": 'BUNDLE_NAME "My Plug" must start with a letter or digit and '
      'hold only letters, digits and . _ + - (no "..")'}),
    ("a VENDOR at the factory's limit", f"{NAME} VENDOR {'v' * 63} {VERSION} {SOURCES}", ACCEPTED),
    ("a VENDOR too long", f"{NAME} VENDOR {'v' * 64} {VERSION} {SOURCES}",
     refused("VENDOR is 64 bytes long; the factory holds at most 63")),
    ("a URL too long", f"{GOOD} URL {'u' * 256}",
     refused("URL is 256 bytes long; the factory holds at most 255")),
    ("an EMAIL too long", f"{GOOD} EMAIL {'e' * 128}",
     refused("EMAIL is 128 bytes long; the factory holds at most 127")),
]

# Bundle names every function refuses: they would leave the build folder or
# break a file name, a C string or a URI.
for name in ("-Plug", ".Plug", "a..b", "My/Plug", "Plug$", "Plug\\\\x", "Plüg"):
    for function, characters in (("zarnek_add_vst3_plugin", "letters, digits, spaces and"),
                                 ("zarnek_add_lv2_plugin", "letters, digits and")):
        shown = name.replace("\\\\", "\\")
        CASES.append((f"BUNDLE_NAME {name}", f'BUNDLE_NAME "{name}" {VENDOR} {VERSION} {SOURCES}',
                      {function: f'BUNDLE_NAME "{shown}" must start with a letter or digit and '
                       f'hold only {characters} . _ + - (no "..")'}))

for version in ("1.0.0-beta", "v1", "1..0", "1.", ".1", "1 0"):
    CASES.append((f"VERSION {version}", f'{NAME} {VENDOR} VERSION "{version}" {SOURCES}',
                  refused(f'VERSION "{version}" must be numbers separated by dots, e.g. 1.0.0')))

# Characters that would end a C string, a property list value or a Turtle literal.
for field, value, shown in (("VENDOR", 'Me\\"', 'Me"'), ("URL", "a<b", "a<b"),
                            ("EMAIL", "a&b", "a&b"), ("VENDOR", "a\\\\b", "a\\b"),
                            ("URL", "a\\tb", "a\tb"), ("EMAIL", "a\\nb", "a\nb")):
    arguments = f"{NAME} {VERSION} {SOURCES}" if field == "VENDOR" else GOOD
    CASES.append((f"{field} holding {value}", f'{arguments} {field} "{value}"',
                  refused(f'{field} "{shown}" must not hold quotes, backslashes, < > &, tabs or '
                          "line breaks")))


def words(text):
    return " ".join(text.split())


class PluginArguments(unittest.TestCase):
    def call(self, folder, function, arguments):
        script = os.path.join(folder, "call.cmake")
        with open(script, "w", encoding="utf-8") as out:
            out.write("cmake_minimum_required(VERSION 3.22)\n"
                      f"include({ZARNEK_CMAKE_DIR}/ZarnekLv2Plugin.cmake)\n"
                      # Where LV2 is not installed the function would stop
                      # before add_library: the checks run first either way.
                      "set(ZARNEK_LV2_AVAILABLE TRUE)\n"
                      "function(add_library)\n"
                      f'  message(FATAL_ERROR "{THROUGH}")\n'
                      "endfunction()\n"
                      f"{function}(Target {arguments})\n")
        run = subprocess.run([CMAKE, "-P", script], cwd=folder, capture_output=True, text=True)
        return run.returncode, words(run.stdout + run.stderr)

    def test_each_case_as_the_table_says(self):
        with tempfile.TemporaryDirectory() as folder:
            for case, arguments, answers in CASES:
                for function, message in answers.items():
                    with self.subTest(case=case, function=function):
                        status, output = self.call(folder, function, arguments)
                        self.assertNotEqual(status, 0, output)
                        if message is None:
                            self.assertIn(THROUGH, output)
                            self.assertNotIn(f"{function}:", output)
                        else:
                            self.assertIn(words(f"{function}: {message}"), output)
                            self.assertNotIn(THROUGH, output)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
