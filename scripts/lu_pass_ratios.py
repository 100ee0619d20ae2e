#!/usr/bin/env python3
"""The sparse LU on the left-hand side of the programs' first pass against KLU, in one run.

For each program and scale: the instance that `modelkit instance PROGRAM DIR K` writes, a run of
its johansen.cmf with "equations file = pass" added (pass.eq4), then
  - bench_lu on pass.eq4 with the closure of pass.cmf (LU_BENCH_FILES): ours and KLU on the same
    matrix in the same process, one factorisation per repetition, the thread's processor time
    (with one BLAS thread, the process's); the least of the repetitions of each, and their ratio,
    for analyse + factorise (full/) and for the refactorisation with the pivots kept (refactor/),
    and the peak memory of one fresh analyse + factorise + solve of ours and of KLU;
  - lu_check on the same files, the same number of times: the least of its own analyse +
    factorise and refactorise times (the processor time of the process, as the tool prints
    them), and its peak resident memory (the whole tool: reading, the LU, the solve and its
    refinement);
  - the first analyse + factorise of a fresh process, of ours and of KLU, by bench_lu's
    first_ours/ and first_klu/ cases, each in a process of its own, the same number of times,
    the least of each and their ratio: lu_check's call is also its process's first, and this
    compares it with KLU's first call, not with KLU's warm repetitions.
The memory bench_lu counts (mem_ours_MB) is that of the C++ heap; the LU's large arrays are mapped
from the system and show in lu_check's peak.
Every command runs under `taskset -c CPUS` with OPENBLAS_NUM_THREADS=1.

With --econ ORDERS (comma-separated), the generated regional systems instead: bench_lu's
econ_<order> cases (analyse + factorise of ours and of KLU on the same matrix, as above), and
lu_check on the same matrix written by `lu_model_gen --econ ORDER FILE 0 11` (the seed and pass
bench_lu takes): the least of its analyse, factorise and analyse + factorise times, and the last
over KLU's least time of the same run.

  scripts/lu_pass_ratios.py [--build build/bench] [--cases "agrolat:10,30 agrolat_noAdapt_ghg:30,100"]
                            [--repeats 3] [--cpus 2-14] [--keep DIR]
  scripts/lu_pass_ratios.py --econ 20000,50000,100000 [--build build/bench] [--repeats 3] [--cpus 12]
"""
import argparse
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile


def run(argv, cwd=None, env=None, peak=None):
    """Runs an argument vector (no shell); its standard output, or a failure that names it. With
    `peak` (a list), appends the peak resident memory of the process in MB."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        p = subprocess.Popen(argv, cwd=cwd, env=env, stdout=out, stderr=err)
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        if p.returncode != 0:
            sys.exit(f"failed ({p.returncode}): {' '.join(argv)}\n{err.read().decode(errors='replace')[-2000:]}")
        if peak is not None:
            peak.append(usage.ru_maxrss / 1024.0)
        return out.read().decode(errors="replace")


def write_pass(build, program, scale, folder, pin, env):
    folder.mkdir(parents=True, exist_ok=True)
    run(pin + [str(build / "tools/modelkit/modelkit"), "instance", program, str(folder), str(scale)], env=env)
    cmf = (folder / "johansen.cmf").read_text()
    method = "method = johansen ;"
    if method not in cmf:
        sys.exit(f"{folder}/johansen.cmf: no '{method}'")
    (folder / "pass.cmf").write_text(cmf.replace(method, method + "\nequations file = pass ;", 1))
    run(pin + [str(build / "models" / program / program), "-cmf", "pass.cmf", "-los", "pass.log"], cwd=folder, env=env)


def lu_check_times(build, matrix, repeats, pin, env):
    """The least analyse, factorise and analyse + factorise times of `repeats` runs of lu_check."""
    an, fa, af = [], [], []
    for _ in range(repeats):
        line = run(pin + [str(build / "tools/lu_check"), str(matrix)], env=env).split()
        value = {line[k]: line[k + 1] for k in range(0, 20, 2)}
        an.append(float(value["analyse"]))
        fa.append(float(value["factorise"]))
        af.append(an[-1] + fa[-1])
    return min(an), min(fa), min(af)


def aggregate(stats, name, which):
    """The `which` aggregate ("min", "median") of a case's repetitions; with one repetition,
    Google Benchmark writes no aggregates, and the one run is each of them."""
    return stats.get((name, which)) or stats[(name, "")]


def bench_stats(build, pattern, pin, env):
    """bench_lu's results for the cases that match `pattern`, by (case, aggregate). The report goes
    to a file of this run's own, so that runs sharing a --keep folder do not read each other's."""
    with tempfile.TemporaryDirectory(prefix="lu_bench_") as d:
        report = pathlib.Path(d) / "bench_lu.json"
        run(pin + [str(build / "bench/bench_lu"), f"--benchmark_filter={pattern}",
                   f"--benchmark_out={report}", "--benchmark_out_format=json"], env=env)
        stats = {}
        for b in json.loads(report.read_text())["benchmarks"]:
            stats[("/".join(b["run_name"].split("/")[:2]), b.get("aggregate_name", ""))] = b
    return stats


def econ(a, build, env, pin, work):
    orders = [int(o) for o in a.econ.split(",")]
    work.mkdir(parents=True, exist_ok=True)
    benv = dict(env, LU_BENCH_MODEL_ORDERS="0", LU_BENCH_ECON_ORDERS=a.econ, LU_BENCH_REPEATS=str(a.repeats))
    names = "|".join(f"econ_{o}" for o in orders)
    stats = bench_stats(build, f"^full/({names})/", pin, benv)
    print(f"{'econ order':<12} {'ours/KLU':>9} {'ours ms':>10} {'KLU ms':>9} {'fact/anal':>9} "
          f"{'lu_check a s':>12} {'f s':>9} {'a+f s':>9} {'a+f/KLU':>8}")
    for o in orders:
        full = aggregate(stats, f"full/econ_{o}", "min")
        matrix = work / f"econ_{o}.mtx"
        if not matrix.exists():
            run(pin + [str(build / "tools/lu_model_gen"), "--econ", str(o), str(matrix), "0", "11"], env=env)
        an, fa, af = lu_check_times(build, matrix, a.repeats, pin, env)
        print(f"{o:<12} {full['ours_ms'] / full['klu_ms']:>9.3f} {full['ours_ms']:>10.1f} {full['klu_ms']:>9.1f} "
              f"{full['factorise_over_analyse']:>9.3f} {an:>12.3f} {fa:>9.3f} {af:>9.3f} "
              f"{1000.0 * af / full['klu_ms']:>8.3f}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/bench")
    ap.add_argument("--cases", default="agrolat:10,30 agrolat_noAdapt_ghg:30,100")
    ap.add_argument("--repeats", type=int, default=3)
    ap.add_argument("--cpus", default="2-14")
    ap.add_argument("--keep", default="")
    ap.add_argument("--econ", default="", help="orders of the regional family instead of the passes")
    a = ap.parse_args()
    build = pathlib.Path(a.build).resolve()
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1")
    pin = ["taskset", "-c", a.cpus]
    work = pathlib.Path(a.keep) if a.keep else pathlib.Path(tempfile.mkdtemp(prefix="lu_pass_"))
    if a.econ:
        econ(a, build, env, pin, work)
        if not a.keep:
            shutil.rmtree(work, ignore_errors=True)
        return
    cases = []
    for item in a.cases.split():
        program, scales = item.split(":")
        for s in scales.split(","):
            folder = work / f"{program}_{s}"
            if not (folder / "pass.eq4").exists():
                write_pass(build, program, int(s), folder, pin, env)
            cases.append((program, int(s), folder))

    files = ",".join(f"{f / 'pass.eq4'}:{f / 'pass.cmf'}" for _, _, f in cases)
    names = "|".join(f"{f.name}_pass" for _, _, f in cases)
    benv = dict(env, LU_BENCH_FILES=files, LU_BENCH_MODEL_ORDERS="0", LU_BENCH_ECON_ORDERS="0",
                LU_BENCH_REPEATS=str(a.repeats))
    stats = bench_stats(build, f"^(full|refactor)/({names})/", pin, benv)

    print(f"{'pass':<28} {'full ours/KLU':>13} {'ours ms':>9} {'KLU ms':>9} {'refactor ours/KLU':>17} "
          f"{'ours ms':>9} {'KLU ms':>9} {'mem ours MB':>11} {'mem KLU MB':>10} {'lu_check a+f s':>14} {'refact s':>9} "
          f"{'lu_check peak MB':>16} {'1st ours ms':>11} {'1st KLU ms':>10} {'1st ours/KLU':>12}")
    for program, scale, folder in cases:
        name = f"{folder.name}_pass"
        full, refa = aggregate(stats, f"full/{name}", "min"), aggregate(stats, f"refactor/{name}", "min")
        full_med = aggregate(stats, f"full/{name}", "median")
        af, rf, rss = [], [], []
        for _ in range(a.repeats):
            line = run(pin + [str(build / "tools/lu_check"), "pass.eq4", "pass.cmf"], cwd=folder, env=env, peak=rss).split()
            value = {line[k]: line[k + 1] for k in range(0, 20, 2)}
            af.append(float(value["analyse"]) + float(value["factorise"]))
            rf.append(float(value["refactorise"]))
        first = {}
        for who in ("ours", "klu"):
            first[who] = min(aggregate(bench_stats(build, f"^first_{who}/{name}/", pin, benv), f"first_{who}/{name}", "")
                             ["first_ms"] for _ in range(a.repeats))
        print(f"{program + ' ' + str(scale) + 'x':<28} {full['ours_ms'] / full['klu_ms']:>13.3f} {full['ours_ms']:>9.2f} "
              f"{full['klu_ms']:>9.2f} {refa['ours_ms'] / refa['klu_ms']:>17.3f} {refa['ours_ms']:>9.2f} "
              f"{refa['klu_ms']:>9.2f} {full_med['mem_ours_MB']:>11.1f} {full_med['mem_klu_MB']:>10.1f} "
              f"{min(af):>14.4f} {min(rf):>9.4f} {max(rss):>16.1f} {first['ours']:>11.2f} {first['klu']:>10.2f} "
              f"{first['ours'] / first['klu']:>12.3f}")
    if not a.keep:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
