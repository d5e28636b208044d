// SPDX-License-Identifier: Apache-2.0
// kestrin-alloc-sweep [--persistent] [--max-runs M] [--seeds] FILE...
//
// For each file: one run of the drive (tests/fuzz/Drive.cpp) counts the
// allocations of the library, of the host allocator table and of its own
// operator new together; then for every N up to that count the drive runs
// again with the N-th allocation failing (with --persistent, it and every
// later one). Every run must end as a host expects: the drive aborts on a
// broken promise (an exception from a slot that does not throw, one of a
// foreign class such as std::bad_alloc), and beyond that
// - the report is the first run's up to the failure, and its first line
//   that differs shows memory running out: a slot that threw
//   PDF_E_MEMORY, KestrinInitialize answering it, or an export's null;
// - an exception of another code is one the first run met too.
// Under the sanitizer build LeakSanitizer checks at the end that no run
// left a block behind. --max-runs spreads the failures over the count when
// it is larger (for large files); --seeds adds the fuzzer's seed files.
// Exit status 0 when every run of every file passed.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "Drive.h"
#include "FaultHeap.h"
#include "Seeds.h"

namespace {

struct Run {
    std::vector<std::string> lines;
    long allocations = 0;
    long injected = 0;
};

// The run under way, for the message of an abort (a broken promise of the
// drive, or an exception that ends the process).
const char* sweptPath = "";
long sweptFailure = 0;

extern "C" void SayWhichRun(int) {
    char line[512];
    const int length = std::snprintf(line, sizeof line, "kestrin-alloc-sweep: %s: ended with allocation %ld failing\n",
                                     sweptPath, sweptFailure);
    if (length > 0) (void)!write(2, line, static_cast<size_t>(length) < sizeof line ? length : sizeof line - 1);
    std::signal(SIGABRT, SIG_DFL);
}

Run DriveWith(const char* path, long failAt, bool persistent) {
    sweptPath = path;
    sweptFailure = failAt;
    char* buffer = nullptr;
    size_t size = 0;
    FILE* report = open_memstream(&buffer, &size);
    if (!report) {
        std::perror("open_memstream");
        std::exit(2);
    }
    KestrinFaultPlan(failAt, persistent);
    DriveFile(path, nullptr, report);
    Run run;
    run.allocations = KestrinFaultAllocations();
    run.injected = KestrinFaultsInjected();
    KestrinFaultPlan(0, 0);
    std::fclose(report);
    std::string text(buffer, size);
    std::free(buffer);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        run.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return run;
}

bool ShowsMemory(const std::string& line) {
    static const std::regex kSigns("(.* threw 0x80a00002|init 0x80a00002 .*|page -?[0-9]+ null|"
                                   "fonts -?[0-9]+ null|encryption none|twin [0-9]+ null)");
    return std::regex_match(line, kSigns);
}

bool IsThrow(const std::string& line) { return line.find(" threw 0x") != std::string::npos; }

// Why a failed run does not end as a host expects, or empty when it does.
std::string Judge(const Run& first, const std::set<std::string>& firstThrows, const Run& run) {
    size_t at = 0;
    while (at < first.lines.size() && at < run.lines.size() && first.lines[at] == run.lines[at]) ++at;
    // The same answers: the failure was met and made good (a cache left out).
    if (at == first.lines.size() && at == run.lines.size()) return "";
    if (run.injected == 0) return "a run without a failure differs from the first";
    if (at == run.lines.size()) return "the report ends early, after: " + (at ? run.lines[at - 1] : "(nothing)");
    if (!ShowsMemory(run.lines[at]))
        return "the first difference does not show memory running out: [" + run.lines[at] + "] for [" +
               (at < first.lines.size() ? first.lines[at] : "(end)") + "]";
    for (const std::string& line : run.lines)
        if (IsThrow(line) && line.find("threw 0x80a00002") == std::string::npos && !firstThrows.count(line))
            return "an exception the first run did not meet: " + line;
    return "";
}

bool Sweep(const char* path, bool persistent, long maxRuns) {
    const Run first = DriveWith(path, 0, false);
    const Run again = DriveWith(path, 0, false);
    if (again.lines != first.lines || again.allocations != first.allocations) {
        std::fprintf(stderr, "%s: two runs without failures differ\n", path);
        return false;
    }
    std::set<std::string> firstThrows;
    for (const std::string& line : first.lines)
        if (IsThrow(line)) firstThrows.insert(line);
    const long total = first.allocations;
    const long stride = maxRuns > 0 && total > maxRuns ? (total + maxRuns - 1) / maxRuns : 1;
    long runs = 0, failed = 0;
    // One past the count: a plan that no allocation reaches changes nothing.
    for (long n = 1; n <= total + 1; n += stride) {
        const Run run = DriveWith(path, n, persistent);
        ++runs;
        std::string why = Judge(first, firstThrows, run);
        if (n <= total && run.injected == 0) why = "the failing allocation was not reached";
        if (why.empty()) continue;
        if (++failed <= 10) std::fprintf(stderr, "%s: allocation %ld failing: %s\n", path, n, why.c_str());
    }
    std::printf("%s: %ld allocations, %ld runs%s%s: %s\n", path, total, runs,
                stride > 1 ? (", every " + std::to_string(stride) + "th").c_str() : "",
                persistent ? ", each failing from there on" : "", failed ? "FAILED" : "ok");
    std::fflush(stdout);
    return failed == 0;
}

// The seed files, written into a folder of their own under the temporary
// folder, which is removed at the end.
class SeedFolder {
public:
    SeedFolder() {
        const char* base = std::getenv("TMPDIR");
        folder = std::string(base && *base ? base : "/tmp") + "/kestrin-sweep-XXXXXX";
        if (!mkdtemp(&folder[0])) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        for (const Seed& seed : SeedFiles()) {
            paths.push_back(folder + "/" + seed.name);
            std::ofstream(paths.back(), std::ios::binary) << seed.bytes;
        }
    }
    ~SeedFolder() {
        for (const std::string& path : paths) std::remove(path.c_str());
        rmdir(folder.c_str());
    }
    std::vector<std::string> paths;

private:
    std::string folder;
};

} // namespace

int main(int argc, char** argv) {
    bool persistent = false, seeds = false;
    long maxRuns = 0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--persistent") == 0) {
            persistent = true;
        } else if (std::strcmp(argv[i], "--seeds") == 0) {
            seeds = true;
        } else if (std::strcmp(argv[i], "--max-runs") == 0 && i + 1 < argc) {
            maxRuns = std::atol(argv[++i]);
        } else {
            files.push_back(argv[i]);
        }
    }
    std::unique_ptr<SeedFolder> folder;
    if (seeds) {
        folder.reset(new SeedFolder());
        files.insert(files.begin(), folder->paths.begin(), folder->paths.end());
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: kestrin-alloc-sweep [--persistent] [--max-runs M] [--seeds] FILE...\n");
        return 2;
    }
    std::signal(SIGABRT, SayWhichRun);
    bool ok = true;
    for (const std::string& file : files) ok = Sweep(file.c_str(), persistent, maxRuns) && ok;
    return ok ? 0 : 1;
}
