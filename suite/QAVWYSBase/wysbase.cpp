// The plugin's meta-object code (its metadata included), compiled with the plugin's other sources.
#include "suite/QAVWYSBase/wysbase.h"

#include "moc_wysbase.cpp"
