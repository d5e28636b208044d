// SPDX-License-Identifier: Apache-2.0
// The memory and filter services over the installed host tables, without a
// file: what the filter tests and the filter fuzzer decode with.
#ifndef KESTRIN_TESTS_CODECS_FILTERSESSION_H
#define KESTRIN_TESTS_CODECS_FILTERSESSION_H

#include "api/HostTables.h"
#include "codecs/CKestrinFilter.h"
#include "core/CKestrinMemory.h"

namespace testing_support {

struct FilterSession {
    // client: the client data every decoder gets; it begins with a ClientBlock.
    explicit FilterSession(void* client) {
        InstallAllocatorTable(&allocator);
        InstallDecoderSet(&installed);
        memory = new CKestrinMemoryImpl(&allocator, nullptr);
        filter = new CKestrinFilterImpl(*memory);
        filter->SetDecoderSet(&installed);
        filter->SetClientData(client);
    }
    ~FilterSession() {
        delete filter;
        delete memory;
    }
    FilterSession(const FilterSession&) = delete;
    FilterSession& operator=(const FilterSession&) = delete;

    HostAllocatorTable allocator{}; // the memory service reads it on every call
    HostDecoderSet installed{};
    CKestrinMemoryImpl* memory = nullptr;
    CKestrinFilterImpl* filter = nullptr;
};

} // namespace testing_support

#endif
