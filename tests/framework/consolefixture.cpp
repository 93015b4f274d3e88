// The console fixture's meta-object code, compiled once for the module's test program.
#include "consolefixture.h"

#include "moc_consolefixture.cpp"
