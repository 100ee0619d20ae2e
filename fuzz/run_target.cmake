# Runs one fuzz target for SECONDS on its seed corpus SEEDS, with new inputs kept in WORK (emptied
# first, so that every run starts from the seeds). Fails when the seeds are missing or the target
# reports a fault; the input that caused it is left in WORK and named in the output.
foreach(v TARGET SEEDS WORK SECONDS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "run_target.cmake needs -D${v}=...")
  endif()
endforeach()
if(NOT EXISTS ${TARGET})
  message(FATAL_ERROR "fuzz target ${TARGET} was not built")
endif()
file(GLOB seeds ${SEEDS}/*)
if(NOT seeds)
  message(FATAL_ERROR "fuzz target ${TARGET} has no seed corpus in ${SEEDS}")
endif()
# One thread for the library's parallel loops; leaks are not reported (a stop ends the process
# in the programs, so what a stopped reader holds is never given back there either).
set(ENV{OMP_NUM_THREADS} 1)
set(ENV{OPENBLAS_NUM_THREADS} 1)
set(ENV{ASAN_OPTIONS} "detect_leaks=0:allocator_may_return_null=0")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
# One run of the target with the bound given (-max_total_time=... or -runs=...): fails on a fault;
# sets seeds_run (the inputs run when every seed had run), units (all inputs run) and runs (the
# count as the target printed it).
macro(fuzz_run bound)
  execute_process(
    COMMAND ${TARGET} ${bound} -timeout=20 -rss_limit_mb=2048
            -malloc_limit_mb=512 -detect_leaks=0 -print_final_stats=1
            -artifact_prefix=${WORK}/ ${WORK}/corpus ${SEEDS}
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    file(GLOB found ${WORK}/crash-* ${WORK}/leak-* ${WORK}/timeout-* ${WORK}/oom-*)
    message("${out}")
    message(FATAL_ERROR "fuzz target ${TARGET} failed (exit ${rc}); inputs: ${found}")
  endif()
  string(REGEX MATCHALL "stat::number_of_executed_units: *[0-9]+" runs "${out}")
  # libFuzzer runs every seed before it mutates ("INITED" once they all ran), whatever the time.
  string(REGEX MATCH "#([0-9]+)[ \t]+INITED" inited "${out}")
  set(seeds_run ${CMAKE_MATCH_1})
  string(REGEX MATCH "stat::number_of_executed_units: *([0-9]+)" total "${out}")
  set(units ${CMAKE_MATCH_1})
  if(NOT inited OR NOT units)
    message("${out}")
    message(FATAL_ERROR "fuzz target ${TARGET}: no record of its seeds having all run")
  endif()
endmacro()

list(LENGTH seeds seed_files)
# The time is a bound, not a promise: the run must have gone on from the seeds to inputs of its own.
fuzz_run(-max_total_time=${SECONDS})
if(units LESS_EQUAL seeds_run)
  # The seeds alone took the time (a slow or loaded machine): go on from the corpus as it now is
  # for a bounded number of inputs of its own, however long they take.
  math(EXPR more "${seeds_run} + 16")
  fuzz_run(-runs=${more})
  if(units LESS_EQUAL seeds_run)
    message("${out}")
    message(FATAL_ERROR "fuzz target ${TARGET}: its ${seed_files} seeds ran, but no input of its own")
  endif()
endif()
math(EXPR mutated "${units} - ${seeds_run}")
message("${TARGET}: ${SECONDS} s clean, ${seed_files} seeds, ${mutated} inputs of its own, ${runs}")
