// SPDX-License-Identifier: Apache-2.0
// Every bound the library enforces against hostile files, in one place.
#ifndef KESTRIN_CORE_LIMITS_H
#define KESTRIN_CORE_LIMITS_H

#include <cstdint>

namespace Kestrin {

// File offsets and sizes, and the size of one block of memory, stay below
// 2 GiB: the file input's offsets are signed 32-bit, and a block's byte size
// must fit the allocator's unsigned size with every count derived from it
// still a positive int.
constexpr uint32_t kMaxByteSize = 0x7FFFFFFFu;

// Blocks of the file (16 KiB each) that the byte stream keeps, 2 MiB in
// all: opening a page jumps between the page, its shared resources, its
// content stream and the tree's nodes, and updates scatter a page's newest
// objects over the file's tail; with too few blocks kept each jump reads a
// block again, and a 20,000-page file is read a hundred times over.
constexpr unsigned kMaxCachedFileBlocks = 128;

// Path and line buffers hold 259 bytes and a NUL.
constexpr unsigned kPathBufferSize = 260;
constexpr unsigned kLineBufferSize = 260;
// Tokens and name texts hold 259 bytes and a NUL.
constexpr unsigned kTokenBufferSize = 260;

// Nesting of arrays and dictionaries that ReadObject follows. Real files
// nest a handful of levels; 256 keeps the recursion (and the recursive
// clone and delete of the result) far from any stack limit.
constexpr int kMaxObjectDepth = 256;

// Objects that one ReadObject makes (all levels together). Each object
// takes far more memory than its bytes in the file, and content may come
// out of a decompressed stream; a million is more than any real object or
// content operand holds, and bounds one read to a few hundred MiB.
constexpr unsigned kMaxObjectsPerRead = 1u << 20;

// Hops of a reference that resolves to another reference before FetchObject
// gives up: a longer chain is taken as a loop.
constexpr int kMaxReferenceChain = 32;

// Slots (8 bytes each) of one key set, the record of nodes a walk has seen:
// keeps its table within one 32-bit allocation. A set holds at most one key
// per listed object (kMaxXrefSize), so only a bug could reach it.
constexpr unsigned kMaxKeySetSlots = 1u << 28;

// Levels of "Pages" nodes that the page tree descends; deeper trees are
// invalid (real trees are a few levels deep, and the walk recurses).
constexpr int kMaxPageTreeDepth = 256;

// Objects of the pages' own "Resources" that the page tree keeps (alike
// values once, none holding a string), so that opening a page reads its
// dictionary no more: a few MiB at most; pages past it are read again when
// they open.
constexpr unsigned kMaxKeptPageObjects = 65536;

// Decoded size of one stream: protects against decompression bombs while
// leaving room for any real page content.
constexpr uint32_t kMaxDecodedStreamSize = 256u * 1024u * 1024u;

// Decoded size of all content streams of one page together: a "Contents"
// array may name one large stream thousands of times, and every stream is
// held decoded while the page is open. Real pages stay far below one stream's
// bound.
constexpr uint64_t kMaxPageContentSize = kMaxDecodedStreamSize;

// Digits of a cross-reference subsection header's number that are read
// ("0 5"): 15 digits always fit a 64-bit integer; a longer run keeps its
// first 15.
constexpr unsigned kMaxSubsectionDigits = 15;

// Decoding steps of one stream's "Filter" array: the filter service's chain
// word holds eight four-bit steps; a longer chain has no decoder.
constexpr unsigned kMaxFilterSteps = 8;

// Objects read in one NextOperator call at most: an operator and up to 32
// operands before it; a longer run of objects is passed over.
constexpr int kMaxOperatorObjects = 33;

// Bytes of the text that one TJ shows, its strings joined into one new
// copy: real arrays show a line, some hundred bytes, while one array of a
// content may hold up to a million strings; the rest is cut off.
constexpr unsigned kMaxShownTextBytes = 1u << 20;

// Parameters of a FlateDecode or LZWDecode predictor. A pixel has at most
// 32 colour components (the most a DeviceN space names); a row of more than
// 16,777,216 pixels is no real image or table, and with 16 bits per
// component the bound keeps a row's size below 2^31 bytes.
constexpr int kMaxPredictorColors = 32;
constexpr int kMaxPredictorColumns = 1 << 24;

// The PDF implementation limit on indirect objects; a larger "Size" is not
// a real cross-reference table.
constexpr uint32_t kMaxXrefSize = 8388608u;

// Cross-reference sections (classic sections and cross-reference streams,
// along "Prev" and "XRefStm" together) that one file may chain. A section
// reached again is a loop and ends the chain; so does the section past this
// bound. Files that are updated incrementally have a few dozen sections.
constexpr unsigned kMaxXrefSections = 1024;

// Bytes of one field of a cross-reference stream entry ("W"): a field holds
// a 64-bit number at most, and real files use 1 to 4.
constexpr int kMaxXrefFieldWidth = 8;

// Decoded object streams that the cross-reference reader keeps: objects of
// one stream are usually read one after the other, and decoding the stream
// again for each object would make reading quadratic.
constexpr unsigned kMaxCachedObjectStreams = 4;

// Decoded bytes that those kept object streams may hold together (the one
// in use is kept whatever its size): each stream alone may decode to
// kMaxDecodedStreamSize, and four such would be a gigabyte.
constexpr uint64_t kMaxObjectStreamCacheSize = 64u * 1024u * 1024u;

// Object streams that a search for an object follows along "Extends" before
// it gives up: real collections are one or two streams long.
constexpr int kMaxObjectStreamExtends = 8;

// The repair of a damaged cross-reference table reads back only the newest
// few "trailer" dictionaries, cross-reference streams and catalogs that its
// scan met: each read may cost up to a whole object's or stream's bounds, and
// a real file updated many times still ends with the one that counts.
constexpr unsigned kMaxRepairTrailers = 16;
constexpr unsigned kMaxRepairXrefStreams = 32;
constexpr unsigned kMaxRepairCatalogs = 16;

// Descendant fonts that a Type0 font resource reads. A Type0 font has
// exactly one, and the font slots only tell one from several, so reading
// stops at the second: a hostile array of many references to one large
// object would otherwise be read again for each element.
constexpr unsigned kMaxDescendantFonts = 2;

// Objects that the references of one font resource may read together: its
// entries, those of its descriptors, descendant fonts and "CIDSystemInfo",
// and the elements of "Widths", "W" and "FontBBox", each given by reference.
// The largest real "W" arrays hold some ten thousand objects; a hostile font
// whose elements all name one large object reads nothing more once 262,144
// are spent (some 16 MiB).
constexpr unsigned kMaxFontResolvedObjects = 1u << 18;

// Built font resources that one font-information object keeps, so that the
// slots asked in turn about one font build it once. Each holds a copy of a
// font with its descriptors and widths; the oldest goes first.
constexpr unsigned kMaxCachedFonts = 4;

// Built fonts that the open file keeps for every page that refers to the
// same font object, and the objects (numbers, names, ...) they may hold
// together: a few MiB at most, while real fonts take some hundred objects
// each. A font larger than that is built again for each page.
constexpr unsigned kMaxSharedFonts = 64;
constexpr unsigned kMaxSharedFontObjects = 32768;

// Page resources that the open file keeps for every page that names the
// same indirect "Resources" dictionary, and the objects they may hold
// together: a file's pages share one or a few such dictionaries of some
// dozen objects each; larger ones are read again for each page, and the
// bound keeps what stays after the pages close to a few MiB.
constexpr unsigned kMaxSharedResources = 16;
constexpr unsigned kMaxSharedResourceObjects = 32768;

// Freed object shells kept for reuse (objects/ShellPool.h): at most 256 of
// each size in steps of 8 bytes up to 96 bytes (156 KiB in all), enough for
// the objects of a page or of a content operator to be made and deleted
// again without a heap call each.
constexpr unsigned kMaxPooledShells = 256;
constexpr unsigned kMaxPooledShellSize = 96;

} // namespace Kestrin

#endif
