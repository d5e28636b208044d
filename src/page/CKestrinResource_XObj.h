// SPDX-License-Identifier: Apache-2.0
// An XObject resource: says only that the page's XObject dictionary has a
// usable entry of that name; none of the XObject's entries are kept.
// Nothing here throws.
#ifndef KESTRIN_PAGE_CKESTRINRESOURCE_XOBJ_H
#define KESTRIN_PAGE_CKESTRINRESOURCE_XOBJ_H

#include "page/CKestrinResource.h"

class CKestrinResource_XObj : public CKestrinResource {
public:
    explicit CKestrinResource_XObj(CKestrinMemory& memoryService);
    ~CKestrinResource_XObj() override;
};

#endif
