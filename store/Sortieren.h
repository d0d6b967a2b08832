#pragma once
// The quicksort that both planners use on their day's slots. Not stable; the order of equal
// slots is the one this procedure gives, which the stored files have always had.

#include <array>
#include <utility>

namespace dateistrg {

template <class T, std::size_t N, class Kleiner>
void Slots_Sortieren(std::array<T, N>& slots, int lo, int hi, Kleiner kleiner) {
    const T pivot = slots[(lo + hi) / 2]; // a copy, taken once
    int i = lo, j = hi;
    do {
        while (kleiner(slots[i], pivot))
            ++i;
        while (kleiner(pivot, slots[j]))
            --j;
        if (i <= j) {
            std::swap(slots[i], slots[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j) Slots_Sortieren(slots, lo, j, kleiner);
    if (i < hi) Slots_Sortieren(slots, i, hi, kleiner);
}

template <class T, std::size_t N, class Kleiner> void Slots_Sortieren(std::array<T, N>& slots, Kleiner kleiner) {
    Slots_Sortieren(slots, 0, static_cast<int>(N) - 1, kleiner);
}

} // namespace dateistrg
