#include "document/XrefResolver.h"

#include "document/CKestrinXref.h"

Kestrin::CPDFObject* CKestrinXrefResolver::Resolve(Kestrin::ObjectRef reference) {
    return FetchObject(reference, 1, 1);
}
