#!/usr/bin/env python3
"""Times the library's benchmark host beside the peer tools, whole processes
on the same files, and prints one table.

    bench.py BUILD_DIR [--runs N] [--only NAME,...] [--tasks pages,fonts,text]

The files are written by genpdf.py into BUILD_DIR/bench/files (again when
genpdf.py changes), two of them also rewritten by qpdf with cross-reference
and object streams, and each is checked with "qpdf --check". Runs are
interleaved (every tool once, then every tool again, N times); the table
gives the median wall time, the ratio ours/peer, and the largest peak
resident memory of the runs (GNU time). A run past --limit seconds is
stopped and that tool is not run again on that file and task.
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import genpdf  # noqa: E402


def peers(task, path, pages):
    last = str(max(pages, 1))
    if task == "pages":
        return {"pdfinfo -box": ["pdfinfo", "-box", "-f", "1", "-l", last, path],
                "qpdf --show-npages": ["qpdf", "--show-npages", path],
                "mutool pages": ["mutool", "pages", path]}
    if task == "fonts":
        return {"pdffonts": ["pdffonts", "-f", "1", "-l", last, path],
                "mutool info -F": ["mutool", "info", "-F", path]}
    return {"mutool draw -F txt": ["mutool", "draw", "-q", "-F", "txt", "-o", "/dev/null", path],
            "pdftotext": ["pdftotext", "-q", path, "/dev/null"]}


def run(command, limit):
    """Wall seconds and peak resident KiB of one whole process, or None for
    the seconds when it ran past limit (it is then stopped). GNU time
    starts it, so that the peak is the tool's own and not that of this
    script, whose memory a forked child would start with."""
    report = os.path.join(os.environ.get("TMPDIR", "/tmp"), "kestrin-bench-%d.rss" % os.getpid())
    start = time.perf_counter()
    process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report] + command,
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
    if status != 0:
        sys.exit("failed: " + " ".join(command))
    with open(report) as f:
        rss = int(f.read().split()[-1])
    os.remove(report)
    return elapsed, rss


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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--only", default=",".join(list(genpdf.FIXTURES) + list(DERIVED)))
    parser.add_argument("--tasks", default="pages,fonts,text")
    parser.add_argument("--limit", type=float, default=60.0, help="seconds after which a run is stopped")
    args = parser.parse_args()
    host = os.path.join(args.build, "bench", "kestrin-bench")
    if not os.access(host, os.X_OK):
        sys.exit("no %s: build the project first" % host)

    names = args.only.split(",")
    paths = fixtures(args.build, names)
    print("cores: %d, runs: %d (interleaved), median wall time, peak RSS the largest of the runs"
          % (os.cpu_count(), args.runs))
    print()
    print("| file | task | tool | median s | ours/peer | peak MiB |")
    print("|---|---|---|---:|---:|---:|")
    worst = {}
    for name in names:
        path = paths[name]
        pages = int(subprocess.run(["qpdf", "--show-npages", path], capture_output=True, text=True).stdout)
        for task in args.tasks.split(","):
            tools = {"kestrin-bench " + task: [host, task, path]}
            tools.update(peers(task, path, pages))
            times = {tool: [] for tool in tools}
            memory = {tool: 0 for tool in tools}
            stopped = set()  # tools that ran past the limit once are not run again
            for _ in range(args.runs):
                for tool, command in tools.items():
                    if tool in stopped:
                        continue
                    elapsed, rss = run(command, args.limit)
                    if elapsed is None:
                        stopped.add(tool)
                        continue
                    times[tool].append(elapsed)
                    memory[tool] = max(memory[tool], rss)
            medians = {tool: statistics.median(t) for tool, t in times.items() if tool not in stopped}
            ours = medians.get("kestrin-bench " + task)
            for tool in tools:
                if tool in stopped:
                    # Past the limit: the ratio is at most ours / limit.
                    bound = "< %.2f" % (ours / args.limit) if ours is not None else ""
                    print("| %s | %s | %s | > %.0f | %s | |" % (name, task, tool, args.limit, bound))
                    continue
                ratio = "" if tool.startswith("kestrin") or ours is None else "%.2f" % (ours / medians[tool])
                print("| %s | %s | %s | %.3f | %s | %.1f |"
                      % (name, task, tool, medians[tool], ratio, memory[tool] / 1024.0))
                if not tool.startswith("kestrin") and ours is not None:
                    key = (task, tool)
                    worst[key] = max(worst.get(key, 0.0), ours / medians[tool])
            sys.stdout.flush()
    print()
    print("| task | peer | worst ours/peer over the files |")
    print("|---|---|---:|")
    for (task, tool), ratio in worst.items():
        print("| %s | %s | %.2f |" % (task, tool, ratio))


if __name__ == "__main__":
    main()
