// SPDX-License-Identifier: Apache-2.0
// One page: its boxes, its fonts with every value the font slots answer,
// and the text walk, one operator at a time (a page may hold millions). A
// slot that throws leaves its field null and puts its result code under
// "errors" with the field's name; the other slots still run.
#include <kestrin/kestrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "report.h"

namespace info {

namespace {

// A host sizes the widths buffer from the character range; a larger range
// than this is not a real font, and its widths are reported as null instead
// of allocated.
constexpr long long kMaxWidthsRange = 1 << 20;
constexpr unsigned kWholeArray = 0xFFFFFFFFu;

struct FontInformationDeleter {
    void operator()(CKestrinFontInformation* info) const { delete info; }
};
using FontInformation = std::unique_ptr<CKestrinFontInformation, FontInformationDeleter>;

Json Numbers(const float* values, size_t count) {
    Json out = Json::array();
    for (size_t i = 0; i < count; ++i) out.push_back(Number(values[i]));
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
    static const char* const kNames[] = {"none", "q",  "Q",  "cm", "BT", "ET", "T*", "TD", "TJ", "TL",
                                         "Tc",   "Td", "Tf", "Tj", "Tm", "Tr", "Ts", "Tw", "Tz"};
    if (code == OP_END) return "end";
    if (code < 0 || code > OP_Tz) return "?";
    return kNames[code];
}

// Runs one slot into object[key]; a Kestrin::exception that leaves it
// makes object[key] null and goes to object["errors"][key].
template <class F>
bool Slot(Json& object, const char* key, F&& f) {
    try {
        object[key] = f();
        return true;
    } catch (const Kestrin::exception& e) {
        object[key] = nullptr;
        object["errors"][key] = ResultJson(e.code);
        return false;
    }
}

// A box record, or null when the page leaves it as it was (no such box).
Json Box(const float* box) {
    for (int i = 0; i < 4; ++i)
        if (std::isnan(box[i])) return nullptr;
    return Numbers(box, 4);
}

Json Descriptor(const FontDescriptorBlock& d) {
    return Json{{"fontName", TextOrNull(d.fontName, sizeof d.fontName)},
                {"fontBBox", Numbers(d.fontBBox, 4)},
                {"flags", d.flags},
                {"stemV", d.stemV},
                {"ascent", d.ascent},
                {"descent", d.descent},
                {"xHeight", d.xHeight},
                {"capHeight", d.capHeight},
                {"italicAngle", d.italicAngle}};
}

Json FontInfo(CKestrinFontInformation* info, const char* font) {
    FontInfoRecord record;
    const int answer = info->GetFontInfo(font, &record);
    Json out{{"answer", answer},
             {"fontType", record.fontType},
             {"fontTypeName", FontTypeName(record.fontType)},
             {"baseFont", TextOrNull(record.baseFont, sizeof record.baseFont)},
             {"encoding", TextOrNull(record.encoding, sizeof record.encoding)}};
    if (record.fontType == FONT_TYPE0) {
        const auto& cid = record.u.cid;
        out["cid"] = Json{{"cidFontType", cid.cidFontType},
                          {"cidBaseFont", TextOrNull(cid.cidBaseFont, sizeof cid.cidBaseFont)},
                          {"defaultWidth", cid.defaultWidth},
                          {"registry", TextOrNull(cid.registry, sizeof cid.registry)},
                          {"ordering", TextOrNull(cid.ordering, sizeof cid.ordering)},
                          {"supplement", cid.supplement}};
        out["descriptor"] = Descriptor(cid.descriptor);
    } else {
        out["descriptor"] = Descriptor(record.u.simple.descriptor);
    }
    return out;
}

// One GetCIDWidths question, asked twice: with *count 0 for the size, then
// with a buffer of that size. The answer; the values in *values.
int AskCIDWidths(CKestrinFontInformation* info, const char* font, unsigned index, std::vector<int>* values) {
    unsigned count = 0;
    int probe = 0;
    int answer = info->GetCIDWidths(font, &probe, &count, index);
    values->clear();
    if (answer == 0 && count > 0) {
        values->assign(count, 0);
        answer = info->GetCIDWidths(font, values->data(), &count, index);
        values->resize(answer == 1 || count == 1 ? count : 0);
    }
    return answer;
}

// "W" rebuilt: the skeleton's numbers, and each -1 replaced by the list at
// its position ([1 [500 600] 10 20 300]); an element that is the number -1
// stays -1, one that cannot be read is null. Null without a "W" (so for
// every font but a Type0 one).
Json CIDWidths(CKestrinFontInformation* info, const char* font) {
    std::vector<int> skeleton;
    if (AskCIDWidths(info, font, kWholeArray, &skeleton) != 1) return nullptr;
    Json out = Json::array();
    for (size_t i = 0; i < skeleton.size(); ++i) {
        if (skeleton[i] != -1) {
            out.push_back(skeleton[i]);
            continue;
        }
        std::vector<int> list;
        const int answer = AskCIDWidths(info, font, static_cast<unsigned>(i), &list);
        if (answer == 1) {
            out.push_back(list);
        } else if (list.size() == 1) {
            out.push_back(list[0]); // the number -1 itself
        } else {
            out.push_back(nullptr);
        }
    }
    return out;
}

// The fields of a font, each a slot's answer.
const char* const kFontFields[] = {"baseFont", "charRange", "widths", "fontBBox", "info", "cidWidths"};

Json Font(CKestrinFontInformation* info, const char* name) {
    Json font{{"resourceName", TextOrNull(name, 260)}};
    Slot(font, "baseFont", [&]() -> Json {
        char baseFont[260] = {};
        if (!info->GetBaseFont(name, baseFont)) return nullptr;
        return TextOrNull(baseFont, sizeof baseFont);
    });
    int first = 0, last = 0, ranged = 0;
    Slot(font, "charRange", [&]() -> Json {
        ranged = info->GetCharRange(name, &first, &last);
        if (!ranged) return nullptr;
        return Json{first, last};
    });
    Slot(font, "widths", [&]() -> Json {
        const long long range = static_cast<long long>(last) - first + 1;
        if (!ranged || range <= 0 || range > kMaxWidthsRange) return nullptr; // nothing to size a buffer from
        std::vector<short> widths(static_cast<size_t>(range), 0);
        if (!info->GetWidths(name, widths.data())) return nullptr;
        return widths;
    });
    Slot(font, "fontBBox", [&]() -> Json {
        float box[4];
        if (!info->GetFontBBox(name, box)) return nullptr;
        return Numbers(box, 4);
    });
    Slot(font, "info", [&] { return FontInfo(info, name); });
    Slot(font, "cidWidths", [&] { return CIDWidths(info, name); });
    return font;
}

Json State(const TextStateRecord& s) {
    return Json{{"fontName", TextOrNull(s.fontName, sizeof s.fontName)},
                {"fontSize", Number(s.fontSize)},
                {"charSpacing", Number(s.charSpacing)},
                {"leading", Number(s.leading)},
                {"rise", Number(s.rise)},
                {"wordSpacing", Number(s.wordSpacing)},
                {"horizontalScaling", Number(s.horizontalScaling)},
                {"lineX", Number(s.lineX)},
                {"lineY", Number(s.lineY)},
                {"matrix", Numbers(s.matrix, 6)},
                {"renderMode", s.renderMode}};
}

std::string Hex(const char* bytes, int length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Every operator until the end, each to the sink as it comes: its name and
// code, for a Tj or TJ the bytes it shows, and the text state after it. An exception
// ends the walk; its code comes back, else null.
Json Text(CKestrinFontInformation* info, Sink& sink) {
    try {
        for (;;) {
            char* text = nullptr;
            int length = 0;
            TextStateRecord state;
            const int code = info->NextText(&text, &length, &state);
            if (code == OP_END) return nullptr;
            Json op{{"operator", OperatorName(code)}, {"code", code}};
            if (code == OP_Tj || code == OP_TJ) {
                const int shown = text && length > 0 ? length : 0;
                op["hex"] = Hex(text, shown);
                op["latin1"] = Latin1(text, static_cast<size_t>(shown));
            }
            op["state"] = State(state);
            sink.TextEntry(op);
        }
    } catch (const Kestrin::exception& e) {
        return ResultJson(e.code);
    }
}

} // namespace

void ReportPage(int index, const Options& options, Sink& sink) {
    Json page{{"page", index}};
    FontInformation info(CreateFontInformation(index));
    CPDFDocument* document = info ? info->GetDocument() : nullptr;
    page["opened"] = document != nullptr;
    if (!document) {
        // The chosen sections apply, but the page gives none of their values.
        for (const char* field : {"mediaBox", "cropBox"})
            if (options.boxes) page[field] = nullptr;
        for (const char* field : {"fontCount", "fonts"})
            if (options.fonts) page[field] = nullptr;
        if (options.text) page["text"] = nullptr;
        sink.BeginPage(page);
        sink.EndPage(nullptr);
        return;
    }
    if (options.boxes) {
        // NaN marks a record that the page leaves as it was: no such box.
        const float none = std::numeric_limits<float>::quiet_NaN();
        float media[4] = {none, none, none, none};
        float crop[4] = {none, none, none, none};
        document->GetBoxes(media, crop);
        page["mediaBox"] = Box(media);
        page["cropBox"] = Box(crop);
    }
    if (options.fonts) {
        const int count = info->CountFont();
        page["fontCount"] = count;
        Json fonts = Json::array();
        for (int i = 0; i < count; ++i) {
            char name[260] = {};
            Json entry;
            if (!Slot(entry, "resourceName",
                      [&]() -> Json {
                          if (!info->GetResourceName(static_cast<unsigned>(i), name)) return nullptr;
                          return TextOrNull(name, sizeof name);
                      }) ||
                entry["resourceName"].is_null()) {
                // Without a name no slot can be asked about the font.
                for (const char* field : kFontFields) entry[field] = nullptr;
                fonts.push_back(std::move(entry));
                continue;
            }
            fonts.push_back(Font(info.get(), name));
        }
        page["fonts"] = std::move(fonts);
    }
    sink.BeginPage(page);
    const Json error = options.text ? Text(info.get(), sink) : Json();
    sink.EndPage(error.is_null() ? nullptr : &error);
}

} // namespace info
