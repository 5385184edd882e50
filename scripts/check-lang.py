#!/usr/bin/env python3
"""Lists the translate("section", "key", ...) lookups of the sources that a shipped language file lacks.

Usage: scripts/check-lang.py [repository root]
Exit status 1 when a key is missing from data/lang/en_UK.xml or data/lang/de_DE.xml.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

CALL = re.compile(
    r'\btranslate\(\s*(?:QStringLiteral\(|QLatin1String\(|u)?"([^"\\]+)"\)?\s*,\s*'
    r'(?:QStringLiteral\(|QLatin1String\(|u)?"([^"\\]+)"\)?\s*,')
LINE_COMMENT = re.compile(r'(^|\s)//[^\n]*')
SKIPPED = {'.git', 'tests', 'third_party'}
LANGUAGES = ('en_UK', 'de_DE')


def scan(root):
    found = {}
    for top, dirs, files in os.walk(root):
        rel = os.path.relpath(top, root)
        first = rel.split(os.sep)[0]
        if first in SKIPPED or first.startswith('build') or (first.startswith('.') and first != '.'):
            dirs[:] = []
            continue
        for name in files:
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(top, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                text = LINE_COMMENT.sub(r'\1', f.read())
            for m in CALL.finditer(text):
                found.setdefault((m.group(1), m.group(2)), os.path.relpath(path, root))
    return found


def keys_of(path):
    keys = set()
    root = ET.parse(path).getroot()  # the shipped files have no DTD or entities
    for section in root.findall('section'):
        for ident in section.findall('ident'):
            keys.add((section.get('name'), ident.get('name')))
    return keys


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    root = os.path.abspath(root)
    calls = scan(root)
    missing_any = False
    for code in LANGUAGES:
        present = keys_of(os.path.join(root, 'data', 'lang', code + '.xml'))
        missing = sorted(k for k in calls if k not in present)
        if missing:
            missing_any = True
            print(f'{code}.xml lacks {len(missing)} key(s):')
            for section, key in missing:
                print(f'  {section}/{key}    ({calls[(section, key)]})')
        else:
            print(f'{code}.xml: all {len(calls)} looked-up keys present')
    return 1 if missing_any else 0


if __name__ == '__main__':
    sys.exit(main())
