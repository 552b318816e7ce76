/*
 * Builds on low() alone, returning its value plus one.
 */
#pragma once
#include "low/low.h"
inline int mid() { return low() + 1; }
