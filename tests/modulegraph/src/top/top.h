/*
 * Reaches low() twice per call, directly and again through mid().
 */
#pragma once
#include "low/low.h"
#include "mid/mid.h"
inline int top() { return low() + mid(); }
