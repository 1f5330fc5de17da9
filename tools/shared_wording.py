#!/usr/bin/env python3
"""Finds wording that the repository's own files share with a set of
reference documents.

    tools/shared_wording.py REFERENCE_DIR [PATH ...]

REFERENCE_DIR holds the reference documents (*.md, read recursively). Each
PATH is a file or a folder of the repository (default: the whole checkout,
less build folders). Every run of eight or more consecutive words that a
file has in common with the documents is printed with its file and line,
and a tally per group of files closes the output. The exit status is 1 when
something was found, so the script can gate a hand-made check.

Words are the whitespace-separated tokens, lower-cased, with leading and
trailing punctuation stripped. Notation is not wording: a token holding a
digit, an operator, a symbol or a non-ASCII letter (formulas, layout marks,
the program's Chinese texts), a one-letter or mixed-case identifier (x, W,
uW, Ht), a snake_case name, and every token inside `backticks` or inside
double quotes (the program's own texts, kept byte for byte) count as
notation, and so do the layout notation's keywords (members, side,
three-terminal ...). Notation tokens take part in the matching, so a
copied formula stays joined to the words around it, but they are not
counted, and two in a row end a stretch of wording: a run is reported when
one stretch holds at least --words words. In tables (*.table) and Markdown every line stands
alone: a stretch ends with its line.

Run by hand, not in CI: the reference documents are not part of the
repository.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

# The layout notation's own keywords ("Members: m1 (side s1) and m2
# three-terminal"): notation, though they are plain English words.
KEYWORDS = {"members", "sizes", "fits", "side", "two-terminal", "three-terminal"}

# Two-letter capitalised words; any other two-letter capitalised token
# (Ht, Wb, Xc) is a size name.
SHORT_WORDS = {
    "an", "as", "at", "be", "by", "do", "go", "he", "if", "in", "is", "it",
    "me", "my", "no", "of", "on", "or", "so", "to", "up", "us", "we",
}

WORD_CORE = re.compile(r"^[A-Za-z][A-Za-z'\-]*$")
PUNCT = "\"'`.,;:!?()[]{}<>*_#|/\\~=+&%$@^" \
    "\u2014\u2013\u2026\u201c\u201d\u2018\u2019\u00ab\u00bb\u3001\u3002\uff0c\uff1a\uff1b"

SOURCE_SUFFIXES = (
    ".md", ".table", ".cpp", ".h", ".hpp", ".c", ".py", ".sh", ".txt",
    ".cmake", ".html", ".htm", ".css", ".js", ".json", ".qrc", ".in",
)
SKIP_DIRS = {".git", "build", "node_modules", "__pycache__"}


def quoted_spans(text):
    """Character ranges inside `...`, "..." and \u201c...\u201d on one line."""
    spans = []
    for pattern in (r"`[^`\n]*`", r'"(?:[^"\\\n]|\\.)*"', "\u201c[^\u201d\n]*\u201d"):
        for m in re.finditer(pattern, text):
            spans.append((m.start(), m.end()))
    spans.sort()
    return spans


def tokens(text):
    """(word, is_notation, line, start, end) for every non-empty token."""
    spans = quoted_spans(text)
    out = []
    si = 0
    line = 1
    last = 0
    for m in re.finditer(r"\S+", text):
        line += text.count("\n", last, m.start())
        last = m.start()
        while si < len(spans) and spans[si][1] <= m.start():
            si += 1
        in_quotes = si < len(spans) and spans[si][0] <= m.start() < spans[si][1]
        raw = m.group(0).replace("\u2019", "'")
        core = raw.strip(PUNCT)
        if not core:
            continue
        word = core.lower()
        notation = in_quotes or not WORD_CORE.match(core) or word in KEYWORDS
        if not notation:
            if len(core) == 1:
                notation = word != "a"
            elif any(c.isupper() for c in core[1:]):
                notation = True
            elif len(core) == 2 and core[0].isupper() and word not in SHORT_WORDS:
                notation = True
        out.append((word, notation, line, m.start(), m.end()))
    return out


def read_text(path):
    with open(path, "rb") as f:
        data = f.read()
    if b"\0" in data:
        return None
    return data.decode("utf-8", errors="replace")


def reference_grams(folder, n):
    grams = set()
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".md"):
                continue
            text = read_text(os.path.join(root, name))
            if text is None:
                continue
            words = [t[0] for t in tokens(text)]
            for i in range(len(words) - n + 1):
                grams.add(tuple(words[i:i + n]))
    return grams


def shared_runs(text, grams, n, min_words, by_line=False):
    """The stretches of wording inside the text's shared spans (stretches of
    the text whose every n-token window is in grams) that hold at least
    min_words words. A lone notation token (a member's name inside a
    sentence) neither counts nor ends a stretch; two in a row end it, so
    formulas and step lists never add up to a run. A stretch must also hold
    more than half as many different words, so that a chain of conditions
    joined by "and not" is not taken for a sentence. With by_line, a line's
    end also ends a stretch (in tables every line stands alone)."""
    toks = tokens(text)
    hits = [tuple(t[0] for t in toks[i:i + n]) in grams for i in range(len(toks) - n + 1)]
    runs = []

    def keep(first, last, words):
        distinct = {t[0] for t in toks[first:last + 1] if not t[1]}
        if words >= min_words and len(distinct) >= min_words // 2 + 1:
            runs.append((toks[first][2], words, text[toks[first][3]:toks[last][4]]))

    i = 0
    while i < len(hits):
        if not hits[i]:
            i += 1
            continue
        j = i
        while j + 1 < len(hits) and hits[j + 1]:
            j += 1
        start = None  # the stretch's first word
        last_word = None
        words = 0
        for k in range(i, j + n):
            if not toks[k][1]:
                if start is None:
                    start, words = k, 0
                words += 1
                last_word = k
            elif k > i and toks[k - 1][1] and start is not None:
                keep(start, last_word, words)
                start = None
            if by_line and start is not None and k + 1 < j + n and toks[k + 1][2] != toks[k][2]:
                keep(start, last_word, words)
                start = None
        if start is not None:
            keep(start, last_word, words)
        i = j + 1
    return runs


def group_of(path):
    """The tally a file counts in: its folder, with the tables apart."""
    parts = path.split(os.sep)
    if path.endswith(".table"):
        return os.path.dirname(path) + "/*.table"
    if len(parts) >= 3:
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else path


def files_under(paths):
    for p in paths:
        if os.path.isfile(p):
            yield os.path.normpath(p)
            continue
        for root, dirs, files in os.walk(p):
            dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith("build"))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.normpath(os.path.join(root, name))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("reference", help="folder of the reference documents (*.md)")
    parser.add_argument("paths", nargs="*", default=["."], help="files or folders to check")
    parser.add_argument("--words", type=int, default=8, help="words a run must hold (default 8)")
    parser.add_argument("--quiet", action="store_true", help="print the tally only")
    args = parser.parse_args()

    n = args.words
    grams = reference_grams(args.reference, n)
    if not grams:
        sys.exit(f"no reference text found under {args.reference}")
    tally = defaultdict(lambda: [0, 0])  # group -> [runs, files]
    for path in files_under(args.paths):
        text = read_text(path)
        if text is None:
            continue
        runs = shared_runs(text, grams, n, args.words, by_line=path.endswith((".table", ".md")))
        if not runs:
            continue
        tally[group_of(path)][0] += len(runs)
        tally[group_of(path)][1] += 1
        if not args.quiet:
            for line, words, span in runs:
                shown = " ".join(span.split())
                print(f"{path}:{line}: {words} words: {shown}")
    if tally:
        print()
    for group in sorted(tally):
        runs, files = tally[group]
        print(f"{runs:5d} runs in {files:3d} files  {group}")
    total = sum(r for r, _ in tally.values())
    print(f"{total:5d} runs in all")
    sys.exit(1 if total else 0)


if __name__ == "__main__":
    main()
