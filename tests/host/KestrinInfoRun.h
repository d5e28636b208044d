// kestrin-info run as a program, for the host-level tests of its output.
#ifndef KESTRIN_TESTS_HOST_KESTRININFORUN_H
#define KESTRIN_TESTS_HOST_KESTRININFORUN_H

#include <cstdio>
#include <string>

namespace testing_support {

// Runs kestrin-info on path with extra arguments (shell words); what it
// wrote to stdout and stderr, or "" when it could not be started.
inline std::string RunKestrinInfo(const std::string& path, const std::string& arguments) {
    const std::string command = std::string("'") + KESTRIN_INFO_PATH + "' '" + path + "' " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
    return output;
}

} // namespace testing_support

#endif
