// The allocation count of a benchmark executable that links counted_new.cpp: every operator new
// since the process started, so a benchmark reads it before and after the frames it measures.
#pragma once

#include <cstdint>

uint64_t BenchAllocations();
