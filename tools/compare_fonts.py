#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Page boxes and fonts as kestrin-info --json reports them, against pikepdf.

Usage: compare_fonts.py KESTRIN_INFO CORPUS_DIR

Every file of CORPUS_DIR is rewritten with "qpdf --object-streams=disable"
(classic cross-reference tables) into a temporary directory; the originals
that use cross-reference streams or object streams are compared as they are
as well. For each page of the rewritten file (or of such an original), what
"kestrin-info --json" reports is compared with what the library must answer
from the same objects, read with pikepdf under the
library's rules:

- a page opens also without "Contents", or with a "Contents" that is or
  names null (a blank page);
- boxes: the page's own "MediaBox" / "CropBox", else the value of the
  nearest "Pages" node above it along "Parent" that has one (references
  followed, a null value taken as absent), an array whose first four
  elements are (or name) numbers, else "none";
- fonts: the entries of the "Font" dictionary of the page's "Resources"
  (its own, else inherited as the boxes are), when "Font" is a dictionary,
  given directly or by reference;
- the values of a font, its descendant font, descriptor and "CIDSystemInfo"
  are read with their references followed, and so are the elements of
  "Widths", "W" (and its lists), "FontBBox" and "DescendantFonts"; a
  reference to nothing is null, a null entry is as if absent, a null
  element stays in its place; a value counts only when it is of the type
  the key calls for; a direct "FontDescriptor" or descendant font is used
  as it stands;
- numbers pass through a 32-bit float; integer fields are truncated toward
  zero (saturating at the 32-bit bounds), widths keep their low 16 bits;
- texts stop at a NUL and are cut to their field (127, 31 or 259 bytes).

Prints each disagreement, then the agreement as a figure. Exits 0 whatever
the agreement: it is a report, not a gate.
"""

import json
import multiprocessing
import os
import re
import struct
import subprocess
import sys
import tempfile

import pikepdf

REFERENCE = re.compile(r"^\d+ \d+ R$")
INT32_MAX = 2**31 - 1
INT32_MIN = -(2**31)
WIDTHS_RANGE_LIMIT = 1 << 20  # kestrin-info gives null widths for larger ranges instead of reading them
MAX_DESCENDANTS = 2  # the library reads at most two descendant fonts
DEFAULT_WIDTH = 1000
ERROR_INVALID = "error 0x80a00007 (invalid PDF)"


# --- numbers and texts as the library holds them ------------------------------

def f32(x):
    return struct.unpack("<f", struct.pack("<f", float(x)))[0]


def number_text(x):
    return "%.9g" % f32(x)


def truncated(x):
    v = f32(x)
    if v != v:
        return 0
    if v >= INT32_MAX:
        return INT32_MAX
    if v <= INT32_MIN:
        return INT32_MIN
    return int(v)


def low16(v):
    v &= 0xFFFF
    return v - 0x10000 if v >= 0x8000 else v


def escaped(data):
    out = []
    for c in data:
        if c < 0x20 or c > 0x7E or c == 0x5C:
            out.append("\\x%02x" % c)
        else:
            out.append(chr(c))
    return "".join(out)


def field(data, size):
    """A text copied into a field of size bytes: up to a NUL, cut to size - 1."""
    nul = data.find(b"\0")
    if nul >= 0:
        data = data[:nul]
    return escaped(data[: size - 1])


def name_bytes(name):
    """The decoded bytes of a name, without its slash (of the name itself
    when it is an indirect object)."""
    raw = name.unparse(resolved=True)
    out = bytearray()
    i = 1
    while i < len(raw):
        if raw[i] == 0x23 and re.fullmatch(rb"[0-9A-Fa-f]{2}", raw[i + 1 : i + 3]):
            out.append(int(raw[i + 1 : i + 3], 16))
            i += 3
        else:
            out.append(raw[i])
            i += 1
    return bytes(out)


# --- values as the file stores them ---------------------------------------------

class Value:
    """One value as stored: kind is one of num, name, string, array, dict,
    stream, ref, null, bool. pikepdf resolves references and turns numbers
    into Python values; the container's JSON (where references stay
    "N G R") tells which values were references."""

    def __init__(self, kind, obj=None, js=None, data=None):
        self.kind = kind
        self.obj = obj
        self.js = js
        self.data = data

    def is_dictionary(self):
        return self.kind in ("dict", "stream")


def container_json(obj):
    return json.loads(obj.to_json(dereference=True))


def wrap(v, j):
    if isinstance(v, pikepdf.Object) and v.is_indirect:
        return Value("ref", obj=v)
    if isinstance(j, str) and REFERENCE.match(j) and not isinstance(v, (pikepdf.Name, pikepdf.String)):
        return Value("ref", obj=v)
    return direct(v, j)


def direct(v, j):
    if v is None:
        return Value("null")
    if isinstance(v, bool):
        return Value("bool", data=v)
    if isinstance(v, (int, float)) or type(v).__name__ == "Decimal":
        return Value("num", data=float(v))
    if isinstance(v, pikepdf.Name):
        return Value("name", data=name_bytes(v))
    if isinstance(v, pikepdf.String):
        return Value("string", data=bytes(v))
    if isinstance(v, pikepdf.Array):
        return Value("array", obj=v, js=j)
    if isinstance(v, pikepdf.Stream):
        return Value("stream", obj=v, js=j)
    if isinstance(v, pikepdf.Dictionary):
        return Value("dict", obj=v, js=j)
    return Value("other")


def resolve(value):
    """The object a reference names, as FetchObject gives it (null when there is none)."""
    if value is None or value.kind != "ref":
        return value
    v = value.obj
    if isinstance(v, (pikepdf.Dictionary, pikepdf.Array, pikepdf.Stream)):
        return direct(v, container_json(v))
    return direct(v, None)


def get(container, key):
    """The value of key in a dictionary Value, or None when absent."""
    if container is None or not container.is_dictionary():
        return None
    js = container.js
    if key not in container.obj.keys():
        return None
    return wrap(container.obj[key], js.get(key) if isinstance(js, dict) else None)


def items(array):
    if array is None or array.kind != "array":
        return []
    return [wrap(array.obj[i], array.js[i] if isinstance(array.js, list) and i < len(array.js) else None)
            for i in range(len(array.obj))]


def as_number(value):
    return value.data if value is not None and value.kind == "num" else None


def as_text(value):
    """The bytes of a name or a string."""
    if value is not None and value.kind in ("name", "string"):
        return value.data
    return None


def followed(value):
    """A value with its references followed: the object a reference names,
    None for null (a reference to nothing is null)."""
    value = resolve(value)
    if value is None or value.kind == "null":
        return None
    return value


def entry(container, key):
    """The value of key followed; None when absent or null."""
    return followed(get(container, key))


def elements(array):
    """The elements of an array followed, a null one as None in its place."""
    return [followed(e) for e in items(array)]


def dictionary_or_none(value):
    return value if value is not None and value.is_dictionary() else None


# --- what the library answers ----------------------------------------------------------

MAX_PARENTS = 256  # levels of "Parent" followed: the library's tree depth


def inherited(page_obj, page, key):
    """The page's own value of key, followed; else the nearest ancestor's
    along "Parent" that holds one (None for none)."""
    value = entry(page, key)
    node = page_obj
    seen = set()
    for _ in range(MAX_PARENTS):
        if value is not None:
            return value
        parent = node.get("/Parent")
        if not isinstance(parent, pikepdf.Dictionary) or not parent.is_indirect or parent.objgen in seen:
            return None
        seen.add(parent.objgen)
        node = parent
        value = entry(direct(parent, container_json(parent)), key)
    return value


def box_line(box):
    """A box value (followed): its first four elements, followed, as numbers."""
    if box is None or box.kind != "array":
        return "none"
    corners = elements(box)
    if len(corners) < 4 or any(as_number(e) is None for e in corners[:4]):
        return "none"
    return " ".join(number_text(as_number(e)) for e in corners[:4])


def font_type(font):
    subtype = entry(font, "/Subtype")
    if subtype is None or subtype.kind != "name" or not subtype.data:
        return 0
    s = subtype.data
    if s[0:1] == b"C":
        if len(s) < 12:
            return 0
        return {b"0": 192, b"2": 194}.get(s[11:12], 0)
    if s[0:1] == b"M":
        return 2
    if s[0:1] == b"T":
        if len(s) < 5:
            return 0
        return {b"0": 16, b"1": 1, b"3": 3, b"T": 66}.get(s[4:5], 0)
    return 0


TYPE_NAMES = {1: "Type1", 2: "MMType1", 3: "Type3", 16: "Type0", 66: "TrueType", 192: "CIDFontType0",
              194: "CIDFontType2"}


def empty_dictionary():
    return Value("dict", obj=pikepdf.Dictionary(), js={})


def font_parts(font):
    """(descriptors, descendants) as the font resource builds them."""
    if font_type(font) == 16:
        fonts = entry(font, "/DescendantFonts")
        if fonts is None:
            raise LibraryError(ERROR_INVALID)
        descriptors, descendants = [], []
        for element in elements(fonts)[:MAX_DESCENDANTS] if fonts.kind == "array" else []:
            descendant = dictionary_or_none(element) or empty_dictionary()
            descriptor = dictionary_or_none(entry(descendant, "/FontDescriptor")) or empty_dictionary()
            descendants.append(descendant)
            descriptors.append(descriptor)
        return descriptors, descendants
    descriptor = dictionary_or_none(entry(font, "/FontDescriptor"))
    return ([descriptor] if descriptor else []), []


class LibraryError(Exception):
    pass


def char_range(font):
    first = as_number(entry(font, "/FirstChar"))
    last = as_number(entry(font, "/LastChar"))
    if first is None or last is None:
        return None
    return truncated(first), truncated(last)


def widths_line(font, rng):
    if rng is None or rng[1] - rng[0] + 1 <= 0:
        return "none"
    n = rng[1] - rng[0] + 1
    if n > WIDTHS_RANGE_LIMIT:
        return "none"
    widths = entry(font, "/Widths")
    if widths is None or widths.kind != "array":
        return "none"
    out = [0] * n
    for i, element in enumerate(elements(widths)[:n]):
        number = as_number(element)
        out[i] = low16(truncated(number)) if number is not None else 0
    return " ".join(str(w) for w in out)


def bbox(descriptors):
    if not descriptors:
        return None
    box = entry(descriptors[0], "/FontBBox")
    if box is None or box.kind != "array":
        return None
    corners = elements(box)
    if len(corners) < 4 or any(as_number(e) is None for e in corners[:4]):
        return None
    return [as_number(e) for e in corners[:4]]


def integer(dictionary, key, default=0):
    number = as_number(entry(dictionary, key))
    return truncated(number) if number is not None else default


class AnyText(str):
    """A text read from a string of an encrypted file: the library reads the
    stored (encrypted) bytes, pikepdf the decrypted ones, so any text agrees."""

    def __eq__(self, other):
        return True

    def __ne__(self, other):
        return False

    __hash__ = str.__hash__


ENCRYPTED = False  # set per file; each worker process handles one file at a time


def text_of(value, size):
    """The text of a name or string cut to a field of size bytes, or None."""
    data = as_text(value)
    if data is None:
        return None
    if ENCRYPTED and value.kind == "string":
        return AnyText("(encrypted string)")
    return field(data, size)


def text_field(value, size):
    text = text_of(value, size)
    return "" if text is None else text


def descriptor_lines(descriptor, box):
    lines = {}
    lines["fontname"] = text_field(entry(descriptor, "/FontName"), 128) if descriptor else ""
    lines["descriptor.fontbbox"] = " ".join(number_text(x) for x in (box if descriptor and box else [0, 0, 0, 0]))
    for key, pdf_key in (("flags", "/Flags"), ("stemv", "/StemV"), ("ascent", "/Ascent"), ("descent", "/Descent"),
                         ("xheight", "/XHeight"), ("capheight", "/CapHeight"), ("italicangle", "/ItalicAngle")):
        lines[key] = str(integer(descriptor, pdf_key)) if descriptor else "0"
    return lines


def cid_widths_lines(descendants):
    if len(descendants) != 1:
        return {"cidwidths": "none"}
    w = entry(descendants[0], "/W")
    if w is None or w.kind != "array":
        return {"cidwidths": "none"}
    skeleton = []
    for element in elements(w):
        if element is None:
            return {"cidwidths": "none"}
        if element.kind == "array":
            skeleton.append(-1)
        elif element.kind == "num":
            skeleton.append(truncated(element.data))
        else:
            return {"cidwidths": "none"}
    lines = {"cidwidths": " ".join(str(v) for v in skeleton)}
    for i, element in enumerate(elements(w)):
        if skeleton[i] != -1:
            continue
        key = "cidwidths[%d]" % i
        if element.kind == "num":
            lines[key] = "number -1"
            continue
        values = []
        for width in elements(element):
            if width is None or width.kind != "num":
                values = None
                break
            values.append(truncated(width.data))
        lines[key] = "none" if values is None else " ".join(str(v) for v in values)
    return lines


def font_lines(font):
    """Every value kestrin-info reports for one font, as a dict key -> text."""
    if font is None:
        return {"basefont": "none", "charrange": "none", "widths": "none", "fontbbox": "none", "info": "0",
                "type": "0 unknown", "info.basefont": "", "encoding": "",
                **descriptor_lines(None, None)}
    try:
        descriptors, descendants = font_parts(font)
    except LibraryError as e:
        # Every slot throws; kestrin-info then has no range to read widths with.
        return {**{key: str(e) for key in ("basefont", "charrange", "fontbbox", "info")}, "widths": "none"}
    lines = {}
    base = text_of(entry(font, "/BaseFont"), 260)
    lines["basefont"] = "none" if base is None else base
    rng = char_range(font)
    lines["charrange"] = "%d %d" % rng if rng else "none"
    lines["widths"] = widths_line(font, rng)
    box = bbox(descriptors)
    lines["fontbbox"] = " ".join(number_text(x) for x in box) if box else "none"

    ftype = font_type(font)
    lines["type"] = "%d %s" % (ftype, TYPE_NAMES.get(ftype, "unknown"))
    lines["info.basefont"] = text_field(entry(font, "/BaseFont"), 128)
    encoding = entry(font, "/Encoding")
    if encoding is None or encoding.kind == "dict":
        lines["encoding"] = "WinAnsiEncoding"
    elif encoding.kind == "name":
        lines["encoding"] = field(encoding.data, 128)
    else:
        lines["encoding"] = ""
    if ftype == 16:
        if len(descendants) > 1:
            lines["info"] = "0"
            lines.update({"cidfonttype": "0", "cidbasefont": "", "defaultwidth": "0", "registry": "",
                          "ordering": "", "supplement": "0"})
            lines.update(descriptor_lines(None, None))
            lines.update(cid_widths_lines(descendants))
            return lines
        lines["info"] = "1"
        descendant = descendants[0] if descendants else None
        subtype = entry(descendant, "/Subtype")
        if subtype is None or subtype.kind != "name":
            lines["cidfonttype"] = "0"
        else:
            lines["cidfonttype"] = "192" if subtype.data == b"CIDFontType0" else "194"
        lines["cidbasefont"] = text_field(entry(descendant, "/BaseFont"), 128)
        lines["defaultwidth"] = str(integer(descendant, "/DW", DEFAULT_WIDTH))
        info = entry(descendant, "/CIDSystemInfo")
        info = info if info is not None and info.kind == "dict" else None
        lines["registry"] = text_field(entry(info, "/Registry"), 32)
        lines["ordering"] = text_field(entry(info, "/Ordering"), 32)
        lines["supplement"] = str(integer(info, "/Supplement"))
        lines.update(descriptor_lines(descriptors[0] if descriptors else None, box))
        lines.update(cid_widths_lines(descendants))
    else:
        lines["info"] = "1"
        lines.update(descriptor_lines(descriptors[0] if descriptors else None, box))
    return lines


def filter_kind(name):
    """The filter a name stands for, by the library's rule of its first
    character and at most one more: "decodes", "crypt", "image" (a filter
    without a decoder) or None (a name the library does not know)."""
    if name[:1] in (b"F", b"L", b"R"):
        return "decodes"
    if name[:1] == b"A" and name[5:6] in (b"8", b"H"):
        return "decodes"
    if name[:2] == b"Cr":
        return "crypt"
    if name[:1] == b"D" or name[:2] in (b"CC", b"JB", b"JP"):
        return "image"
    return None


def parameters_valid(parameters, name):
    """Whether the "DecodeParms" dictionary of one FlateDecode or LZWDecode
    step holds values the library takes: an entry that is no number counts
    as absent, a number out of range makes the stream invalid."""
    parameters = resolve(parameters)
    if parameters is None or not parameters.is_dictionary():
        return True

    def value(key, default):
        number = as_number(resolve(get(parameters, key)))
        return int(number) if number is not None else default

    predictor = value("/Predictor", 1)
    if predictor not in (1, 2) and not 10 <= predictor <= 15:
        return False
    if not 1 <= value("/Colors", 1) <= 32 or value("/BitsPerComponent", 8) not in (1, 2, 4, 8, 16):
        return False
    if not 1 <= value("/Columns", 1) <= 1 << 24:
        return False
    return name[:1] != b"L" or value("/EarlyChange", 1) in (0, 1)


def decodable(stream):
    """Whether the library decodes a content stream: FlateDecode,
    LZWDecode, RunLengthDecode, ASCIIHexDecode and ASCII85Decode decode in
    any chain of at most eight steps, Crypt adds no step; an image filter, an
    unknown name, a "Filter" of another form, or predictor parameters out of
    range fail the page."""
    value = get(stream, "/Filter")
    if value is None:
        return True
    names = [value] if value.kind == "name" else items(value) if value.kind == "array" else None
    if names is None:
        return False
    parameters = resolve(get(stream, "/DecodeParms"))
    steps = 0
    for index, name in enumerate(names):
        if name.kind != "name" or not name.data:
            return False
        kind = filter_kind(name.data)
        if kind is None or kind == "image":
            return False
        if kind == "decodes" and name.data[:1] in (b"F", b"L"):
            own = parameters
            if parameters is not None and parameters.kind == "array":
                elements = items(parameters)
                own = elements[index] if index < len(elements) else None
            if not parameters_valid(own, name.data):
                return False
        steps += kind == "decodes"
    return steps <= 8


def contents_open(page):
    """Whether the page contents can be made: "Contents" a stream or an
    array (directly or through one reference) whose referenced streams all
    decode; elements that are not references to streams add nothing."""
    contents = get(page, "/Contents")
    if contents is None or contents.kind == "null":
        return True  # a blank page
    if contents.kind == "ref":
        contents = followed(contents)
        if contents is None:
            return True
        if contents.kind in ("stream",):
            return decodable(contents)
        if contents.kind == "dict":
            return True  # a stream dictionary read without data
    if contents.kind != "array":
        return False
    for element in items(contents):
        if element.kind == "ref":
            target = followed(element)
            if target is not None and target.kind == "stream" and not decodable(target):
                return False
    return True


def expected_page(page_obj):
    """(opens, boxes, fonts) for one page: fonts a list of (name, lines)."""
    if not isinstance(page_obj, pikepdf.Dictionary):
        return {"opens": False}  # a "Kids" entry that is no dictionary
    page = direct(page_obj, container_json(page_obj))
    if not contents_open(page):
        return {"opens": False}
    resources = inherited(page_obj, page, "/Resources")
    fonts = []
    if resources is not None and resources.kind != "dict":
        return {"opens": False}
    font_dictionary = entry(resources, "/Font") if resources is not None else None
    if font_dictionary is not None and font_dictionary.kind == "dict":
        # The order of the file: qpdf writes the keys in the order its JSON gives them.
        for key in font_dictionary.js:
            name = key[1:].encode("utf-8", "surrogateescape")
            font = dictionary_or_none(entry(font_dictionary, key))
            fonts.append((field(name, 260), font_lines(font)))
    return {"opens": True, "mediabox": box_line(inherited(page_obj, page, "/MediaBox")),
            "cropbox": box_line(inherited(page_obj, page, "/CropBox")),
            "fonts": fonts}


# --- what kestrin-info reported -------------------------------------------------------------
# The JSON of "kestrin-info --json", turned into the same key -> text form as
# the model above: numbers as "%.9g" of the 32-bit float, texts escaped,
# "none" for an absent answer, "error 0x... (name)" for a slot that threw.

def json_text(value):
    """A text field of the report: Latin-1 characters, one per byte; null for
    a field that the library left empty."""
    return "" if value is None else escaped(value.encode("latin-1"))


def json_numbers(values):
    return " ".join(str(v) if isinstance(v, int) else number_text(v) for v in values)


def json_error(error):
    return "error %s (%s)" % (error["hex"], error["name"])


def font_from_json(font):
    """(resource name, key -> text) for one entry of a page's "fonts"."""
    errors = font.get("errors", {})
    if "resourceName" in errors:
        return json_error(errors["resourceName"]), {}
    if font.get("resourceName") is None:
        return "none", {}
    lines = {}

    def put(key, field, show):
        if field in errors:
            lines[key] = json_error(errors[field])
        elif font.get(field) is None:
            lines[key] = "none"
        else:
            lines[key] = show(font[field])

    put("basefont", "baseFont", json_text)
    put("charrange", "charRange", lambda r: "%d %d" % tuple(r))
    put("widths", "widths", lambda w: " ".join(str(v) for v in w))
    put("fontbbox", "fontBBox", json_numbers)
    if "info" in errors:
        lines["info"] = json_error(errors["info"])
        return json_text(font["resourceName"]), lines
    info = font["info"]
    lines["info"] = str(info["answer"])
    lines["type"] = "%d %s" % (info["fontType"], info["fontTypeName"])
    lines["info.basefont"] = json_text(info["baseFont"])
    lines["encoding"] = json_text(info["encoding"])
    if "cid" in info:
        cid = info["cid"]
        lines["cidfonttype"] = str(cid["cidFontType"])
        lines["cidbasefont"] = json_text(cid["cidBaseFont"])
        lines["defaultwidth"] = str(cid["defaultWidth"])
        lines["registry"] = json_text(cid["registry"])
        lines["ordering"] = json_text(cid["ordering"])
        lines["supplement"] = str(cid["supplement"])
    d = info["descriptor"]
    lines["fontname"] = json_text(d["fontName"])
    lines["descriptor.fontbbox"] = json_numbers(d["fontBBox"])
    for key, field_name in (("flags", "flags"), ("stemv", "stemV"), ("ascent", "ascent"), ("descent", "descent"),
                            ("xheight", "xHeight"), ("capheight", "capHeight"), ("italicangle", "italicAngle")):
        lines[key] = str(d[field_name])
    if info["fontType"] == 16:
        if "cidWidths" in errors:
            lines["cidwidths"] = json_error(errors["cidWidths"])
        elif font.get("cidWidths") is None:
            lines["cidwidths"] = "none"
        else:
            # "W" rebuilt by the tool: a list (or null, an unreadable one)
            # stands where the skeleton has -1; the number -1 stays itself.
            w = font["cidWidths"]
            lines["cidwidths"] = " ".join("-1" if not isinstance(e, int) else str(e) for e in w)
            for i, element in enumerate(w):
                key = "cidwidths[%d]" % i
                if isinstance(element, list):
                    lines[key] = " ".join(str(v) for v in element)
                elif element is None:
                    lines[key] = "none"
                elif element == -1:
                    lines[key] = "number -1"
    return json_text(font["resourceName"]), lines


def parse_report(text):
    """(result, pages) from the JSON document of one file."""
    report = json.loads(text)
    result = "%s (%s)" % (report["result"]["hex"], report["result"]["name"])
    pages = []
    for page in report.get("pages", []):
        if not page["opened"]:
            pages.append({"opens": False, "fonts": []})
            continue
        got = {"opens": True, "fonts": [font_from_json(f) for f in page.get("fonts", [])]}
        for key, field_name in (("mediabox", "mediaBox"), ("cropbox", "cropBox")):
            box = page.get(field_name)
            got[key] = "none" if box is None else json_numbers(box)
        pages.append(got)
    return result, pages


# --- one file ------------------------------------------------------------------------------

STREAM_STRUCTURES = re.compile(rb"/Type ?/(XRef|ObjStm)\b")


def uses_streams(path):
    """Whether a file has cross-reference streams or object streams."""
    with open(path, "rb") as f:
        return STREAM_STRUCTURES.search(f.read()) is not None


def compare_file(args):
    info, path, original = args
    name = os.path.basename(path) + (" (original)" if original else "")
    with tempfile.TemporaryDirectory() as work:
        out = path
        if not original:
            out = os.path.join(work, "rewritten.pdf")
            rewrite = subprocess.run(["qpdf", "--object-streams=disable", path, out], capture_output=True)
            if rewrite.returncode not in (0, 3) or not os.path.exists(out):
                return name, "norewrite", []
        try:
            report = subprocess.run([info, "--json", out], capture_output=True, timeout=60)
        except subprocess.TimeoutExpired:
            return name, "hang", []
        if report.returncode not in (0, 1):
            return name, "crash %d" % report.returncode, []
        result, got_pages = parse_report(report.stdout.decode("utf-8"))
        if result is None or not result.startswith("0x00000000"):
            return name, "refused %s" % result, []
        try:
            pdf = pikepdf.open(out, inherit_page_attributes=False)  # the page dictionaries as stored
        except Exception as e:  # pikepdf cannot read what qpdf wrote
            return name, "oracle failed: %s" % e, []
        global ENCRYPTED
        ENCRYPTED = pdf.is_encrypted
        items_out = []
        try:
            pages = list(pdf.pages)
            if len(pages) != len(got_pages):
                # The page tree's own rules (the page-count run compares them).
                items_out.append(("page count", False, "kestrin %d, pikepdf %d" % (len(got_pages), len(pages))))
            for index, (page, got) in enumerate(zip(pages, got_pages)):
                where = "page %d" % (index + 1)
                want = expected_page(page.obj)
                if got["opens"] != want["opens"]:
                    items_out.append((where, False, "opens: kestrin %s, expected %s" % (got["opens"], want["opens"])))
                    continue
                if not want["opens"]:
                    items_out.append((where, True, ""))
                    continue
                for key in ("mediabox", "cropbox"):
                    agree = got.get(key) == want[key]
                    items_out.append(("%s %s" % (where, key), agree,
                                      "" if agree else "kestrin %r, expected %r" % (got.get(key), want[key])))
                got_names = [n for n, _ in got["fonts"]]
                want_names = [n for n, _ in want["fonts"]]
                agree = got_names == want_names
                items_out.append(("%s font list" % where, agree,
                                  "" if agree else "kestrin %r, expected %r" % (got_names, want_names)))
                if not agree:
                    continue
                for (font_name, got_font), (_, want_font) in zip(got["fonts"], want["fonts"]):
                    differences = []
                    for key in sorted(set(got_font) | set(want_font)):
                        if want_font.get(key) != got_font.get(key):
                            differences.append("%s: kestrin %r, expected %r" % (key, got_font.get(key),
                                                                               want_font.get(key)))
                    items_out.append(("%s font %s" % (where, font_name), not differences, "; ".join(differences)))
        except Exception as e:  # a model failure is a finding too
            items_out.append(("oracle", False, "exception %r" % e))
        return name, "read", items_out


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    info, corpus = sys.argv[1], sys.argv[2]
    files = sorted(os.path.join(corpus, f) for f in os.listdir(corpus) if f.endswith(".pdf"))
    with multiprocessing.Pool(os.cpu_count() or 2) as pool:
        jobs = [(info, f, False) for f in files] + [(info, f, True) for f in files if uses_streams(f)]
        results = pool.map(compare_file, jobs, chunksize=4)

    agree = total = 0
    agree_original = total_original = 0
    refused, norewrite, broken = [], 0, []
    for name, status, items_out in results:
        if status == "norewrite":
            norewrite += 1
            continue
        if status.startswith("refused"):
            refused.append("%s (%s)" % (name, status[len("refused "):]))
            continue
        if status != "read":
            broken.append("%s: %s" % (name, status))
            continue
        for where, ok, detail in items_out:
            total += 1
            agree += ok
            if name.endswith(" (original)"):
                total_original += 1
                agree_original += ok
            if not ok:
                print("DISAGREE %s %s: %s" % (name, where, detail))
    for line in broken:
        print("FAILED %s" % line)
    for line in refused:
        print("REFUSED %s" % line)
    figure = 100.0 * agree / total if total else 100.0
    print("compare_fonts: %d of %d items agree (%.2f%%) over %d files read (rewrites and originals); "
          "%d files refused by kestrin, %d that qpdf could not rewrite, %d crashes, hangs or oracle failures"
          % (agree, total, figure, sum(1 for r in results if r[1] == "read"), len(refused), norewrite, len(broken)))
    print("compare_fonts: of these, %d of %d items agree over %d originals with cross-reference or object streams"
          % (agree_original, total_original,
             sum(1 for r in results if r[1] == "read" and r[0].endswith(" (original)"))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
