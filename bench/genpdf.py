#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the benchmark's PDF files: large, valid, classic cross-reference
tables, the same bytes on every run.

    genpdf.py OUTDIR [NAME...]

Each file is named after its shape (see FIXTURES and SMOKE); without names,
all of FIXTURES are written. Only the standard library is used.
"""
import os
import sys
import zlib

WIDTHS = [250 + (i * 37) % 500 for i in range(95)]  # FirstChar 32 .. LastChar 126
LINES = [b"The quick brown fox jumps over the lazy dog",
         b"Pack my box with five dozen liquor jugs",
         b"Sphinx of black quartz, judge my vow",
         b"How vexingly quick daft zebras jump"]


class Writer:
    """Objects with their offsets, then classic cross-reference sections."""

    def __init__(self):
        self.out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
        self.offsets = {}      # of the section being written
        self.size = 1
        self.prev = None

    def new(self):
        number = self.size
        self.size += 1
        return number

    def obj(self, number, body):
        self.offsets[number] = len(self.out)
        self.out += b"%d 0 obj\n" % number + body + b"\nendobj\n"

    def stream(self, number, data, extra=b"", flate=True):
        if flate:
            data = zlib.compress(data, 6)
            extra += b" /Filter /FlateDecode"
        self.offsets[number] = len(self.out)
        self.out += b"%d 0 obj\n<< /Length %d%s >>\nstream\n" % (number, len(data), extra)
        self.out += data + b"\nendstream\nendobj\n"

    def section(self, root, first=False):
        """The cross-reference section of the objects written since the last one."""
        offset = len(self.out)
        numbers = sorted(self.offsets)
        self.out += b"xref\n"
        if first:
            self.out += b"0 1\n0000000000 65535 f \n"
        runs = []
        for n in numbers:
            if runs and runs[-1][-1] == n - 1:
                runs[-1].append(n)
            else:
                runs.append([n])
        for run in runs:
            self.out += b"%d %d\n" % (run[0], len(run))
            for n in run:
                self.out += b"%010d 00000 n \n" % self.offsets[n]
        prev = b" /Prev %d" % self.prev if self.prev is not None else b""
        self.out += b"trailer\n<< /Size %d /Root %d 0 R%s /ID [<%s> <%s>] >>\n" % (
            self.size, root, prev, b"0123456789abcdef0123456789abcdef", b"0123456789abcdef0123456789abcdef")
        self.out += b"startxref\n%d\n%%%%EOF\n" % offset
        self.prev = offset
        self.offsets = {}

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.out)


def simple_font(w, kind, index):
    descriptor = w.new()
    font = w.new()
    name = b"Bench%s%04d" % (kind, index)
    w.obj(descriptor, b"<< /Type /FontDescriptor /FontName /%s /Flags 32 /FontBBox [-166 -225 1000 931] "
                      b"/ItalicAngle 0 /Ascent 718 /Descent -207 /CapHeight 718 /XHeight 523 /StemV 88 "
                      b"/MissingWidth 250 >>" % name)
    widths = b" ".join(b"%d" % ((x + index) % 1000) for x in WIDTHS)
    w.obj(font, b"<< /Type /Font /Subtype /%s /BaseFont /%s /FirstChar 32 /LastChar 126 /Widths [%s] "
                b"/Encoding /WinAnsiEncoding /FontDescriptor %d 0 R >>" % (kind, name, widths, descriptor))
    return font


def cid_font(w, index):
    descriptor = w.new()
    descendant = w.new()
    font = w.new()
    name = b"BenchCID%04d" % index
    w.obj(descriptor, b"<< /Type /FontDescriptor /FontName /%s /Flags 4 /FontBBox [-100 -300 1100 900] "
                      b"/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>" % name)
    runs = b" ".join(b"%d [%s]" % (c * 20, b" ".join(b"%d" % (500 + (c + k + index) % 400) for k in range(8)))
                     for c in range(12))
    w.obj(descendant, b"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /%s /CIDSystemInfo << /Registry (Adobe) "
                      b"/Ordering (Identity) /Supplement 0 >> /FontDescriptor %d 0 R /DW 1000 /W [%s 300 400 600] >>"
                      % (name, descriptor, runs))
    w.obj(font, b"<< /Type /Font /Subtype /Type0 /BaseFont /%s /Encoding /Identity-H /DescendantFonts [%d 0 R] >>"
                % (name, descendant))
    return font


def make_font(w, index):
    kind = index % 4
    if kind == 3:
        return cid_font(w, index)
    return simple_font(w, b"TrueType" if kind == 1 else b"Type1", index)


def page_text(page, fonts, lines):
    """A few text objects: Tf, Td, TL, Tj, TJ, T*."""
    out = [b"q 1 0 0 1 0 0 cm BT"]
    for k in range(lines):
        font = b"F%d" % (k % fonts + 1)
        out.append(b"/%s %d Tf 14 TL 72 %d Td (%s, page %d) Tj T* [(A) -120 (B) 40 (C)] TJ"
                   % (font, 9 + k % 4, 720 - 14 * k, LINES[(page + k) % len(LINES)], page))
    out.append(b"ET Q")
    return b"\n".join(out) + b"\n"


def pages_tree(w, leaves, fanout, parent_of):
    """The "Pages" nodes over leaves (object numbers allotted before the
    leaves are written); returns the root. parent_of gets each leaf's parent."""
    level = list(leaves)
    nodes = []
    while True:
        groups = [level[i:i + fanout] for i in range(0, len(level), fanout)]
        upper = []
        for group in groups:
            number = w.new()
            nodes.append((number, group))
            for child in group:
                parent_of[child] = number
            upper.append(number)
        level = upper
        if len(level) == 1:
            break
    counts = {}
    for number, group in nodes:  # children come before their parents
        counts[number] = sum(counts.get(child, 1) for child in group)
    root = level[0]
    for number, group in nodes:
        kids = b" ".join(b"%d 0 R" % c for c in group)
        parent = b" /Parent %d 0 R" % parent_of[number] if number in parent_of else b""
        w.obj(number, b"<< /Type /Pages%s /Kids [%s] /Count %d >>" % (parent, kids, counts[number]))
    return root


def document(pages, fanout, fonts_per_page, shared_fonts, lines, content=None):
    """pages pages; fonts shared by all pages, or distinct ones per page."""
    w = Writer()
    catalog = w.new()
    shared = [make_font(w, i) for i in range(shared_fonts)]
    leaves = [w.new() for _ in range(pages)]
    parent_of = {}
    root = pages_tree(w, leaves, fanout, parent_of)
    for i, leaf in enumerate(leaves):
        fonts = shared if shared_fonts else [make_font(w, i * fonts_per_page + k) for k in range(fonts_per_page)]
        stream = w.new()
        data = content(i) if content else page_text(i, len(fonts), lines)
        w.stream(stream, data)
        entries = b" ".join(b"/F%d %d 0 R" % (k + 1, f) for k, f in enumerate(fonts))
        w.obj(leaf, b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 %d] /CropBox [10 10 602 %d] "
                    b"/Resources << /Font << %s >> /ProcSet [/PDF /Text] >> /Contents %d 0 R >>"
                    % (parent_of[leaf], 792 - i % 7, 782 - i % 7, entries, stream))
    w.obj(catalog, b"<< /Type /Catalog /Pages %d 0 R >>" % root)
    w.section(catalog, first=True)
    return w, leaves, parent_of, shared, catalog


def shared_resources(pages, fanout):
    """pages pages that name one indirect "Resources" dictionary, the
    page objects all before the content streams: opening a page jumps from
    the page to the shared resources and to its content far behind."""
    w = Writer()
    catalog = w.new()
    fonts = [make_font(w, i) for i in range(4)]
    resources = w.new()
    entries = b" ".join(b"/F%d %d 0 R" % (k + 1, f) for k, f in enumerate(fonts))
    w.obj(resources, b"<< /Font << %s >> /ProcSet [/PDF /Text] >>" % entries)
    leaves = [w.new() for _ in range(pages)]
    parent_of = {}
    root = pages_tree(w, leaves, fanout, parent_of)
    streams = [w.new() for _ in range(pages)]
    for i, leaf in enumerate(leaves):
        w.obj(leaf, b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 %d] /CropBox [10 10 602 %d] "
                    b"/Resources %d 0 R /Contents %d 0 R >>"
                    % (parent_of[leaf], 792 - i % 7, 782 - i % 7, resources, streams[i]))
    for i, stream in enumerate(streams):
        w.stream(stream, page_text(i, len(fonts), 3))
    w.obj(catalog, b"<< /Type /Catalog /Pages %d 0 R >>" % root)
    w.section(catalog, first=True)
    return w


def incremental(pages, sections):
    """A base of pages, then sections updates that each rewrite 20 pages' boxes."""
    w, leaves, parent_of, shared, catalog = document(pages, 16, 4, 4, 3)
    fonts = b" ".join(b"/F%d %d 0 R" % (k + 1, f) for k, f in enumerate(shared))
    for s in range(sections):
        for k in range(20):
            i = (s * 997 + k * 131) % pages
            stream = w.new()
            w.stream(stream, page_text(i + s, 4, 2))
            w.obj(leaves[i], b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d 800] /Resources << /Font << %s >> >> "
                             b"/Contents %d 0 R >>" % (parent_of[leaves[i]], 500 + s, fonts, stream))
        w.section(catalog)
    return w


def big_content(mebibytes):
    """About mebibytes MiB of text operators per page."""
    def content(page):
        parts = []
        size = 0
        k = 0
        while size < mebibytes << 20:
            line = (b"BT /F%d %d Tf 1 0 0 1 %d %d Tm 0.5 Tc 1 Tw 100 Tz 0 Ts 0 Tr (%s %d) Tj "
                    b"[(x) -250 (y) 30 (z)] TJ 0 -12 TD (%s) Tj ET\n"
                    % (k % 4 + 1, 8 + k % 5, k % 500, 700 - k % 680, LINES[k % 4], k, LINES[(k + page) % 4]))
            parts.append(line)
            size += len(line)
            k += 1
        return b"".join(parts)
    return content


FIXTURES = {
    # Page count and boxes, fonts and text over many small pages.
    "tree-20k": lambda: document(20000, 16, 4, 4, 3)[0],
    "tree-40k": lambda: document(40000, 16, 4, 4, 3)[0],
    "flat-20k": lambda: document(20000, 20000, 4, 4, 3)[0],
    # Fan-out 10, one shared indirect "Resources", contents after all pages.
    "shared-20k": lambda: shared_resources(20000, 10),
    # Many distinct fonts (a quarter Type0 with CID widths).
    "fonts-250x40": lambda: document(250, 16, 40, 0, 40)[0],
    "fonts-500x40": lambda: document(500, 16, 40, 0, 40)[0],
    # A chain of incremental updates.
    "incr-5k-50": lambda: incremental(5000, 50),
    "incr-5k-100": lambda: incremental(5000, 100),
    # Content streams that inflate to 4 MiB each.
    "content-4x4M": lambda: document(4, 16, 4, 4, 0, big_content(4))[0],
    "content-8x4M": lambda: document(8, 16, 4, 4, 0, big_content(4))[0],
}

# Small files of every shape, for the test that the generator and the host run.
SMOKE = {
    "smoke-tree": lambda: document(40, 4, 4, 4, 3)[0],
    "smoke-fonts": lambda: document(3, 16, 8, 0, 8)[0],
    "smoke-incr": lambda: incremental(30, 3),
    "smoke-shared": lambda: shared_resources(40, 10),
    "smoke-content": lambda: document(1, 16, 4, 4, 0, big_content(1))[0],
}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    every = dict(FIXTURES, **SMOKE)
    for name in sys.argv[2:] or list(FIXTURES):
        if name not in every:
            sys.exit("unknown fixture " + name)
        every[name]().save(os.path.join(out, name + ".pdf"))


if __name__ == "__main__":
    main()
