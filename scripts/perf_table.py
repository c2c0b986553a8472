#!/usr/bin/env python3
"""Writes a table of measured figures into docs/performance.md, between the lines

    <!-- figures: NAME -->
    <!-- end of figures: NAME -->

so that the figures come from one run of a benchmark script and cannot go stale. Each benchmark
script owns its own NAME (the window's and the program's, a solver's, a browser's), and rewrites
only its own table; the text around the tables is written by hand. A table not yet in the file is
added at the end of its "## Figures" section, or at the end of the file.

    perf_table.py DOC NAME ROWS.tsv

ROWS.tsv: one figure a line, its cells separated by tabs; the first line is the table's header.
"""
import re
import sys


def table(rows):
    head, *body = [r.rstrip("\n").split("\t") for r in rows if r.strip()]
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for cells in body:
        cells += [""] * (len(head) - len(cells))
        lines.append("| " + " | ".join(cells[: len(head)]) + " |")
    return "\n".join(lines)


def main():
    doc, name, tsv = sys.argv[1:4]
    with open(tsv, encoding="utf-8") as f:
        block = table(f.readlines())
    begin, end = f"<!-- figures: {name} -->", f"<!-- end of figures: {name} -->"
    with open(doc, encoding="utf-8") as f:
        text = f.read()
    new = f"{begin}\n{block}\n{end}"
    pattern = re.compile(re.escape(begin) + r".*?" + re.escape(end), re.S)
    if pattern.search(text):
        text = pattern.sub(lambda _: new, text, count=1)
    else:
        figures = re.search(r"^## Figures\n.*?(?=^## |\Z)", text, re.S | re.M)
        at = figures.end() if figures else len(text)
        text = text[:at].rstrip("\n") + "\n\n" + new + "\n\n" + text[at:].lstrip("\n")
    with open(doc, "w", encoding="utf-8") as f:
        f.write(text.rstrip("\n") + "\n")


if __name__ == "__main__":
    main()
