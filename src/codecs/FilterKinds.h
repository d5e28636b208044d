// SPDX-License-Identifier: Apache-2.0
// The filters a stream's "Filter" names, one bit each, which are also the
// decoder kinds of the filter service (codecs/CKestrinFilter.h).
#ifndef KESTRIN_CODECS_FILTERKINDS_H
#define KESTRIN_CODECS_FILTERKINDS_H

enum FilterBits {
    FILTER_ASCIIHEX = 1,
    FILTER_ASCII85 = 2,
    FILTER_LZW = 4,
    FILTER_FLATE = 8,
    FILTER_RUNLENGTH = 16,
    FILTER_CCITTFAX = 32,
    FILTER_DCT = 64,
    FILTER_JBIG2 = 128,
    FILTER_JPX = 256,
    FILTER_CRYPT = 512
};

#endif
