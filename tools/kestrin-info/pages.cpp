#include <kestrin/kestrin.h>

#include "report.h"

void ReportPages(const Options&, int) {}
