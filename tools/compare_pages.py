#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Page boxes and pages that open, as kestrin-info --json reports them,
against pikepdf.

Usage: compare_pages.py KESTRIN_INFO CORPUS_DIR [JOBS]

Every file of CORPUS_DIR is rewritten with "qpdf --object-streams=disable"
(classic cross-reference tables) into a temporary directory; the originals
that use cross-reference streams or object streams are compared as they are
as well. For each file whose page count kestrin-info and pikepdf agree on,
each page is compared with the page as the file says it is:

- opened: every page opens, also one without "Contents" (a blank page);
- boxes: the page's own "MediaBox" / "CropBox", else the value of the
  nearest "Pages" node above it along "Parent" that has one (references
  followed, a value that is null taken as absent); a value that is not an
  array of at least four numbers gives none, as does a "CropBox" found
  nowhere; numbers pass through a 32-bit float. The inherited "MediaBox"
  must also be what qpdf's own page helper gives.

Prints each disagreement, then the agreement as figures. Exits 0 whatever
the agreement: it is a report, not a gate.
"""

import decimal
import json
import multiprocessing
import os
import struct
import subprocess
import sys
import tempfile

import pikepdf

MAX_PARENTS = 256  # levels of "Parent" followed: the library's tree depth


def f32(x):
    return struct.unpack("<f", struct.pack("<f", float(x)))[0]


def box(value):
    """Four numbers of an array value (references already followed), or None."""
    if not isinstance(value, pikepdf.Array) or len(value) < 4:
        return None
    corners = []
    for i in range(4):
        element = value[i]
        if isinstance(element, bool) or not isinstance(element, (int, float, decimal.Decimal)):
            return None
        corners.append(f32(element))
    return corners


def inherited(page, key):
    """The page's value of key, else the nearest ancestor's along "Parent"."""
    node = page
    seen = set()
    for _ in range(MAX_PARENTS + 1):
        value = node.get(key)
        if value is not None:
            return value
        parent = node.get("/Parent")
        if not isinstance(parent, pikepdf.Dictionary) or not parent.is_indirect:
            return None
        if parent.objgen in seen:
            return None
        seen.add(parent.objgen)
        node = parent
    return None


def expected_pages(path):
    with pikepdf.open(path) as pdf:
        pages = []
        for page in pdf.pages:
            media = inherited(page.obj, "/MediaBox")
            crop = inherited(page.obj, "/CropBox")
            helper = box(page._get_mediabox(False))
            pages.append({"media": box(media), "crop": box(crop), "qpdfMedia": helper})
        return pages


def kestrin_report(info, path):
    try:
        run = subprocess.run([info, "--json", "--boxes", path], capture_output=True, timeout=20)
        return json.loads(run.stdout)
    except (subprocess.TimeoutExpired, ValueError):
        return None


def compare(job):
    info, path, label = job
    lines = []
    stats = {"files": 0, "pages": 0, "agree": 0, "notOpened": 0, "skipped": 0}
    try:
        expected = expected_pages(path)
    except Exception:  # pikepdf cannot read it: no oracle
        stats["skipped"] = 1
        return lines, stats
    report = kestrin_report(info, path)
    if not report or report.get("pageCount") != len(expected) or "pages" not in report:
        stats["skipped"] = 1
        return lines, stats
    stats["files"] = 1
    for number, (page, want) in enumerate(zip(report["pages"], expected), 1):
        stats["pages"] += 1
        if want["media"] != want["qpdfMedia"] and want["qpdfMedia"] is not None:
            lines.append("ORACLE %s page %d: Parent walk %s, qpdf %s" % (label, number, want["media"], want["qpdfMedia"]))
        if not page.get("opened"):
            stats["notOpened"] += 1
            lines.append("NOTOPENED %s page %d" % (label, number))
            continue
        got = {"media": page.get("mediaBox"), "crop": page.get("cropBox")}
        got = {k: (None if v is None else [f32(x) for x in v]) for k, v in got.items()}
        if got["media"] == want["media"] and got["crop"] == want["crop"]:
            stats["agree"] += 1
        else:
            lines.append("DISAGREE %s page %d: kestrin media %s crop %s, file media %s crop %s" % (
                label, number, got["media"], got["crop"], want["media"], want["crop"]))
    return lines, stats


def main():
    info, corpus = sys.argv[1], sys.argv[2]
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 6
    files = sorted(f for f in os.listdir(corpus) if f.endswith(".pdf"))
    with tempfile.TemporaryDirectory() as work:
        tasks = []
        for name in files:
            original = os.path.join(corpus, name)
            with open(original, "rb") as handle:
                data = handle.read()
            if b"/Type/XRef" in data or b"/Type /XRef" in data or b"/Type/ObjStm" in data or b"/Type /ObjStm" in data:
                tasks.append((info, original, "original " + name))
            rewritten = os.path.join(work, name)
            status = subprocess.run(["qpdf", "--object-streams=disable", original, rewritten],
                                    capture_output=True).returncode
            if status in (0, 3) and os.path.exists(rewritten):
                tasks.append((info, rewritten, name))
        totals = {"files": 0, "pages": 0, "agree": 0, "notOpened": 0, "skipped": 0}
        with multiprocessing.Pool(jobs) as pool:
            for lines, stats in pool.imap(compare, tasks):
                for line in lines:
                    print(line)
                for key in totals:
                    totals[key] += stats[key]
    print("compare_pages: boxes of %d of %d pages agree with the file (%d pages do not open) in %d files; "
          "%d files without an agreed page count or an oracle" % (
              totals["agree"], totals["pages"], totals["notOpened"], totals["files"], totals["skipped"]))


if __name__ == "__main__":
    main()
