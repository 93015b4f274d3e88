// The plugin's meta-object code (its metadata included), compiled with the plugin's other sources.
#include "suite/QAVVBF/qvf.h"

#include "moc_qvf.cpp"
