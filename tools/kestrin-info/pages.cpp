// The pages section: per page its boxes, its fonts with every field the
// library reports, and with --text the walk of its text operators.
//
//   page 1
//     mediabox: 0 0 612 792
//     cropbox: none
//     fonts: 1
//     font 0: F1
//       basefont: Helvetica
//       ...
//
// One "key: value" per line under its page and font, so that scripts can
// read it; texts are printed with bytes outside printable ASCII (and the
// backslash) as \xNN, numbers so that a 32-bit float reads back exactly.
#include <kestrin/kestrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "report.h"

namespace {

// A host sizes the widths buffer from the character range; a larger range
// than this is not a real font and is reported instead of allocated.
constexpr long long kMaxWidthsRange = 1 << 20;
constexpr unsigned kWholeArray = 0xFFFFFFFFu;

std::string Escaped(const char* bytes, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c > 0x7E || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A text field: the bytes up to its NUL, within the field.
std::string Field(const char* field, size_t size) { return Escaped(field, strnlen(field, size)); }

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string Numbers(const float* values, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += (i ? " " : "") + Number(values[i]);
    return out;
}

const char* FontTypeName(int32_t type) {
    switch (type) {
    case FONT_TYPE1: return "Type1";
    case FONT_MMTYPE1: return "MMType1";
    case FONT_TYPE3: return "Type3";
    case FONT_TYPE0: return "Type0";
    case FONT_TRUETYPE: return "TrueType";
    case FONT_CIDTYPE0: return "CIDFontType0";
    case FONT_CIDTYPE2: return "CIDFontType2";
    default: return "unknown";
    }
}

const char* OperatorName(int code) {
    static const char* const names[] = {"none", "q",  "Q",  "cm", "BT", "ET", "T*", "TD", "TJ", "TL",
                                        "Tc",   "Td", "Tf", "Tj", "Tm", "Tr", "Ts", "Tw", "Tz"};
    if (code == OP_END) return "end";
    if (code < 0 || code > OP_Tz) return "?";
    return names[code];
}

void Line(int depth, const std::string& text) { std::printf("%*s%s\n", depth * 2, "", text.c_str()); }

// Runs one slot; a Kestrin::exception that leaves it is printed as
// "key: error 0x...", and false comes back.
template <class F>
bool Slot(int depth, const char* key, F&& f) {
    try {
        f();
        return true;
    } catch (const Kestrin::exception& e) {
        char text[96];
        std::snprintf(text, sizeof text, "%s: error 0x%08x (%s)", key, e.code, ResultName(e.code));
        Line(depth, text);
        return false;
    }
}

void ReportBox(const char* key, const float* box) {
    bool present = true;
    for (int i = 0; i < 4; ++i) present = present && !std::isnan(box[i]);
    Line(1, std::string(key) + ": " + (present ? Numbers(box, 4) : "none"));
}

void ReportDescriptor(const FontDescriptorBlock& d) {
    Line(2, "fontname: " + Field(d.fontName, sizeof d.fontName));
    Line(2, "descriptor.fontbbox: " + Numbers(d.fontBBox, 4));
    Line(2, "flags: " + std::to_string(d.flags));
    Line(2, "stemv: " + std::to_string(d.stemV));
    Line(2, "ascent: " + std::to_string(d.ascent));
    Line(2, "descent: " + std::to_string(d.descent));
    Line(2, "xheight: " + std::to_string(d.xHeight));
    Line(2, "capheight: " + std::to_string(d.capHeight));
    Line(2, "italicangle: " + std::to_string(d.italicAngle));
}

void ReportFontInfo(CKestrinFontInformation* info, const char* font, int32_t* fontType) {
    FontInfoRecord record;
    int result = 0;
    if (!Slot(2, "info", [&] { result = info->GetFontInfo(font, &record); })) return;
    *fontType = record.fontType;
    Line(2, "info: " + std::to_string(result));
    Line(2, "type: " + std::to_string(record.fontType) + " " + FontTypeName(record.fontType));
    Line(2, "info.basefont: " + Field(record.baseFont, sizeof record.baseFont));
    Line(2, "encoding: " + Field(record.encoding, sizeof record.encoding));
    if (record.fontType == FONT_TYPE0) {
        Line(2, "cidfonttype: " + std::to_string(record.u.cid.cidFontType));
        Line(2, "cidbasefont: " + Field(record.u.cid.cidBaseFont, sizeof record.u.cid.cidBaseFont));
        Line(2, "defaultwidth: " + std::to_string(record.u.cid.defaultWidth));
        Line(2, "registry: " + Field(record.u.cid.registry, sizeof record.u.cid.registry));
        Line(2, "ordering: " + Field(record.u.cid.ordering, sizeof record.u.cid.ordering));
        Line(2, "supplement: " + std::to_string(record.u.cid.supplement));
        ReportDescriptor(record.u.cid.descriptor);
    } else {
        ReportDescriptor(record.u.simple.descriptor);
    }
}

std::string Ints(const std::vector<int>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) out += (i ? " " : "") + std::to_string(values[i]);
    return out;
}

// The skeleton of "W", then each list (a -1 of the skeleton) by its
// position. Each is asked for twice: with *count 0 for the size, then with a
// buffer of that size.
int AskCIDWidths(CKestrinFontInformation* info, const char* font, unsigned index, std::vector<int>* values) {
    unsigned count = 0;
    int probe = 0;
    int result = info->GetCIDWidths(font, &probe, &count, index);
    values->clear();
    if (result == 0 && count > 0) {
        values->assign(count, 0);
        result = info->GetCIDWidths(font, values->data(), &count, index);
        values->resize(result == 1 || count == 1 ? count : 0);
    }
    return result;
}

void ReportCIDWidths(CKestrinFontInformation* info, const char* font) {
    std::vector<int> skeleton;
    int result = 0;
    if (!Slot(2, "cidwidths", [&] { result = AskCIDWidths(info, font, kWholeArray, &skeleton); })) return;
    if (result != 1) {
        Line(2, "cidwidths: none");
        return;
    }
    Line(2, "cidwidths: " + Ints(skeleton));
    for (size_t i = 0; i < skeleton.size(); ++i) {
        if (skeleton[i] != -1) continue;
        const std::string key = "cidwidths[" + std::to_string(i) + "]";
        Slot(2, key.c_str(), [&] {
            std::vector<int> list;
            const int answer = AskCIDWidths(info, font, static_cast<unsigned>(i), &list);
            if (answer == 1) {
                Line(2, key + ": " + Ints(list));
            } else if (list.size() == 1) {
                Line(2, key + ": number " + std::to_string(list[0])); // a -1 that is a number
            } else {
                Line(2, key + ": none");
            }
        });
    }
}

void ReportFont(CKestrinFontInformation* info, unsigned index) {
    char name[260] = {};
    int named = 0;
    const std::string key = "font " + std::to_string(index);
    if (!Slot(1, key.c_str(), [&] { named = info->GetResourceName(index, name); })) return;
    if (!named) {
        Line(1, key + ": none");
        return;
    }
    Line(1, key + ": " + Field(name, sizeof name));

    Slot(2, "basefont", [&] {
        char baseFont[260] = {};
        Line(2, "basefont: " + (info->GetBaseFont(name, baseFont) ? Field(baseFont, sizeof baseFont) : "none"));
    });
    int first = 0, last = 0, ranged = 0;
    if (Slot(2, "charrange", [&] { ranged = info->GetCharRange(name, &first, &last); })) {
        Line(2, ranged ? "charrange: " + std::to_string(first) + " " + std::to_string(last) : "charrange: none");
    }
    Slot(2, "widths", [&] {
        const long long range = static_cast<long long>(last) - first + 1;
        if (!ranged || range <= 0) {
            Line(2, "widths: none"); // nothing to size a buffer from
            return;
        }
        if (range > kMaxWidthsRange) {
            Line(2, "widths: range too large");
            return;
        }
        std::vector<short> widths(static_cast<size_t>(range), 0);
        if (!info->GetWidths(name, widths.data())) {
            Line(2, "widths: none");
            return;
        }
        std::string text = "widths:";
        for (short w : widths) text += " " + std::to_string(w);
        Line(2, text);
    });
    Slot(2, "fontbbox", [&] {
        float box[4];
        Line(2, info->GetFontBBox(name, box) ? "fontbbox: " + Numbers(box, 4) : "fontbbox: none");
    });
    int32_t fontType = 0;
    ReportFontInfo(info, name, &fontType);
    if (fontType == FONT_TYPE0) ReportCIDWidths(info, name);
}

std::string State(const TextStateRecord& s) {
    return "font=" + Field(s.fontName, sizeof s.fontName) + " size=" + Number(s.fontSize) +
           " Tc=" + Number(s.charSpacing) + " TL=" + Number(s.leading) + " Ts=" + Number(s.rise) +
           " Tw=" + Number(s.wordSpacing) + " Tz=" + Number(s.horizontalScaling) + " line=" + Number(s.lineX) + "," +
           Number(s.lineY) + " matrix=" + Number(s.matrix[0]) + "," + Number(s.matrix[1]) + "," +
           Number(s.matrix[2]) + "," + Number(s.matrix[3]) + "," + Number(s.matrix[4]) + "," + Number(s.matrix[5]) +
           " Tr=" + std::to_string(s.renderMode);
}

// Every operator until the end: its name, for Tj the string shown, and the
// text state after it.
void ReportText(CKestrinFontInformation* info) {
    Line(1, "text:");
    Slot(2, "text", [&] {
        for (;;) {
            char* text = nullptr;
            int length = 0;
            TextStateRecord state;
            const int code = info->NextText(&text, &length, &state);
            std::string line = OperatorName(code);
            if (code == OP_Tj) line += " \"" + (length > 0 && text ? Escaped(text, length) : std::string()) + "\"";
            Line(2, line + " | " + State(state));
            if (code == OP_END) break;
        }
    });
}

} // namespace

void ReportPages(const Options& options, int pageCount) {
    for (int page = 1; page <= pageCount; ++page) {
        Line(0, "page " + std::to_string(page));
        CKestrinFontInformation* info = CreateFontInformation(page);
        CPDFDocument* document = info ? info->GetDocument() : nullptr;
        if (!document) {
            Line(1, "cannot be opened");
            delete info;
            continue;
        }
        // NaN marks a record that the page leaves as it was: no such box.
        const float none = std::numeric_limits<float>::quiet_NaN();
        float media[4] = {none, none, none, none};
        float crop[4] = {none, none, none, none};
        document->GetBoxes(media, crop);
        ReportBox("mediabox", media);
        ReportBox("cropbox", crop);
        const int fonts = info->CountFont();
        Line(1, "fonts: " + std::to_string(fonts));
        for (int i = 0; i < fonts; ++i) ReportFont(info, static_cast<unsigned>(i));
        if (options.text) ReportText(info);
        delete info;
    }
}
