// The home page interface has no code of its own beyond its meta-object code, compiled here with
// the library's other sources rather than in a file of its own that parses the headers again.
#include "framework/homepagehost.h"

#include "moc_homepagehost.cpp"
