// The meta-object code of the fixtures the home page's tests share, compiled once for the module's
// test program.
#include "homepagefixture.h"

#include "../framework/moc_consolefixture.cpp"
#include "moc_homepagefixture.cpp"
