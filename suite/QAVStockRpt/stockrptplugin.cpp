// The plugin's meta-object code (its metadata included), compiled with the plugin's other sources.
#include "suite/QAVStockRpt/stockrptplugin.h"

#include "moc_stockrptplugin.cpp"
