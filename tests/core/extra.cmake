# The storage tests look at the process's address space: that a block given back is no longer
# mapped, or that a take lands on a given boundary. The BLAS library, when nothing sets its
# number of threads, starts one per processor as it is loaded, and they map storage of their own
# while the tests run, which can land where a test has just given a block back. This suite's
# processes run it on their own thread.
set(suite_environment "OPENBLAS_NUM_THREADS=1")
