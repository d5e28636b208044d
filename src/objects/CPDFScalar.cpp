// SPDX-License-Identifier: Apache-2.0
#include "objects/CPDFScalar.h"

#include "core/Numbers.h"

namespace Kestrin {

// Without an exact integer, 2.9 gives 2 and -2.9 gives -2.
int64_t CPDFInteger::ExactInteger() const { return hasExact ? exact : TruncateToInt64(value); }

} // namespace Kestrin
