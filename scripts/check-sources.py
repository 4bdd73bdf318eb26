#!/usr/bin/env python3
"""Checks every C++ file of the project against the layout rules that the compiler lets through.

- A quoted include is spelled from a root ("folder/File.h" from src/, or from tests/, bench/,
  tools/ for their own helpers; tests also from tools/, whose code they test), never from the
  including file's folder.
- A file of src/ includes only headers of its own layer or of the layers below it, and only a
  file of a Widgets layer includes Qt Widgets (or Qt Print Support) headers; tools never do.
- No auto variable and no lambda without a declared return type holds a + or % expression:
  with QT_USE_QSTRINGBUILDER a string sum is a QStringBuilder that keeps references to its
  operands, and a temporary operand is gone before the sum is read.
- No file of src/ or tools/ converts a floating-point number with the C library's functions that
  follow LC_NUMERIC (the printf family with %f, %e, %g or %a; strtod, atof, std::stod and their
  kin): Qt sets that locale from the environment, so on a Danish desktop they write and read a
  decimal comma. std::to_chars, std::from_chars and Qt's conversions stay the same everywhere.

Called by CMake at configure time with the layer table it writes (lines "rank widgets folder");
prints one line per problem and exits with 1 when there is any.
"""

import argparse
import os
import re
import sys

ROOTS = ("src", "tests", "bench", "tools", "fuzz")
# The roots a file may include from, by the root it lies in.
INCLUDE_ROOTS = {
    "src": ("src",),
    "tests": ("src", "tests", "tools"),
    "bench": ("src", "bench", "tests"),
    "tools": ("src", "tools"),
    "fuzz": ("src", "fuzz", "tests"),
}
GENERATED = re.compile(r"(\.moc$|^moc_|^ui_)")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)


def read_layers(path):
    layers = {}
    with open(path, encoding="utf-8") as table:
        for line in table:
            rank, widgets, folder = line.split(None, 2)
            layers[folder.strip()] = (int(rank), widgets in ("TRUE", "1", "ON"))
    return layers


def blank(match):
    """The match with everything but line breaks turned into blanks, so positions stay."""
    return re.sub(r"[^\n]", " ", match.group(0))


def strip_comments_and_literals(text):
    text = re.sub(r"/\*.*?\*/", blank, text, flags=re.S)
    text = re.sub(r"//[^\n]*", blank, text)
    text = re.sub(r'R"([^(]*)\(.*?\)\1"', lambda m: "S" * len(m.group(0)), text, flags=re.S)
    text = re.sub(r'(u8|u|U|L)?"(\\.|[^"\\\n])*"', lambda m: "S" * len(m.group(0)), text)
    text = re.sub(r"(u|U|L)?'(\\.|[^'\\\n])+'", lambda m: "C" * len(m.group(0)), text)
    return text


def has_top_level_sum(expression):
    """True when + or % stands outside every bracket of expression (not ++, +=, %=)."""
    depth = 0
    for i, char in enumerate(expression):
        if char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
        elif depth == 0 and char in "+%":
            before = expression[i - 1] if i else ""
            after = expression[i + 1] if i + 1 < len(expression) else ""
            if char == "+" and "+" in (before, after):
                continue
            if after == "=":
                continue
            return True
    return False


def closing(text, start, open_char, close_char):
    """The index just past the bracket that closes the one opened before start."""
    depth = 1
    i = start
    while i < len(text) and depth:
        if text[i] == open_char:
            depth += 1
        elif text[i] == close_char:
            depth -= 1
        i += 1
    return i


def initialiser(text, start):
    """The expression from start to the ; or , or unmatched ) that ends it."""
    depth = 0
    i = start
    while i < len(text):
        char = text[i]
        if char in "([{":
            depth += 1
        elif char in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif char in ";," and depth == 0:
            break
        i += 1
    return text[start:i]


def string_sum_problems(path, text):
    code = strip_comments_and_literals(text)
    problems = []

    def line_of(position):
        return code.count("\n", 0, position) + 1

    lambdas = []  # (body start, body end, whether the return type is declared)
    for match in re.finditer(r"\[[^\[\]]*\]\s*([({])", code):
        before = code[match.start() - 1] if match.start() else ""
        if before.isalnum() or before in "_)]":
            continue  # a subscript or an array, not a lambda
        if match.group(1) == "{":
            parameters_end = match.start(1)  # a lambda without parameters
        else:
            parameters_end = closing(code, match.end(1), "(", ")")
        body_start = parameters_end
        while body_start < len(code) and code[body_start] not in "{;":
            body_start += 1
        if body_start < len(code) and code[body_start] == "{":
            typed = "->" in code[parameters_end:body_start]
            lambdas.append((body_start, closing(code, body_start + 1, "{", "}"), typed))
    for returned in re.finditer(r"\breturn\b", code):
        enclosing = [l for l in lambdas if l[0] < returned.start() < l[1]]
        if not enclosing or max(enclosing, key=lambda l: l[0])[2]:
            continue
        if has_top_level_sum(initialiser(code, returned.end())):
            problems.append(f"{path}:{line_of(returned.start())}: a lambda without a return type "
                            "returns a + or % expression: declare its type (-> QString)")
    for match in re.finditer(r"\bauto\s*[&*]*\s*\w+\s*=(?!=)", code):
        if has_top_level_sum(initialiser(code, match.end())):
            problems.append(f"{path}:{line_of(match.start())}: an auto variable holds a + or % "
                            "expression: name its type")
    return problems


LOCALE_READERS = re.compile(r"\b(?:std::)?(strto(?:d|f|ld)|atof|sto(?:d|f|ld))\s*\(")
PRINTF_CALL = re.compile(r"\b(?:std::)?(v?s?n?printf|v?fprintf)\s*\(")
FLOAT_CONVERSION = re.compile(r"%[-+ #0'*\d.]*(?:L|l)?[fFeEgGaA]")


def locale_number_problems(path, text):
    code = strip_comments_and_literals(text)
    problems = []
    for match in LOCALE_READERS.finditer(code):
        line = code.count("\n", 0, match.start()) + 1
        problems.append(f"{path}:{line}: {match.group(1)} reads a number by the C library's locale "
                        "(a decimal comma on Danish systems): use std::from_chars or Qt")
    for match in PRINTF_CALL.finditer(code):
        arguments = text[match.end():closing(code, match.end(), "(", ")")]
        if any(FLOAT_CONVERSION.search(literal) for literal in re.findall(r'"((?:\\.|[^"\\])*)"', arguments)):
            line = code.count("\n", 0, match.start()) + 1
            problems.append(f"{path}:{line}: {match.group(1)} writes a floating-point number by the C "
                            "library's locale (a decimal comma on Danish systems): use std::to_chars or Qt")
    return problems


def include_problems(root_dir, path, root, text, layers, widget_headers):
    problems = []
    relative = os.path.relpath(path, os.path.join(root_dir, root))
    folder = os.path.dirname(relative)
    layer = None
    if root == "src":
        layer = layers.get(folder)
        if layer is None:
            return [f"{root}/{relative}: src/{folder} is no target folder of cmake/QuorvaLayers.cmake"]
    headless = root == "tools" or (layer is not None and not layer[1])
    for match in INCLUDE.finditer(text):
        kind, name = match.groups()
        line = text.count("\n", 0, match.start()) + 1
        where = f"{root}/{relative}:{line}"
        if kind == "<":
            module = name.split("/")[0]
            if headless and (module in ("QtWidgets", "QtPrintSupport") or name in widget_headers):
                problems.append(f"{where}: <{name}> is Qt Widgets, which a headless target may not use")
            continue
        if GENERATED.search(os.path.basename(name)):
            continue
        found = [r for r in INCLUDE_ROOTS[root] if os.path.isfile(os.path.join(root_dir, r, name))]
        if not found:
            roots = " or ".join(f"{r}/" for r in INCLUDE_ROOTS[root])
            problems.append(f'{where}: "{name}" is not spelled from {roots}')
            continue
        if len(found) > 1:
            problems.append(f'{where}: "{name}" names files under both {found[0]}/ and {found[1]}/')
            continue
        if root == "src":
            target = layers.get(os.path.dirname(name))
            if target is not None and target[0] > layer[0]:
                problems.append(f'{where}: "{name}" lies in a layer above src/{folder}')
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--layers", required=True)
    parser.add_argument("--widgets-headers", action="append", default=[])
    args = parser.parse_args()

    layers = read_layers(args.layers)
    widget_headers = set()
    for folder in args.widgets_headers:
        if os.path.isdir(folder):
            widget_headers.update(os.listdir(folder))

    problems = []
    for root in ROOTS:
        for directory, subdirectories, files in os.walk(os.path.join(args.root, root)):
            subdirectories.sort()
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8") as source:
                    text = source.read()
                shown = os.path.relpath(path, args.root)
                problems += include_problems(args.root, path, root, text, layers, widget_headers)
                problems += string_sum_problems(shown, text)
                if root in ("src", "tools"):
                    problems += locale_number_problems(shown, text)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
