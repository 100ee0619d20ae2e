# The program-storage tests use the storage of both programs (and their model descriptions).
target_link_libraries(${suite} PRIVATE agrolat_storage agrolat_noadapt_ghg_storage)
