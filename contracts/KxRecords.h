// The records in which points, paths, number lists, step parameters and rectangles cross a
// component interface. Their blocks live in task memory: a record with count 0 has no block.
#pragma once

#include "platform/types.h"

#include <cstddef>

struct POINT3D {
    double x, y, z, w;
};

struct LONGARRAY {
    LONG count;
    LONG* data;
};

struct DOUBLEARRAY {
    LONG count;
    double* data;
};

struct DCOMSTEP {
    double step;
    double baseStep;
    double span;
    LONG level;
    LONG count;
    LONG option;
    LONG mode;
};

struct RECT4 {
    LONG left, top, right, bottom;
};

struct POINT {
    LONG x, y;
};

struct RECT {
    LONG left, top, right, bottom;
};

static_assert(sizeof(POINT3D) == 32);
static_assert(sizeof(DCOMSTEP) == 40 && offsetof(DCOMSTEP, level) == 24 && offsetof(DCOMSTEP, mode) == 36);
static_assert(sizeof(RECT4) == 16);
