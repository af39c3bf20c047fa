#pragma once
// What the processor can do beyond the x86-64 the code is built for, so
// that hot loops written for wider vectors are chosen at run time and the
// plain loops serve everywhere else.

// AVX2 with BMI1 and POPCNT; false on any other processor family, and
// false when the environment setting QUILLMAP_NO_WIDE_VECTORS is set to
// anything but "" or "0" (read once, at the first call), so that the plain
// loops can be run and tested on any machine.
bool HasWideVectors();

// The attribute of every function that uses the wide vectors, given as
// `[[QM_WIDE_TARGET]]`; only HasWideVectors() decides whether one runs.
#define QM_WIDE_TARGET gnu::target("avx2,bmi,popcnt")
