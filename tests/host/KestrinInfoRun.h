// SPDX-License-Identifier: Apache-2.0
// kestrin-info run as a program, for the host-level tests of its output:
// its exit status, standard output and standard error, with the JSON of
// --json parsed by nlohmann::json.
#ifndef KESTRIN_TESTS_HOST_KESTRININFORUN_H
#define KESTRIN_TESTS_HOST_KESTRININFORUN_H

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PdfBuilder.h"

namespace testing_support {

struct InfoRun {
    int status = -1; // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
    // The one JSON document of out.
    nlohmann::json Json() const { return nlohmann::json::parse(out); }
};

// A word for sh: in single quotes, each ' written as '\''.
inline std::string Quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs kestrin-info with these arguments; environment is prefixed to the
// command as given ("KESTRIN_PASSWORD=x"), and KESTRIN_PASSWORD is unset
// unless it sets it.
inline InfoRun RunKestrinInfo(const std::vector<std::string>& arguments, const std::string& environment = "") {
    fixture::TempFile errors("");
    std::string command = "unset KESTRIN_PASSWORD; " + environment + " " + Quoted(KESTRIN_INFO_PATH);
    for (const std::string& a : arguments) command += " " + Quoted(a);
    command += " 2>" + Quoted(errors.Path());
    InfoRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors.Path(), std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// A file of tests/data/encrypted.
inline std::string EncryptedFile(const std::string& name) {
    return std::string(KESTRIN_TEST_DATA_DIR) + "/encrypted/" + name;
}

} // namespace testing_support

#endif
