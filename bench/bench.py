#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Times the library's benchmark host beside the peer tools, whole processes
on the same files, and prints tables.

    bench.py BUILD_DIR [--runs N] [--only NAME,...] [--tasks pages,fonts,text]
    bench.py BUILD_DIR --corpus DIR [--runs N] [--tasks ...]

The files are written by genpdf.py into BUILD_DIR/bench/files (again when
genpdf.py changes), some of them also rewritten by qpdf with cross-reference
and object streams, and each is checked with "qpdf --check". Runs are
interleaved (every tool once, then every tool again, N times); the table
gives the median wall time, the ratio ours/peer, and the peak resident
memory of one more run under GNU time. The timed runs start the tool itself,
as a script would: a run under GNU time also counts the start of time and
its report, some milliseconds that would weigh on every small file alike.
A run past --limit seconds is
stopped and that tool is not run again on that file and task. A second
table gives the bytes each tool read from the file and its read calls, from
one run under strace (skipped when strace is absent or with --no-reads).

With --corpus, every PDF of DIR is one file of the run, each tool one
process per file as a user's script would run it (a tool that refuses a
broken file still counts with its time), and the host also does each task
over all files in one process. The tables give each tool's total and median
over the files, ours against each peer, the worst file, and every file on
which a peer is faster.

--compare OTHER_BUILD runs that build's host as one more tool, in the same
interleaved runs, so that a change is measured beside the build before it
(its ratio is ours against it, like a peer's).
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import genpdf  # noqa: E402

OURS = "kestrin-bench"


def peers(task, path, pages):
    last = str(max(pages, 1))
    if task == "pages":
        # qpdf --show-npages prints the root's "Count" and opens no page (a
        # file whose tree holds one page under "Count 7" gives 7): it is the
        # floor of a count, not a walk over the pages as ours and the others.
        return {"pdfinfo -box": ["pdfinfo", "-box", "-f", "1", "-l", last, path],
                "qpdf --show-npages": ["qpdf", "--show-npages", path],
                "mutool pages": ["mutool", "pages", path]}
    if task == "fonts":
        return {"pdffonts": ["pdffonts", "-f", "1", "-l", last, path],
                "mutool info -F": ["mutool", "info", "-F", path]}
    return {"mutool draw -F txt": ["mutool", "draw", "-q", "-F", "txt", "-o", "/dev/null", path],
            "pdftotext": ["pdftotext", "-q", path, "/dev/null"]}


def run(command, limit, check=True, peak=False):
    """Wall seconds of one whole process and, with peak, its peak resident
    KiB (else 0); None for the seconds when it ran past limit (it is then
    stopped). For the peak GNU time starts it, so that the peak is the
    tool's own and not that of this script, whose memory a forked child
    would start with; the seconds of such a run count GNU time too. A
    failing process ends the benchmark when check is set."""
    report = os.path.join(os.environ.get("TMPDIR", "/tmp"), "kestrin-bench-%d.rss" % os.getpid())
    start = time.perf_counter()
    process = subprocess.Popen((["/usr/bin/time", "-f", "%M", "-o", report] if peak else []) + command,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    # A timer stops it; the wait itself blocks (a wait with a timeout polls,
    # which would round the times up).
    expired = []
    timer = threading.Timer(limit, lambda: (expired.append(True), os.killpg(process.pid, signal.SIGKILL)))
    timer.start()
    status = process.wait()
    elapsed = time.perf_counter() - start
    timer.cancel()
    if expired:
        if os.path.exists(report):
            os.remove(report)
        return None, 0
    if status != 0 and check:
        sys.exit("failed: " + " ".join(command))
    if not peak:
        return elapsed, 0
    rss = 0
    with open(report) as f:
        words = f.read().split()
        if words and words[-1].isdigit():
            rss = int(words[-1])
    os.remove(report)
    return elapsed, rss


def interleaved(tools, runs, limit, check=True):
    """Every tool once, then every tool again, runs times: tool -> median
    seconds (None when it ran past the limit) and tool -> peak KiB (of one
    more run, under GNU time)."""
    times = {tool: [] for tool in tools}
    memory = {tool: 0 for tool in tools}
    stopped = set()  # tools that ran past the limit once are not run again
    for _ in range(runs):
        for tool, command in tools.items():
            if tool in stopped:
                continue
            elapsed, _ = run(command, limit, check)
            if elapsed is None:
                stopped.add(tool)
                continue
            times[tool].append(elapsed)
    for tool, command in tools.items():
        if tool not in stopped:
            memory[tool] = run(command, limit, check, peak=True)[1]
    medians = {tool: None if tool in stopped else statistics.median(t) for tool, t in times.items()}
    return medians, memory


TRACE_LINE = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+)")
READ_CALLS = ("read", "pread64", "readv", "preadv", "preadv2")


def file_reads(command, path):
    """Bytes that command read from the file at path, its read calls on the
    file, and whether it mapped the file instead, from one run under strace
    (children followed; descriptors tracked from open through dup to close)."""
    handle, log = tempfile.mkstemp(suffix=".strace")
    os.close(handle)
    calls = "open,openat,close,dup,dup2,dup3,fcntl,mmap," + ",".join(READ_CALLS)
    subprocess.run(["strace", "-f", "-qq", "-s", "0", "-e", "trace=" + calls, "-o", log] + command,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    real = os.path.realpath(path)
    files = set()  # (process, descriptor) open on the file
    read_bytes = read_calls = 0
    mapped = False
    with open(log, errors="replace") as f:
        for line in f:
            m = TRACE_LINE.match(line)
            if not m:
                continue
            pid, call, args, result = m.group(1), m.group(2), m.group(3), int(m.group(4))
            first = args.split(",")[0].strip()
            if call in ("open", "openat"):
                name = re.search(r'"((?:[^"\\]|\\.)*)"', args)
                if name and result >= 0 and os.path.realpath(name.group(1)) == real:
                    files.add((pid, result))
            elif not first.lstrip("-").isdigit():
                continue
            elif call == "close":
                files.discard((pid, int(first)))
            elif call.startswith("dup") or (call == "fcntl" and "F_DUPFD" in args):
                if (pid, int(first)) in files and result >= 0:
                    files.add((pid, result))
            elif call == "mmap":
                fields = [a.strip() for a in args.split(",")]
                if len(fields) > 4 and fields[4].lstrip("-").isdigit() and (pid, int(fields[4])) in files:
                    mapped = True
            elif call in READ_CALLS and (pid, int(first)) in files:
                read_calls += 1
                read_bytes += max(result, 0)
    os.remove(log)
    return read_bytes, read_calls, mapped


# The same files with cross-reference and object streams, rewritten by qpdf.
DERIVED = {
    "tree-20k-objstm": "tree-20k",
    "shared-20k-objstm": "shared-20k",
    "fonts-250x40-objstm": "fonts-250x40",
}


def fixtures(build, names):
    folder = os.path.join(build, "bench", "files")
    os.makedirs(folder, exist_ok=True)
    stamp = os.path.getmtime(os.path.join(HERE, "genpdf.py"))
    paths = {}
    for name in names:
        path = os.path.join(folder, name + ".pdf")
        if not os.path.exists(path) or os.path.getmtime(path) < stamp:
            if name in DERIVED:
                source = fixtures(build, [DERIVED[name]])[DERIVED[name]]
                subprocess.run(["qpdf", "--object-streams=generate", source, path], check=True)
            else:
                genpdf.FIXTURES[name]().save(path)
            check = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
            if check.returncode != 0 or "No syntax or stream encoding errors" not in check.stdout:
                os.remove(path)
                sys.exit("qpdf --check refused %s:\n%s%s" % (path, check.stdout, check.stderr))
        paths[name] = path
    return paths


def reads_table(rows):
    print()
    print("Bytes read from the file and read calls (strace, one run each)")
    print()
    print("| file | MiB | task | tool | read MiB | × file | read calls |")
    print("|---|---:|---|---|---:|---:|---:|")
    for name, size, task, tool, (read_bytes, read_calls, mapped) in rows:
        if mapped:
            print("| %s | %.2f | %s | %s | mapped | | |" % (name, size / 1048576.0, task, tool))
            continue
        print("| %s | %.2f | %s | %s | %.2f | %.2f | %d |"
              % (name, size / 1048576.0, task, tool, read_bytes / 1048576.0, read_bytes / max(size, 1), read_calls))


def our_tools(args, host, task, path):
    tools = {OURS + " " + task: [host, task, path]}
    if args.compare:
        tools["%s %s (%s)" % (OURS, task, args.compare_name)] = [args.compare_host, task, path]
    return tools


def bench_fixtures(args, host):
    names = args.only.split(",")
    paths = fixtures(args.build, names)
    print("cores: %d, runs: %d (interleaved), median wall time, peak RSS of one more run"
          % (os.cpu_count(), args.runs))
    print()
    print("| file | task | tool | median s | ours/peer | peak MiB |")
    print("|---|---|---|---:|---:|---:|")
    worst = {}
    read_rows = []
    for name in names:
        path = paths[name]
        pages = int(subprocess.run(["qpdf", "--show-npages", path], capture_output=True, text=True).stdout)
        for task in args.tasks.split(","):
            tools = our_tools(args, host, task, path)
            tools.update(peers(task, path, pages))
            medians, memory = interleaved(tools, args.runs, args.limit)
            ours = medians[OURS + " " + task]
            for tool in tools:
                if medians[tool] is None:
                    # Past the limit: the ratio is at most ours / limit.
                    bound = "< %.2f" % (ours / args.limit) if ours is not None else ""
                    print("| %s | %s | %s | > %.0f | %s | |" % (name, task, tool, args.limit, bound))
                    continue
                mine = tool == OURS + " " + task
                ratio = "" if mine or ours is None else "%.2f" % (ours / medians[tool])
                print("| %s | %s | %s | %.3f | %s | %.1f |"
                      % (name, task, tool, medians[tool], ratio, memory[tool] / 1024.0))
                if not mine and ours is not None:
                    key = (task, tool)
                    worst[key] = max(worst.get(key, 0.0), ours / medians[tool])
            sys.stdout.flush()
            if args.reads:
                for tool, command in tools.items():
                    if medians[tool] is not None:
                        read_rows.append((name, os.path.getsize(path), task, tool, file_reads(command, path)))
    print()
    print("| task | peer | worst ours/peer over the files |")
    print("|---|---|---:|")
    for (task, tool), ratio in worst.items():
        print("| %s | %s | %.2f |" % (task, tool, ratio))
    if args.reads:
        reads_table(read_rows)


# Beyond the last page of any file: pdfinfo and pdffonts stop at the last.
ALL_PAGES = 1 << 30


def bench_corpus(args, host):
    folder = args.corpus
    files = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.lower().endswith(".pdf"))
    if not files:
        sys.exit("no PDF files in " + folder)
    size = sum(os.path.getsize(f) for f in files)
    print("corpus: %s, %d files, %.1f MiB; cores: %d, runs: %d (interleaved per file), median wall time"
          % (folder, len(files), size / 1048576.0, os.cpu_count(), args.runs))
    for task in args.tasks.split(","):
        ours = OURS + " " + task
        times = {}   # tool -> file -> median seconds (None: past the limit)
        memory = {}  # tool -> file -> peak KiB
        for path in files:
            tools = our_tools(args, host, task, path)
            tools.update(peers(task, path, ALL_PAGES))
            medians, peaks = interleaved(tools, args.runs, args.limit, check=False)
            for tool in tools:
                times.setdefault(tool, {})[path] = medians[tool]
                memory.setdefault(tool, {})[path] = peaks[tool]
        # The host over all files in one process.
        together = {"all": [host, task] + files}
        if args.compare:
            together["other"] = [args.compare_host, task] + files
        whole, _ = interleaved(together, args.runs, args.limit * len(files), check=False)

        print()
        print("## %s" % task)
        print()
        print("| tool | files | total s | median ms | ours/peer total | ours/peer median "
              "| worst ours/peer (file) | peak MiB max | peak MiB median |")
        print("|---|---:|---:|---:|---:|---:|---|---:|---:|")
        mine = times[ours]
        slower = []
        for tool in times:
            done = [f for f in files if times[tool][f] is not None]
            total = sum(times[tool][f] for f in done)
            median = statistics.median(times[tool][f] for f in done) if done else 0.0
            peak = [memory[tool][f] for f in done] or [0]
            ratio_total = ratio_median = worst = ""
            if tool != ours:
                both = [f for f in done if mine[f] is not None]
                ours_total = sum(mine[f] for f in both)
                peer_total = sum(times[tool][f] for f in both)
                ratio_total = "%.2f" % (ours_total / peer_total) if peer_total else ""
                ratios = {f: mine[f] / times[tool][f] for f in both if times[tool][f] > 0}
                if ratios:
                    ratio_median = "%.2f" % statistics.median(ratios.values())
                    name = max(ratios, key=ratios.get)
                    worst = "%.2f (%s)" % (ratios[name], os.path.basename(name))
                for f, r in ratios.items():
                    if r > 1.0:
                        slower.append((r, os.path.basename(f), tool, mine[f], times[tool][f]))
            print("| %s | %d | %.3f | %.1f | %s | %s | %s | %.1f | %.1f |"
                  % (tool, len(done), total, median * 1000.0, ratio_total, ratio_median, worst,
                     max(peak) / 1024.0, statistics.median(peak) / 1024.0))
        if whole["all"] is not None:
            print("| %s, all files in one process | %d | %.3f | | | | | | |" % (ours, len(files), whole["all"]))
        if args.compare and whole["other"] is not None:
            print("| %s (%s), all files in one process | %d | %.3f | %s | | | | |"
                  % (ours, args.compare_name, len(files), whole["other"],
                     "%.2f" % (whole["all"] / whole["other"]) if whole["all"] and whole["other"] else ""))
        stopped = [(tool, os.path.basename(f)) for tool in times for f in files if times[tool][f] is None]
        if stopped:
            print()
            print("Past the limit of %.0f s: %s" % (args.limit, ", ".join("%s on %s" % s for s in stopped)))
        print()
        print("Files where a peer is faster (%s): %d" % (task, len(slower)))
        if slower:
            print()
            print("| file | peer | ours ms | peer ms | ours/peer |")
            print("|---|---|---:|---:|---:|")
            for r, name, tool, a, b in sorted(slower, reverse=True):
                print("| %s | %s | %.1f | %.1f | %.2f |" % (name, tool, a * 1000.0, b * 1000.0, r))
        if args.reads:
            # Ours only: one traced run per file.
            total_read = 0
            worst = (0.0, "")
            for path in files:
                read_bytes, _, _ = file_reads([host, task, path], path)
                total_read += read_bytes
                ratio = read_bytes / max(os.path.getsize(path), 1)
                worst = max(worst, (ratio, os.path.basename(path)))
            print()
            print("Bytes read by %s: %.1f MiB for %.1f MiB of files (%.2f×); the most, %.2f× its size: %s"
                  % (ours, total_read / 1048576.0, size / 1048576.0, total_read / max(size, 1), worst[0], worst[1]))
        sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--only", default=",".join(list(genpdf.FIXTURES) + list(DERIVED)))
    parser.add_argument("--tasks", default="pages,fonts,text")
    parser.add_argument("--limit", type=float, default=60.0, help="seconds after which a run is stopped")
    parser.add_argument("--corpus", help="a folder of PDF files to run instead of the generated ones")
    parser.add_argument("--no-reads", dest="reads", action="store_false",
                        help="leave out the bytes read (strace)")
    parser.add_argument("--compare", help="another build whose host runs beside ours")
    args = parser.parse_args()
    host = os.path.join(args.build, "bench", OURS)
    if not os.access(host, os.X_OK):
        sys.exit("no %s: build the project first" % host)
    if args.compare:
        args.compare_host = os.path.join(args.compare, "bench", OURS)
        args.compare_name = os.path.basename(os.path.normpath(args.compare))
        if not os.access(args.compare_host, os.X_OK):
            sys.exit("no %s" % args.compare_host)
    if args.reads and not shutil.which("strace"):
        print("strace is not installed: the bytes read are left out")
        args.reads = False
    if args.corpus:
        bench_corpus(args, host)
    else:
        bench_fixtures(args, host)


if __name__ == "__main__":
    main()
