# The fuzz targets (fuzz_<name>.cpp, seeds in corpus/<name>/), shared by the fuzz build and the tests.
set(QV_FUZZ_TARGETS
    propsstring commandline tbxparams privateprofile connectionstring sqlbatch recordset encryptstring
    reportdefinition busvalues)
# Inputs each target runs in ./test: its seeds, then mutations of them up to this count.
set(QV_FUZZ_SHORT_RUNS 3000)
