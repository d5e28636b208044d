// SPDX-License-Identifier: Apache-2.0
// The predictors of FlateDecode and LZWDecode data: the TIFF predictor 2 and
// the PNG predictors 10 to 15, undone in place over one decoded buffer.
// Nothing here throws or allocates.
#ifndef KESTRIN_CODECS_PREDICTORS_H
#define KESTRIN_CODECS_PREDICTORS_H

#include "codecs/CKestrinFilter.h"

// True for the values the format allows: predictor 1, 2 or 10 to 15; 1 to
// kMaxPredictorColors colors; 1, 2, 4, 8 or 16 bits per component; 1 to
// kMaxPredictorColumns columns.
bool ValidPredictor(const PredictorParameters& parameters);

// Undoes the predictor over data[0, length) in place and gives the length of
// the result. parameters must be valid. A last row shorter than the others
// is decoded as far as it goes; a PNG row whose tag byte is none of the five
// PNG filter types (0 to 4) is taken as type 0, None.
unsigned RunPredictor(unsigned char* data, unsigned length, const PredictorParameters& parameters);

#endif
