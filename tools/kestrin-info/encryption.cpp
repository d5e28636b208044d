#include <kestrin/kestrin.h>

#include "report.h"

void ReportEncryption(const Options&) {}
