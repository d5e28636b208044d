// SPDX-License-Identifier: Apache-2.0
#include "PdfBuilder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fixture {

namespace {

// True when dict has the key /Length itself, not a longer name such as
// /Length1 of an embedded font program.
bool HasLengthKey(const std::string& dict) {
    static const std::string key = "/Length";
    for (size_t at = dict.find(key); at != std::string::npos; at = dict.find(key, at + 1)) {
        size_t end = at + key.size();
        if (end == dict.size()) return true;
        char next = dict[end];
        bool regular = std::string(" \t\r\n\f\v()<>[]{}/%").find(next) == std::string::npos && next != '\0';
        if (!regular) return true;
    }
    return false;
}

// The end of the run of consecutive numbers that starts at run; *count is
// its length.
template <class Map>
typename Map::const_iterator RunEnd(const Map& entries, typename Map::const_iterator run, unsigned* count) {
    auto end = std::next(run);
    *count = 1;
    while (end != entries.end() && end->first == run->first + *count) {
        ++end;
        ++*count;
    }
    return end;
}

} // namespace

PdfBuilder::PdfBuilder() : header("%PDF-1.4\n"), eol("\n"), trailerOnKeywordLine(false) { sections.emplace_back(); }

PdfBuilder& PdfBuilder::Header(const std::string& text) {
    header = text;
    return *this;
}

PdfBuilder& PdfBuilder::LineEnd(const std::string& lineEnd) {
    eol = lineEnd;
    return *this;
}

PdfBuilder& PdfBuilder::Object(unsigned number, const std::string& body, unsigned generation) {
    Section& section = sections.back();
    Item item{true, std::to_string(number) + " " + std::to_string(generation) + " obj\n" + body + "\nendobj\n", number};
    section.items.push_back(std::move(item));
    section.entries[number] = TableEntry{true, -1, generation, 0};
    return *this;
}

PdfBuilder& PdfBuilder::Stream(unsigned number, const std::string& dict, const std::string& data, unsigned generation) {
    std::string body = "<<";
    if (!dict.empty() && dict.front() != ' ') body += ' ';
    body += dict;
    if (!HasLengthKey(dict)) body += " /Length " + std::to_string(data.size());
    body += " >>\nstream\n" + data + "\nendstream";
    return Object(number, body, generation);
}

PdfBuilder& PdfBuilder::FlateStream(unsigned number, const std::string& dict, const std::string& data,
                                    unsigned generation) {
    std::string withFilter = dict.empty() ? "/Filter /FlateDecode" : dict + " /Filter /FlateDecode";
    return Stream(number, withFilter, Deflate(data), generation);
}

PdfBuilder& PdfBuilder::Raw(const std::string& bytes) {
    sections.back().items.push_back(Item{false, bytes, 0});
    return *this;
}

PdfBuilder& PdfBuilder::Free(unsigned number, unsigned generation, unsigned nextFree) {
    sections.back().entries[number] = TableEntry{false, 0, generation, nextFree};
    return *this;
}

PdfBuilder& PdfBuilder::Entry(unsigned number, long offset, unsigned generation) {
    sections.back().entries[number] = TableEntry{true, offset, generation, 0};
    return *this;
}

PdfBuilder& PdfBuilder::Trailer(const std::string& body) {
    sections.back().trailer = body;
    return *this;
}

PdfBuilder& PdfBuilder::TrailerOnKeywordLine(bool yes) {
    trailerOnKeywordLine = yes;
    return *this;
}

PdfBuilder& PdfBuilder::AfterEof(const std::string& bytes) {
    sections.back().afterEof += bytes;
    return *this;
}

PdfBuilder& PdfBuilder::Update() {
    sections.emplace_back();
    return *this;
}

PdfBuilder& PdfBuilder::StartxrefOverride(long offset) {
    sections.back().overrideStartxref = true;
    sections.back().startxref = offset;
    return *this;
}

std::string PdfBuilder::Build() const { return Render().bytes; }

long PdfBuilder::OffsetOf(unsigned number) const {
    Layout layout = Render();
    auto found = layout.newestObject.find(number);
    return found == layout.newestObject.end() ? -1 : found->second;
}

long PdfBuilder::XrefOffset(size_t section) const {
    Layout layout = Render();
    return section < layout.xrefOffsets.size() ? layout.xrefOffsets[section] : -1;
}

// ---- Cross-reference streams, object streams and hybrid files ----

PdfBuilder& PdfBuilder::XrefStream(unsigned number, const XrefStreamOptions& options) {
    sections.back().xrefKind = XrefKind::Stream;
    sections.back().xrefNumber = number;
    sections.back().xrefOptions = options;
    return *this;
}

PdfBuilder& PdfBuilder::HybridXrefStream(unsigned number, const XrefStreamOptions& options) {
    sections.back().xrefKind = XrefKind::Hybrid;
    sections.back().xrefNumber = number;
    sections.back().xrefOptions = options;
    return *this;
}

PdfBuilder& PdfBuilder::ObjectStream(unsigned number, const std::vector<std::pair<unsigned, std::string>>& objects,
                                     const std::string& dict) {
    std::string table;
    std::string body;
    for (size_t i = 0; i < objects.size(); ++i) {
        table += std::to_string(objects[i].first) + " " + std::to_string(body.size()) + " ";
        body += objects[i].second + "\n";
    }
    std::string streamDict = "/Type /ObjStm /N " + std::to_string(objects.size()) + " /First " +
                             std::to_string(table.size());
    if (!dict.empty()) streamDict += " " + dict;
    FlateStream(number, streamDict, table + body);
    for (size_t i = 0; i < objects.size(); ++i) CompressedEntry(objects[i].first, number, static_cast<unsigned>(i));
    return *this;
}

PdfBuilder& PdfBuilder::CompressedEntry(unsigned number, unsigned stream, unsigned index) {
    TableEntry entry{true, 0, 0, 0};
    entry.compressed = true;
    entry.stream = stream;
    entry.index = index;
    sections.back().entries[number] = entry;
    return *this;
}

long PdfBuilder::XrefStreamOffset(size_t section) const {
    Layout layout = Render();
    return section < layout.xrefStreamOffsets.size() ? layout.xrefStreamOffsets[section] : -1;
}

std::string PdfBuilder::XrefStreamObject(unsigned number, const XrefStreamOptions& options,
                                         std::map<unsigned, TableEntry> entries,
                                         const std::map<unsigned, long>& objects, long offset,
                                         const std::string& trailer) const {
    entries[number] = TableEntry{true, offset, 0, 0};
    const int widths[3] = {options.typeWidth, options.offsetWidth, options.generationWidth};
    const size_t rowSize = static_cast<size_t>(widths[0] + widths[1] + widths[2]);
    std::string rows;
    std::string index;
    for (auto run = entries.begin(); run != entries.end();) {
        unsigned count = 0;
        auto end = RunEnd(entries, run, &count);
        index += (index.empty() ? "" : " ") + std::to_string(run->first) + " " + std::to_string(count);
        for (; run != end; ++run) {
            const TableEntry& entry = run->second;
            unsigned long long fields[3];
            if (entry.compressed) {
                fields[0] = 2;
                fields[1] = entry.stream;
                fields[2] = entry.index;
            } else if (!entry.inUse) {
                fields[0] = 0;
                fields[1] = entry.nextFree;
                fields[2] = entry.generation;
            } else {
                fields[0] = 1;
                fields[1] = static_cast<unsigned long long>(entry.offset < 0 ? objects.at(run->first) : entry.offset);
                fields[2] = entry.generation;
            }
            for (int f = 0; f < 3; ++f)
                for (int b = widths[f] - 1; b >= 0; --b) rows += static_cast<char>((fields[f] >> (8 * b)) & 0xFF);
        }
    }
    std::string data = rows;
    std::string dict = "/Type /XRef";
    if (trailer.find("/Size") == std::string::npos) dict += " /Size " + std::to_string(entries.rbegin()->first + 1);
    dict += " /W [" + std::to_string(widths[0]) + " " + std::to_string(widths[1]) + " " + std::to_string(widths[2]) +
            "] /Index [" + index + "]";
    if (!trailer.empty()) dict += " " + trailer;
    if (options.predictor) data = PngPredict(rows, rowSize, 2); // "Up": each row less the row above
    if (options.deflate) {
        dict += " /Filter /FlateDecode";
        data = Deflate(data);
    }
    if (options.predictor) dict += " /DecodeParms << /Columns " + std::to_string(rowSize) + " /Predictor 12 >>";
    return std::to_string(number) + " 0 obj\n<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
           data + "\nendstream\nendobj\n";
}

// The two bytes that end a 20-byte entry.
std::string PdfBuilder::EntryEnd() const { return eol.size() == 1 ? " " + eol : eol; }

PdfBuilder::Layout PdfBuilder::Render() const {
    Layout out;
    out.bytes = header;
    for (size_t index = 0; index < sections.size(); ++index) {
        const Section& section = sections[index];
        std::map<unsigned, long> objects; // the newest offset of each number in this section
        for (const Item& item : section.items) {
            if (item.isObject) {
                objects[item.number] = static_cast<long>(out.bytes.size());
                out.newestObject[item.number] = static_cast<long>(out.bytes.size());
            }
            out.bytes += item.bytes;
        }
        RenderXrefBlock(section, index, objects, out);
        out.bytes += section.afterEof;
    }
    return out;
}

// xref
// 0 3
// 0000000000 65535 f
// 0000000009 00000 n
// 0000000058 00000 n
// trailer
// << /Size 3 /Root 1 0 R >>
// startxref
// 115
// %%EOF
void PdfBuilder::RenderXrefBlock(const Section& section, size_t index, const std::map<unsigned, long>& objects,
                                 Layout& out) const {
    std::map<unsigned, TableEntry> entries = section.entries;
    if (index == 0 && entries.count(0) == 0) entries[0] = TableEntry{false, 0, 65535, 0};

    std::string dictionary = section.trailer;
    if (index > 0)
        dictionary += (dictionary.empty() ? "" : " ") + std::string("/Prev ") +
                      std::to_string(out.xrefOffsets[index - 1]);
    std::string& bytes = out.bytes;
    if (section.xrefKind == XrefKind::Stream) {
        // The table is the stream; its dictionary is the trailer.
        long xref = static_cast<long>(bytes.size());
        out.xrefOffsets.push_back(xref);
        out.xrefStreamOffsets.push_back(xref);
        bytes += XrefStreamObject(section.xrefNumber, section.xrefOptions, entries, objects, xref, dictionary);
        bytes += "startxref" + eol;
        bytes += std::to_string(section.overrideStartxref ? section.startxref : xref) + eol;
        bytes += "%%EOF" + eol;
        return;
    }
    if (section.xrefKind == XrefKind::Hybrid) {
        // The entries of objects in object streams go into a stream that the
        // classic trailer names; the classic table lists the stream itself.
        std::map<unsigned, TableEntry> compressed;
        for (const auto& entry : entries)
            if (entry.second.compressed) compressed[entry.first] = entry.second;
        long at = static_cast<long>(bytes.size());
        out.xrefStreamOffsets.push_back(at);
        unsigned highest = entries.empty() ? 0 : entries.rbegin()->first;
        if (section.xrefNumber > highest) highest = section.xrefNumber;
        bytes += XrefStreamObject(section.xrefNumber, section.xrefOptions, compressed, objects, at,
                                  "/Size " + std::to_string(highest + 1));
        entries[section.xrefNumber] = TableEntry{true, at, 0, 0};
        dictionary += (dictionary.empty() ? "" : " ") + std::string("/XRefStm ") + std::to_string(at);
    } else {
        out.xrefStreamOffsets.push_back(-1);
    }
    for (auto entry = entries.begin(); entry != entries.end();)
        entry = entry->second.compressed ? entries.erase(entry) : std::next(entry);

    long xref = static_cast<long>(bytes.size());
    out.xrefOffsets.push_back(xref);
    bytes += "xref" + eol;
    for (auto run = entries.begin(); run != entries.end();) {
        // A subsection is a run of consecutive numbers: "first count".
        unsigned count = 0;
        auto end = RunEnd(entries, run, &count);
        bytes += std::to_string(run->first) + " " + std::to_string(count) + eol;
        for (; run != end; ++run) {
            const TableEntry& entry = run->second;
            char line[48];
            if (!entry.inUse) {
                std::snprintf(line, sizeof line, "%010u %05u f", entry.nextFree, entry.generation);
            } else {
                long offset = entry.offset < 0 ? objects.at(run->first) : entry.offset;
                std::snprintf(line, sizeof line, "%010ld %05u n", offset, entry.generation);
            }
            bytes += line + EntryEnd();
        }
    }

    dictionary = dictionary.empty() ? "<< >>" : "<< " + dictionary + " >>";
    bytes += "trailer" + (trailerOnKeywordLine ? std::string(" ") : eol) + dictionary + eol;
    bytes += "startxref" + eol;
    bytes += std::to_string(section.overrideStartxref ? section.startxref : xref) + eol;
    bytes += "%%EOF" + eol;
}

std::string Deflate(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    int result = compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
                           static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
    if (result != Z_OK) throw std::runtime_error("fixture::Deflate: compress2 failed");
    out.resize(size);
    return out;
}

// ---- Stream filter encoders -------------------------------------------

namespace {

int PaethPredictor(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

} // namespace

std::string PngPredict(const std::string& data, size_t rowBytes, unsigned type, size_t bytesPerPixel) {
    std::string out;
    std::string previous(rowBytes, '\0');
    for (size_t at = 0; at < data.size(); at += rowBytes) {
        std::string row = data.substr(at, rowBytes);
        out += static_cast<char>(type);
        for (size_t i = 0; i < row.size(); ++i) {
            int x = static_cast<unsigned char>(row[i]);
            int a = i >= bytesPerPixel ? static_cast<unsigned char>(row[i - bytesPerPixel]) : 0;
            int b = static_cast<unsigned char>(previous[i]);
            int c = i >= bytesPerPixel ? static_cast<unsigned char>(previous[i - bytesPerPixel]) : 0;
            int predicted = type == 1   ? a
                            : type == 2 ? b
                            : type == 3 ? (a + b) / 2
                            : type == 4 ? PaethPredictor(a, b, c)
                                        : 0;
            out += static_cast<char>(x - predicted);
        }
        previous = row + std::string(rowBytes - row.size(), '\0');
    }
    return out;
}

std::string TiffPredict8(const std::string& data, size_t rowBytes, size_t colors) {
    std::string out = data;
    for (size_t i = 0; i < data.size(); ++i) {
        if (i % rowBytes >= colors) out[i] = static_cast<char>(data[i] - data[i - colors]);
    }
    return out;
}

std::string DeflatePng(const std::string& data, size_t rowBytes, unsigned type) {
    return Deflate(PngPredict(data, rowBytes, type));
}

std::string AsciiHexEncode(const std::string& data) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char byte : data) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out + ">";
}

std::string Ascii85Encode(const std::string& data) {
    std::string out;
    for (size_t at = 0; at < data.size(); at += 4) {
        size_t n = std::min<size_t>(4, data.size() - at);
        unsigned long value = 0;
        for (size_t i = 0; i < 4; ++i) value = value * 256 + (i < n ? static_cast<unsigned char>(data[at + i]) : 0);
        if (n == 4 && value == 0) {
            out += 'z';
            continue;
        }
        char group[5];
        for (int i = 4; i >= 0; --i) {
            group[i] = static_cast<char>('!' + value % 85);
            value /= 85;
        }
        out.append(group, n + 1);
    }
    return out + "~>";
}

std::string RunLengthEncode(const std::string& data) {
    std::string out;
    size_t at = 0;
    while (at < data.size()) {
        size_t run = 1;
        while (at + run < data.size() && run < 128 && data[at + run] == data[at]) ++run;
        if (run >= 2) {
            out += static_cast<char>(257 - run);
            out += data[at];
            at += run;
            continue;
        }
        size_t literal = 1;
        while (at + literal < data.size() && literal < 128 &&
               !(at + literal + 1 < data.size() && data[at + literal] == data[at + literal + 1]))
            ++literal;
        out += static_cast<char>(literal - 1);
        out += data.substr(at, literal);
        at += literal;
    }
    return out + static_cast<char>(128);
}

// The packer mirrors the decoder's table: the decoder adds an entry for
// every code after the first since a clear, and widens its codes once
// "next entry + earlyChange" reaches 2^width.
std::string LzwPack(const std::vector<unsigned>& codes, int earlyChange) {
    std::string out;
    unsigned long bits = 0;
    int pending = 0;
    unsigned decoderNext = 258;
    bool first = true;
    for (unsigned code : codes) {
        int w = 9;
        while (w < 12 && decoderNext + static_cast<unsigned>(earlyChange) >= (1u << w)) ++w;
        bits = (bits << w) | (code & ((1u << w) - 1));
        pending += w;
        while (pending >= 8) {
            out += static_cast<char>((bits >> (pending - 8)) & 0xFF);
            pending -= 8;
        }
        bits &= (1ul << pending) - 1;
        if (code == 256) {
            decoderNext = 258;
            first = true;
        } else if (code != 257) {
            if (!first && decoderNext < 4096) ++decoderNext;
            first = false;
        }
    }
    if (pending > 0) out += static_cast<char>((bits << (8 - pending)) & 0xFF);
    return out;
}

std::string LzwEncode(const std::string& data, int earlyChange) {
    std::vector<unsigned> codes{256};
    std::map<std::string, unsigned> table;
    auto reset = [&] {
        table.clear();
        for (unsigned i = 0; i < 256; ++i) table[std::string(1, static_cast<char>(i))] = i;
    };
    reset();
    unsigned next = 258;
    std::string current;
    for (char c : data) {
        std::string extended = current + c;
        if (table.count(extended)) {
            current = extended;
            continue;
        }
        codes.push_back(table[current]);
        table[extended] = next++;
        current = std::string(1, c);
        if (next == 4095) { // clear before the decoder's table fills
            codes.push_back(256);
            reset();
            next = 258;
        }
    }
    if (!current.empty()) codes.push_back(table[current]);
    codes.push_back(257);
    return LzwPack(codes, earlyChange);
}

// ---- end of the stream filter encoders ---------------------------------

TempFile::TempFile(const std::string& contents, const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrin-fixture-XXXXXX").string();
    if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("fixture::TempFile: cannot create a directory");
    directory = pattern;
    path = (std::filesystem::path(directory) / name).string();
    std::ofstream file(path, std::ios::binary);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    file.close();
    if (!file) {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
        throw std::runtime_error("fixture::TempFile: cannot write " + path);
    }
}

TempFile::~TempFile() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

const std::string& TempFile::Path() const { return path; }

} // namespace fixture
