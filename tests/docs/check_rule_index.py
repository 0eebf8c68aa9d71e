#!/usr/bin/env python3
"""Checks the rule index of ARCHITECTURE.md against the tree.

Each row of the table under "## Rule index" names where a rule is held (`path:Symbol`) and
the tests that pin it (`tests/path:Suite.Name`). A code span without a path continues the
path before it in the same cell. The check fails when a named file is gone, a symbol no
longer occurs in its file, or a test is no longer defined in its file, so that the index
cannot drift from the code unnoticed.

Usage: check_rule_index.py SOURCE_DIR     check SOURCE_DIR/ARCHITECTURE.md
       check_rule_index.py --self-test    check that each kind of drift is caught
"""

import os
import re
import sys
import tempfile

HEADING = "## Rule index"
CODE_SPAN = re.compile(r"`([^`]+)`")
NAME = r"[A-Za-z_][A-Za-z0-9_]*"
TEST_NAME = re.compile(rf"^({NAME})\.({NAME})$")
# A path holds a "/"; what follows its ":" may itself hold "::" (Class::member).
REFERENCE = re.compile(r"^([^:\s]+/[^:\s]+):(?!:)(.+)$")


def index_rows(text):
    """The table rows of the rule index as (line number, cells)."""
    lines = text.splitlines()
    try:
        start = next(i for i, line in enumerate(lines) if line.strip() == HEADING)
    except StopIteration:
        return None
    rows = []
    for number, line in enumerate(lines[start + 1 :], start + 2):
        if line.startswith("## "):
            break
        if not line.startswith("|"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or set(cells[1]) <= set("-: ") or cells[1] == "held by":
            continue
        rows.append((number, cells))
    return rows


def references(cell):
    """(path, name) for each code span of a cell, the path carried on to spans without one."""
    path = None
    out = []
    for span in CODE_SPAN.findall(cell):
        match = REFERENCE.match(span)
        if match:
            path, name = match.groups()
        else:
            name = span
        out.append((path, name))
    return out


def read(root, path, cache):
    if path not in cache:
        full = os.path.join(root, path)
        cache[path] = open(full, encoding="utf-8").read() if os.path.isfile(full) else None
    return cache[path]


def check(root, index_text):
    """The problems found, one line each."""
    rows = index_rows(index_text)
    if rows is None:
        return [f'no "{HEADING}" section']
    if not rows:
        return ["the rule index has no rows"]
    problems = []
    files = {}
    for number, (rule, held, pinned) in rows:
        where = f"line {number} ({rule[:50]})"
        holders = references(held)
        tests = references(pinned)
        if not holders:
            problems.append(f"{where}: names no `file:Symbol` that holds the rule")
        if not tests:
            problems.append(f"{where}: names no `tests/file:Suite.Name` that pins the rule")
        for path, symbol in holders:
            text = read(root, path, files) if path else None
            if text is None:
                problems.append(f"{where}: no file {path}")
            elif not re.search(rf"(?<![A-Za-z0-9_]){re.escape(symbol)}(?![A-Za-z0-9_])", text):
                problems.append(f"{where}: {path} has no {symbol}")
        for path, test in tests:
            match = TEST_NAME.match(test)
            text = read(root, path, files) if path else None
            if not path or not path.startswith("tests/"):
                problems.append(f"{where}: {test} is not in a file under tests/")
            elif text is None:
                problems.append(f"{where}: no file {path}")
            elif not match:
                problems.append(f"{where}: {test} is not Suite.Name")
            elif not re.search(
                rf"\bTEST(?:_F|_P)?\(\s*{match.group(1)}\s*,\s*{match.group(2)}\s*\)", text
            ):
                problems.append(f"{where}: {path} defines no test {test}")
    return problems


def self_test():
    """Each kind of drift is reported, and an index that is true passes."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "src"))
        os.makedirs(os.path.join(root, "tests"))
        with open(os.path.join(root, "src", "Rules.cpp"), "w") as f:
            f.write("int Rules::Check() { return LeadingNumber(1); }\n")
        with open(os.path.join(root, "tests", "RulesTest.cpp"), "w") as f:
            f.write("TEST(Rules, Check) {}\nTEST_F(Fixture,\n       Other) {}\n")

        def index(*rows):
            table = "\n".join(f"| rule | {held} | {pinned} |" for held, pinned in rows)
            return f"# A\n\n{HEADING}\n\n| rule | held by | pinned by |\n|---|---|---|\n{table}\n\n## Next\n| x | `gone.cpp:X` | y |\n"

        good = ("`src/Rules.cpp:LeadingNumber`, `Rules::Check`",
                "`tests/RulesTest.cpp:Rules.Check`, `Fixture.Other`")
        cases = [
            ([good], []),
            ([("`src/Gone.cpp:Check`", good[1])], ["no file src/Gone.cpp"]),
            ([("`src/Rules.cpp:Leading`", good[1])], ["src/Rules.cpp has no Leading"]),
            ([(good[0], "`tests/RulesTest.cpp:Rules.Gone`")],
             ["tests/RulesTest.cpp defines no test Rules.Gone"]),
            ([(good[0], "`tests/Gone.cpp:Rules.Check`")], ["no file tests/Gone.cpp"]),
            ([(good[0], "`src/Rules.cpp:Rules.Check`")], ["is not in a file under tests/"]),
            ([("none", good[1])], ["names no `file:Symbol`"]),
            ([(good[0], "none")], ["names no `tests/file:Suite.Name`"]),
        ]
        failed = False
        for rows, expected in cases:
            problems = check(root, index(*rows))
            ok = len(problems) == len(expected) and all(
                e in p for e, p in zip(expected, problems)
            )
            if not ok:
                failed = True
                print(f"rows {rows}: expected {expected}, got {problems}")
        if check(root, "# no index\n") != [f'no "{HEADING}" section']:
            failed = True
            print("a missing section was not reported")
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print("usage: check_rule_index.py SOURCE_DIR | --self-test", file=sys.stderr)
        return 2
    root = argv[1]
    with open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8") as f:
        problems = check(root, f.read())
    for p in problems:
        print(f"ARCHITECTURE.md rule index: {p}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
