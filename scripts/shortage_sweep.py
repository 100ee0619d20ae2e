#!/usr/bin/env python3
"""Runs both programs short of what they need and tables how each run ended.

  scripts/shortage_sweep.py [options] MODE [MODE ...]      (modes: limits moved linked signals)
    --build DIR        the build whose programs run (build/release)
    --programs "P ..." (agrolat agrolat_noAdapt_ghg)
    --jobs N           runs at once in the limits mode (4)
    --runs N           runs of the signals mode per program (80)
    --keep DIR         the scratch folder (kept); by default a new one, removed

limits   each program on its kit examples johansen.cmf and gragg.cmf under a limit on its open
         files (ulimit -n 6 to 24) and on the size of a file it writes (ulimit -f 10 to 400 KB,
         10 KB apart to 100, then 50 apart).
moved    gragg.cmf with its folder moved away 0.1 s after the start (mv run run.moved; mkdir
         run), 5 times each.
linked   gragg.cmf of the 10 times larger instance (modelkit instance) with its updated files in
         a folder `out` that is replaced by a link to another folder while the run goes (0.3 s
         after the start), 3 times each.
signals  gragg.cmf in a folder that holds the LOG of an earlier run, stopped by SIGTERM, SIGINT,
         SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR, SIGSTKFLT or SIGXCPU
         (in turn) 0 to 15 ms after the start (spread evenly over the runs).

Every run has a folder of its own, its output in the LOG alone (-los), and every signal at its
default and unblocked, whatever this script was started with (under nohup, or as a background job
of a script, it would hand on ignored hangups or interrupts). A run is clean when it ended by
itself with exit 0 or 1, with one line on the standard error stream after exit 1, left no
temporary (a hidden name) and no temporary log (vzxx1.log) in any folder it ran in, and, in the
signals mode, either ended by the signal's default action with its folder as it was, or ended
with exit 1 and left the earlier LOG as it was or a whole LOG of its own at that name: a run that
was sent a signal and went on to exit 0 ignored it. One line per run, then
the count of runs that were not clean (and, for signals, the share that ended by the default
action). The exit status is 0 when every run was clean.
"""
import argparse
import concurrent.futures
import ctypes
import os
import pathlib
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent.parent


_libc = ctypes.CDLL(None)
_libc.signal.argtypes = [ctypes.c_int, ctypes.c_void_p]
_libc.signal.restype = ctypes.c_void_p


def signals_at_default():
    """In a run's process before it starts: every signal at its default action and unblocked (the
    C library's call, which serves in a child of any thread of this script)."""
    for s in range(1, signal.NSIG):
        if s not in (signal.SIGKILL, signal.SIGSTOP):
            _libc.signal(s, None)
    signal.pthread_sigmask(signal.SIG_SETMASK, set())


def copy_examples(program, to):
    to.mkdir(parents=True, exist_ok=True)
    for f in (HERE / "models" / program / "examples").iterdir():
        shutil.copy(f, to / f.name)


def leftovers(folder):
    """Temporaries (hidden names) and temporary logs in a folder."""
    if not folder.is_dir():
        return []
    return sorted(n for n in os.listdir(folder) if n.startswith(".") or (n.startswith("vzxx") and n.endswith(".log")))


def last_error(log):
    try:
        text = log.read_text(errors="replace")
    except OSError:
        return "-"
    found = [line.strip() for line in text.splitlines() if line.strip().startswith("(E")]
    return found[-1] if found else "-"


def judge(status, err_lines, left):
    ok = status in (0, 1) and not left and (status == 0 or err_lines == 1)
    return "clean" if ok else "NOT CLEAN"


def binary(build, program):
    return str(build / "models" / program / program)


def run_limited(build, scratch, program, cmf, kind, value):
    folder = scratch / f"{program}-{cmf}-{kind}{value}"
    shutil.rmtree(folder, ignore_errors=True)
    copy_examples(program, folder)
    which = resource.RLIMIT_NOFILE if kind == "n" else resource.RLIMIT_FSIZE
    amount = value if kind == "n" else value * 1024

    def limit():
        signals_at_default()
        resource.setrlimit(which, (amount, amount))

    start = time.monotonic()
    p = subprocess.run([binary(build, program), "-cmf", cmf + ".cmf", "-los", cmf + ".log"], cwd=folder,
                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       preexec_fn=limit, timeout=120)
    seconds = time.monotonic() - start
    status = p.returncode if p.returncode >= 0 else 128 - p.returncode
    err = p.stderr.decode(errors="replace").splitlines()
    left = leftovers(folder)
    line = (f"{program} {cmf} ulimit -{kind} {value}: status {status}, {seconds:.1f} s, stderr lines {len(err)}, "
            f"left {','.join(left) or '-'}, LOG {'yes' if (folder / (cmf + '.log')).is_file() else 'no'}, "
            f"{last_error(folder / (cmf + '.log'))}, stderr: {err[0][:150] if err else '-'}")
    verdict = judge(status, len(err), left)
    shutil.rmtree(folder, ignore_errors=True)
    return verdict, line


def mode_limits(args, build, scratch):
    cases = []
    for program in args.programs:
        for cmf in ("johansen", "gragg"):
            cases += [(program, cmf, "n", n) for n in range(6, 25)]
            cases += [(program, cmf, "f", kb) for kb in list(range(10, 100, 10)) + list(range(100, 401, 50))]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda c: run_limited(build, scratch, *c), cases))
    return results


def mode_moved(args, build, scratch):
    results = []
    for program in args.programs:
        for k in range(5):
            base = scratch / f"moved-{program}-{k}"
            run, moved = base / "run", base / "run.moved"
            copy_examples(program, run)
            p = subprocess.Popen([binary(build, program), "-cmf", "gragg.cmf", "-los", "gragg.log"], cwd=run,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 preexec_fn=signals_at_default)
            time.sleep(0.1)
            os.rename(run, moved)
            run.mkdir()
            out, err = p.communicate(timeout=120)
            status = p.returncode if p.returncode >= 0 else 128 - p.returncode
            err_lines = err.decode(errors="replace").splitlines()
            left = [f"run.moved/{n}" for n in leftovers(moved)] + [f"run/{n}" for n in leftovers(run)]
            new_in_run = sorted(os.listdir(run))
            examples = set(os.listdir(HERE / "models" / program / "examples"))
            new_in_moved = sorted(n for n in os.listdir(moved) if n not in examples and n != "gragg.log")
            left += [f"run.moved/{n}" for n in new_in_moved if not n.startswith(".")]
            line = (f"{program} moved 0.1 s in (run {k + 1}): status {status}, stderr lines {len(err_lines)}, "
                    f"left {','.join(left) or '-'}, files in the new folder {','.join(new_in_run) or '-'}, "
                    f"{last_error(moved / 'gragg.log')}, stderr: {err_lines[0][:150] if err_lines else '-'}")
            verdict = judge(status, len(err_lines), left)
            # The moved run never ends with its results: they would be in a folder nobody named.
            if status == 0:
                verdict = "NOT CLEAN"
            results.append((verdict, line))
            shutil.rmtree(base, ignore_errors=True)
    return results


def mode_linked(args, build, scratch):
    results = []
    kit = build / "tools" / "modelkit" / "modelkit"
    for program in args.programs:
        instance = scratch / f"linked-{program}-instance"
        if not instance.is_dir():
            subprocess.run([str(kit), "instance", program, str(instance), "10"], check=True, stdout=subprocess.DEVNULL)
        for k in range(3):
            base = scratch / f"linked-{program}-{k}"
            run = base / "run"
            shutil.copytree(instance, run)
            (run / "out").mkdir()
            (base / "elsewhere").mkdir()
            cmf = (run / "gragg.cmf").read_text()
            # The updated files in `out`.
            lines = []
            for line in cmf.splitlines():
                s = line.strip().lower()
                if s.startswith("updated file"):
                    name, value = line.split("=", 1)
                    line = f"{name}= out/{value.strip().rstrip(';').strip()} ;"
                lines.append(line)
            (run / "gragg.cmf").write_text("\n".join(lines) + "\n")
            p = subprocess.Popen([binary(build, program), "-cmf", "gragg.cmf", "-los", "gragg.log"], cwd=run,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 preexec_fn=signals_at_default)
            time.sleep(0.3)
            os.rename(run / "out", run / "out.old")
            os.symlink(base / "elsewhere", run / "out")
            out, err = p.communicate(timeout=300)
            status = p.returncode if p.returncode >= 0 else 128 - p.returncode
            err_lines = err.decode(errors="replace").splitlines()
            left = []
            for folder in (run, run / "out.old", base / "elsewhere"):
                left += [f"{folder.relative_to(base)}/{n}" for n in leftovers(folder)]
            line = (f"{program} out replaced by a link 0.3 s in (run {k + 1}): status {status}, stderr lines "
                    f"{len(err_lines)}, left {','.join(left) or '-'}, in out.old "
                    f"{','.join(sorted(os.listdir(run / 'out.old'))) or '-'}, in elsewhere "
                    f"{','.join(sorted(os.listdir(base / 'elsewhere'))) or '-'}, {last_error(run / 'gragg.log')}, "
                    f"stderr: {err_lines[0][:150] if err_lines else '-'}")
            results.append((judge(status, len(err_lines), left), line))
            shutil.rmtree(base, ignore_errors=True)
    return results


def snapshot(folder):
    return {n: (folder / n).read_bytes() for n in sorted(os.listdir(folder)) if (folder / n).is_file()}


def mode_signals(args, build, scratch):
    results = []
    default_ends = 0
    signals = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2,
               signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGPWR, signal.SIGSTKFLT, signal.SIGXCPU]
    for program in args.programs:
        folder = scratch / f"signals-{program}"
        copy_examples(program, folder)
        words = [binary(build, program), "-cmf", "gragg.cmf", "-los", "gragg.log"]
        subprocess.run(words, cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       preexec_fn=signals_at_default)
        before = snapshot(folder)
        earlier_log = before["gragg.log"]
        for k in range(args.runs):
            sig = signals[k % len(signals)]
            delay = 0.015 * k / max(1, args.runs - 1)
            p = subprocess.Popen(words, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, preexec_fn=signals_at_default)
            time.sleep(delay)
            # Sent only to a run still going (send_signal sends nothing to one that has ended).
            sent = p.poll() is None
            p.send_signal(sig)
            _, err = p.communicate(timeout=120)
            status = p.returncode if p.returncode >= 0 else 128 - p.returncode
            err_lines = err.decode(errors="replace").splitlines()
            after = snapshot(folder)
            left = leftovers(folder)
            log = after.get("gragg.log", b"")
            # A whole LOG ends with the line that says when the run ended.
            whole = bool(log.strip()) and log.rstrip().splitlines()[-1].startswith(b" This run ended ")
            log_state = "earlier" if log == earlier_log else ("whole" if whole else "PART" if log else "NONE")
            changed = sorted(n for n in set(before) | set(after)
                             if n != "gragg.log" and before.get(n) != after.get(n))
            by_default = status > 128
            if by_default:
                default_ends += 1
                ok = after == before and not left
            else:
                # A run that was sent the signal stops on it: exit 0 after it means the run ignored it.
                ok = ((status == 0 and not sent) or (status == 1 and len(err_lines) == 1)) and not left and \
                     log_state in ("earlier", "whole") and (status == 0 or not changed)
            line = (f"{program} {signal.Signals(sig).name} {delay * 1000:.1f} ms after the start: status {status}, "
                    f"stderr lines {len(err_lines)}, LOG {log_state}, left {','.join(left) or '-'}, changed "
                    f"{','.join(changed) or '-'}, stderr: {err_lines[0][:120] if err_lines else '-'}")
            results.append(("clean" if ok else "NOT CLEAN", line))
            # The next run starts from the same folder.
            for n in os.listdir(folder):
                if n not in before:
                    (folder / n).unlink()
            for n, b in before.items():
                if after.get(n) != b:
                    (folder / n).write_bytes(b)
        shutil.rmtree(folder, ignore_errors=True)
    results.append(("note", f"# ended by the signal's default action: {default_ends} of "
                            f"{args.runs * len(args.programs)}"))
    return results


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("modes", nargs="+", choices=["limits", "moved", "linked", "signals"])
    ap.add_argument("--build", default=str(HERE / "build" / "release"))
    ap.add_argument("--programs", default="agrolat agrolat_noAdapt_ghg")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--runs", type=int, default=80)
    ap.add_argument("--keep", default="")
    args = ap.parse_args()
    args.programs = args.programs.split()
    build = pathlib.Path(args.build).resolve()
    scratch = pathlib.Path(args.keep) if args.keep else pathlib.Path(tempfile.mkdtemp(prefix="vz_shortages."))
    scratch.mkdir(parents=True, exist_ok=True)
    bad = 0
    try:
        for mode in args.modes:
            print(f"# {mode}")
            for verdict, line in globals()["mode_" + mode](args, build, scratch):
                if verdict == "note":
                    print(line)
                    continue
                print(f"{line} ({verdict})")
                bad += verdict != "clean"
            sys.stdout.flush()
    finally:
        if not args.keep:
            shutil.rmtree(scratch, ignore_errors=True)
    print(f"# runs not clean: {bad}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
