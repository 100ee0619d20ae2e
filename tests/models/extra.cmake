# The program-storage tests use the storage of both programs (and their model descriptions); the
# tests of the programs' formulas use their formula routines and sequencers, and the model kit (its
# instances, auxiliary files and the reference evaluation of the formulas).
target_link_libraries(${suite} PRIVATE agrolat_formulas agrolat_storage agrolat_noadapt_ghg_formulas
                      agrolat_noadapt_ghg_storage agrolat_updates agrolat_noadapt_ghg_updates modelkit_lib)
