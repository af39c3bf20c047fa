#pragma once
// What the processor can do beyond the x86-64 the code is built for, so
// that hot loops written for wider vectors (with a `target` attribute) are
// chosen at run time and the plain loops serve everywhere else.

// AVX2 with BMI1 and POPCNT; false on any other processor family.
bool HasWideVectors();
