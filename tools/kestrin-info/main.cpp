// kestrin-info [OPTIONS] FILE...
// Prints what the library reports about each PDF file, as text or JSON
// (kestrin-info --help, and the man page kestrin-info.1). It is written over
// the public header alone, as a host would be.
#include <kestrin/kestrin.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "options.h"
#include "report.h"

#ifndef KESTRIN_VERSION
#define KESTRIN_VERSION "unknown"
#endif

namespace {

constexpr int kExitRead = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// JSON of one file: indented alone, one line each with several files
// (JSON Lines). Invalid UTF-8 (only a file name can hold it) becomes U+FFFD.
void PrintJson(const info::Json& report, bool several) {
    const std::string text = report.dump(several ? -1 : 2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
}

int Run(const info::Options& options) {
    int status = kExitRead;
    bool first = true;
    for (const std::string& file : options.files) {
        const info::Json report = info::ReportFile(file, options);
        const unsigned result = report["result"]["code"].get<unsigned>();
        if (result != PDF_S_OK) {
            std::fprintf(stderr, "kestrin-info: %s: 0x%08x (%s)\n", file.c_str(), result, info::ResultName(result));
            status = kExitFailed;
        }
        if (options.json) {
            PrintJson(report, options.files.size() > 1);
        } else {
            if (!first) std::printf("\n");
            info::PrintText(report, options);
        }
        first = false;
        std::fflush(stdout);
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    info::Options options;
    info::Command command;
    try {
        command = info::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), std::getenv("KESTRIN_PASSWORD"),
                                       &options);
    } catch (const info::UsageError& e) {
        std::fprintf(stderr, "kestrin-info: %s\nTry 'kestrin-info --help'.\n", e.message.c_str());
        return kExitUsage;
    }
    switch (command) {
    case info::Command::kHelp:
        std::fputs(info::kHelpText, stdout);
        return kExitRead;
    case info::Command::kVersion:
        std::printf("kestrin-info %s\n", KESTRIN_VERSION);
        return kExitRead;
    case info::Command::kReport:
        break;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) { // out of memory in the tool itself
        std::fprintf(stderr, "kestrin-info: %s\n", e.what());
        KestrinDispose();
        return kExitFailed;
    }
}
