// SPDX-License-Identifier: Apache-2.0
#include "page/CKestrinResource_XObj.h"

// Builds an entry-less resource whose kind stays 0, not RESOURCE_XOBJECT.
CKestrinResource_XObj::CKestrinResource_XObj(CKestrinMemory& memoryService) : CKestrinResource(memoryService) {}

CKestrinResource_XObj::~CKestrinResource_XObj() {}
