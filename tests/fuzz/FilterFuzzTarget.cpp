// SPDX-License-Identifier: Apache-2.0
// libFuzzer target for the filter service and the library's own decoders
// and predictors: each input names a chain of up to eight steps with their
// parameters (FilterInput.h) and the data they decode. A decoding may fail
// with a result code; nothing else may come of any input.
#include <kestrin/kestrin.h>

#include <cstdint>
#include <cstring>

#include "../codecs/FilterSession.h"
#include "FilterInput.h"
#include "codecs/Predictors.h"

namespace {

ClientBlock client{};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FilterSession service(&client);
    if (size < 1) return 0;
    const unsigned count = 1 + data[0] % kMaxFilterSteps;
    if (size < 1 + 4 * count) return 0;
    uint32_t chain = 0;
    FilterStepParameters steps[kMaxFilterSteps];
    static const int kBits[] = {1, 2, 4, 8, 16};
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t* s = data + 1 + 4 * i;
        const unsigned code = s[0] % 10;
        chain |= (code == 0 ? 8u : code) << (4 * i);
        const unsigned kind = s[1] & 3;
        PredictorParameters p{kind == 1   ? 2
                              : kind == 2 ? 10 + (s[1] >> 2) % 6
                                          : 1,
                              1 + (s[2] & 15) % 4, kBits[(s[2] >> 4) % 5], 1 + s[3]};
        if (!ValidPredictor(p)) __builtin_trap();
        steps[i] = FilterStepParameters{s[1] >> 7, p};
    }
    const uint8_t* input = data + 1 + 4 * count;
    const unsigned length = static_cast<unsigned>(size - 1 - 4 * count);
    try {
        void* out = nullptr;
        unsigned produced = 0;
        service.filter->BeginSteps(chain, steps);
        service.filter->SetInput(input, length);
        service.filter->Run(&out, &produced);
        // Touch every byte reported, so that the sanitizers see a length
        // beyond the buffer.
        volatile unsigned sum = 0;
        for (unsigned i = 0; i < produced; ++i) sum = sum + static_cast<unsigned char*>(out)[i];
        (void)sum;
    } catch (const Kestrin::exception&) {
    }
    return 0;
}
