// SPDX-License-Identifier: Apache-2.0
#include "objects/ByteSource.h"

#include "core/CKestrinStream.h"

namespace Kestrin {

unsigned FileByteSource::Next(const unsigned char** data) {
    const unsigned count = file->Borrow(data);
    file->Skip(count);
    return count;
}

void FileByteSource::GiveBack(unsigned count) {
    // Next has moved the position past the whole block, so with 100 bytes handed out and 30 unused
    // this leaves it after byte 70.
    if (count != 0) file->Seek(-static_cast<int32_t>(count), ORIGIN_CURRENT);
}

int32_t FileByteSource::Position() { return file->Tell(); }

} // namespace Kestrin
