#pragma once
// What every fuzz target does when its oracle disagrees: stop at once, loudly, so that
// libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

#define FUZZ_PRUEFEN(bedingung)                                                                            \
    do {                                                                                                   \
        if (!(bedingung)) {                                                                                \
            std::fprintf(stderr, "%s:%d: verletzt: %s\n", __FILE__, __LINE__, #bedingung);                  \
            std::abort();                                                                                  \
        }                                                                                                  \
    } while (0)
