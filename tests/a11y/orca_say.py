#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What Orca said, from its debug output: the text of every SPEECH OUTPUT line after line
number FROM (0: all), one utterance a line, joined with " | " with --join.

  orca_say.py DEBUG-FILE [FROM] [--join] [--count | --spoken]
  orca_say.py DEBUG-FILE FROM --seconds-before PREFIX
--count prints only the number of debug lines (a mark for the next call's FROM), --spoken the
number of utterances so far. An utterance of blanks only is nothing heard and is left out.
--seconds-before prints how long a listener waits, at Orca's default rate (about 14
characters a second), before the first utterance that starts with PREFIX begins (rounded up;
"never" when there is none)."""
import math
import re
import sys

args = [a for a in sys.argv[1:] if not a.startswith("--")]
path = args[0]
start = int(args[1]) if len(args) > 1 else 0
with open(path, encoding="utf-8", errors="replace") as f:
    text = f.read()
lines = text.split("\n")
if "--count" in sys.argv:
    print(len(lines))
    sys.exit(0)
if "--spoken" in sys.argv:
    print(text.count("SPEECH OUTPUT:"))
    sys.exit(0)
body = "\n".join(lines[start:])
# An utterance may hold line breaks: SPEECH OUTPUT: '...' ends at the quote before the voice.
said = [m.group(1).replace("\n", " ")
        for m in re.finditer(r"SPEECH OUTPUT: '(.*?)'\s*[\[{]", body, re.S)]
said = [s for s in said if s.strip()]
if "--seconds-before" in sys.argv:
    prefix = sys.argv[sys.argv.index("--seconds-before") + 1]
    before = 0
    for s in said:
        if s.startswith(prefix):
            print(math.ceil(before / 14))
            sys.exit(0)
        before += len(s) + 1
    print("never")
    sys.exit(0)
if "--join" in sys.argv:
    print(" | ".join(said))
else:
    for s in said:
        print(s)
