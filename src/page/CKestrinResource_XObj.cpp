#include "page/CKestrinResource_XObj.h"

CKestrinResource_XObj::CKestrinResource_XObj() {}

CKestrinResource_XObj::~CKestrinResource_XObj() {}
