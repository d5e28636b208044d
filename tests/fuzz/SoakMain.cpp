// SPDX-License-Identifier: Apache-2.0
// kestrin-soak [--max-growth KIB] CYCLES FILE...: CYCLES cycles in one
// process, each the whole drive of the next file in turn
// (KestrinInitialize, every export and slot, KestrinDispose). Prints the
// resident memory and the heap's bytes in use at the start, after the first
// cycle, after the first pass over the files, every 1,000 cycles and at the
// end, then their growth since the first cycle. Exit status 0 when both
// grew by at most KIB (default 1024). glibc's per-thread cache counts the
// freed blocks it keeps as in use: tools/soak.sh turns it off, so that the
// heap's figure is exact.
#include "Drive.h"

#include <malloc.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

long ResidentKiB() {
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    long pages = 0, resident = 0;
    const int got = fscanf(statm, "%ld %ld", &pages, &resident);
    fclose(statm);
    return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

long InUseKiB() { return static_cast<long>(mallinfo2().uordblks / 1024); }

struct Reading {
    long resident = -1;
    long inUse = -1;
};

Reading Say(const char* when, long cycle) {
    Reading r;
    r.resident = ResidentKiB();
    r.inUse = InUseKiB();
    printf("%-22s cycle %7ld  resident %8ld KiB  heap in use %8ld KiB\n", when, cycle, r.resident, r.inUse);
    fflush(stdout);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    long maxGrowth = 1024;
    if (argc > 2 && strcmp(argv[1], "--max-growth") == 0) {
        maxGrowth = atol(argv[2]);
        first = 3;
    }
    if (argc < first + 2) {
        fprintf(stderr, "usage: kestrin-soak [--max-growth KIB] CYCLES FILE...\n");
        return 2;
    }
    const long cycles = atol(argv[first]);
    char** files = argv + first + 1;
    const long count = argc - first - 1;
    Say("start", 0);
    Reading afterFirst;
    long opened = 0;
    for (long cycle = 1; cycle <= cycles; ++cycle) {
        if (DriveFile(files[(cycle - 1) % count]) == 0) ++opened;
        if (cycle == 1) afterFirst = Say("after the first cycle", cycle);
        if (cycle == count) Say("after the first pass", cycle);
        if (cycle % 1000 == 0) Say("", cycle);
    }
    const Reading end = Say("end", cycles);
    const long resident = end.resident - afterFirst.resident, inUse = end.inUse - afterFirst.inUse;
    printf("%ld cycles over %ld files (%ld opened): since the first cycle resident memory %+ld KiB, heap in use "
           "%+ld KiB\n",
           cycles, count, opened, resident, inUse);
    return resident <= maxGrowth && inUse <= maxGrowth ? 0 : 1;
}
