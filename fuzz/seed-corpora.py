#!/usr/bin/env python3
"""Seeds a corpus for each fuzz target and writes their dictionary.

    fuzz/seed-corpora.py OUT

OUT/<target>/ gets the target's seeds: the shipped designer data (data/, each
file once for every loader of fuzz_designer_data, whose first byte picks the
loader), the tests' JSON fixtures, the hand-made files in fuzz/seeds/<target>/,
and one deeply nested variant of each JSON seed so the runs start at the
nesting limits. OUT/json.dict holds the JSON tokens and every member name of
the shipped data, every stored key and every script field.
"""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TARGETS = ["base64_array", "new_items", "date", "notifications", "script", "country_answer", "designer_data",
           "save_import"]
# Nesting one level past the readers' bound, where a deeper walk would start.
DEEP = 70


def loader_count():
    text = (ROOT / "fuzz" / "designer_data.cpp").read_text()
    table = text[text.index("kLoaders[] = {"):]
    table = table[:table.index("};")]
    return len(re.findall(r"^\s+(?:Load<|\[\]\()", table, re.M))


def deep_variant(data):
    """The seed with its first value inside a nest of arrays."""
    text = data.decode("utf-8", "replace")
    m = re.search(r":\s*", text)
    if not m:
        return None
    at = m.end()
    end = re.search(r"[,}\]]", text[at:])
    if not end:
        return None
    value_end = at + end.start()
    return (text[:at] + "[" * DEEP + text[at:value_end] + "]" * DEEP + text[value_end:]).encode()


def member_names(value, names):
    if isinstance(value, dict):
        for k, v in value.items():
            names.add(k)
            member_names(v, names)
    elif isinstance(value, list):
        for v in value:
            member_names(v, names)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    seeds = {t: [] for t in TARGETS}
    for t in TARGETS:
        folder = ROOT / "fuzz" / "seeds" / t
        if folder.is_dir():
            seeds[t] += [p.read_bytes() for p in sorted(folder.iterdir()) if p.is_file()]

    names = set()
    data_files = sorted((ROOT / "data").rglob("*.json"))
    loaders = loader_count()
    for path in data_files:
        raw = path.read_bytes()
        try:
            member_names(json.loads(raw), names)
        except ValueError:
            pass
        seeds["designer_data"] += [bytes([i]) + raw for i in range(loaders)]
    for path in sorted((ROOT / "tests").rglob("*.json")):
        raw = path.read_bytes()
        if b'"notifications"' in raw:
            seeds["notifications"].append(raw)
        elif b'"zintaro-save"' in raw:
            seeds["save_import"].append(raw)
        else:
            seeds["designer_data"] += [bytes([i]) + raw for i in range(loaders)]

    for t in ("notifications", "save_import", "script", "new_items"):
        seeds[t] += [v for v in (deep_variant(s) for s in list(seeds[t])) if v]

    for t, files in seeds.items():
        folder = out / t
        folder.mkdir(parents=True, exist_ok=True)
        for i, data in enumerate(files):
            (folder / f"seed-{i:05}").write_bytes(data)

    sources = [ROOT / "game" / "common" / "StoredKeys.h", ROOT / "engine" / "automation" / "AutomationScript.cpp",
               ROOT / "app" / "common" / "SaveCommand.cpp", ROOT / "engine" / "platform" / "Notifications.cpp"]
    for source in sources:
        names.update(re.findall(r'"([A-Za-z_][A-Za-z0-9_.\-]{0,63})"', source.read_text()))
    tokens = ["{", "}", "[", "]", ":", ",", "\"", "true", "false", "null", "-", "0", "1e999", "-1e999", "1e308",
              "2147483648", "-2147483649", "9223372036854775808", "0.5", "\\u0000", "\\ud800", "#FF8800"]
    def entry(text):
        # libFuzzer's dictionary knows the escapes \\, \" and \xHH only.
        return '"' + "".join(c if 32 <= ord(c) < 127 and c not in '\\"' else "".join(
            f"\\x{b:02X}" for b in c.encode()) for c in text) + '"'

    with open(out / "json.dict", "w") as d:
        for t in tokens:
            d.write(entry(t) + "\n")
        for n in sorted(names):
            d.write(entry('"' + n + '"') + "\n")
    print(f"{sum(len(f) for f in seeds.values())} seeds in {out}, {len(tokens) + len(names)} dictionary entries")


if __name__ == "__main__":
    main()
