#!/usr/bin/env python3
"""Writes the man page of lrvzq from its own --help texts, so that the page never drifts from the
program: the overview from `lrvzq --help`, one section per command group from `lrvzq GROUP --help`.

Usage: help2man.py LRVZQ VERSION OUT   (OUT ending in .gz is written gzipped)
"""

import gzip
import os
import re
import subprocess
import sys
import tempfile


def run_help(tool, args, home):
    # A fresh home: the tool must not read or create anything of the person building.
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_RUNTIME_DIR": home,
        "TMPDIR": home,
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
    }
    done = subprocess.run([tool, *args, "--help"], env=env, cwd=home, capture_output=True,
                          text=True, timeout=60)
    if done.returncode != 0 or not done.stdout.strip():
        sys.exit(f"help2man: '{' '.join([tool, *args])} --help' failed: {done.stderr.strip()}")
    return done.stdout


def parse(text):
    """Splits a help text into usage lines, description, titled two-column sections and the
    closing paragraph."""
    usage, description, sections, closing = [], [], [], []
    current = None
    for line in text.splitlines():
        if re.match(r"^[A-Z][A-Za-z ]*:$", line):
            current = (line[:-1], [])
            sections.append(current)
        elif current is not None and line.startswith("  "):
            name, _, desc = line.strip().partition("  ")
            current[1].append((name, desc.strip()))
        elif current is not None:
            if line.strip():
                closing.append(line.strip())
        elif line.startswith("usage:"):
            usage.append(line[len("usage:"):].strip())
        elif line.startswith(" ") and usage and not description:
            usage.append(line.strip())
        elif line.strip():
            description.append(line.strip())
    return usage, description, sections, closing


def roff(text):
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![\w-])-", r"\\-", text)  # options are minus signs, words keep hyphens
    return re.sub(r"^([.'])", r"\\&\1", text)


def overview_commands(sections):
    """The overview's command lines, each with its whole synopsis ("entry show --user NAME ...")."""
    return next((rows for title, rows in sections if title == "Commands"), [])


def groups_of(commands):
    seen = []
    for synopsis, _ in commands:
        if synopsis.split()[0] not in seen:
            seen.append(synopsis.split()[0])
    return seen


def synopsis_of(commands, group, name):
    for synopsis, _ in commands:
        if synopsis.split()[:2] == [group, name]:
            return synopsis
    return f"{group} {name}"


def rows_out(rows, out):
    for name, desc in rows:
        out.append(".TP")
        out.append(".B " + roff(name) if " " not in name else r"\fB" + roff(name) + r"\fR")
        if desc:
            out.append(roff(desc))


def page(tool, version, home):
    usage, description, sections, closing = parse(run_help(tool, [], home))
    commands = overview_commands(sections)
    summary = description[0].rstrip(".") if description else "command-line tool"
    out = [f'.TH LRVZQ 1 "" "lrvzq {roff(version)}" "User Commands"', ".SH NAME",
           r"lrvzq \- " + roff(summary),
           ".SH SYNOPSIS"]
    for line in usage:
        out += [".br", roff(line)]
    out += [".SH DESCRIPTION", roff(" ".join(description))]
    out += [".SH COMMANDS"]
    for group in groups_of(commands):
        g_usage, g_desc, g_sections, _ = parse(run_help(tool, [group], home))
        out += [".SS " + roff(group), roff(" ".join(g_desc))]
        for title, rows in g_sections:
            if title == "Commands":
                rows_out([(synopsis_of(commands, group, n), d) for n, d in rows], out)
            else:
                own = [(n, d) for n, d in rows if n.split()[0] not in ("--workdir", "--help")]
                if own:
                    out += [".PP", roff(title) + ":"]
                    rows_out(own, out)
    for title, rows in sections:
        if title != "Commands":
            out.append(".SH " + roff(title.upper()))
            rows_out(rows, out)
    if closing:
        out += [".SH NOTES", roff(" ".join(closing))]
    out += [".SH SEE ALSO", r"The diary itself: \fBlorvenda\-zq\fR."]
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tool, version, target = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="lrvzq-man-") as home:
        text = page(os.path.abspath(tool), version, home)
    tmp = target + ".tmp"
    if target.endswith(".gz"):
        # No name and no time in the gzip header: the same page gives the same bytes.
        with open(tmp, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw,
                                                   mtime=0, compresslevel=9) as gz:
            gz.write(text.encode("utf-8"))
    else:
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text)
    os.replace(tmp, target)


if __name__ == "__main__":
    main()
