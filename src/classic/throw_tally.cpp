/*
 * Counts a seat's throws by face and spreads one expected throw evenly over the allowed range,
 * ignoring invalid seats and faces.
 */
#include "classic/throw_tally.h"

namespace classic_rules {

void ThrowTally::Add(int seat, ThrowFaces range, int face) {
    if (seat < 0 || seat >= board::kSeats || face < 1 || face > 6) return;
    Seat& s = seats[static_cast<size_t>(seat)];
    ++s.counts[static_cast<size_t>(face - 1)];
    ++s.throws;
    // A range of 1 to 5 adds 0.2 to each of those faces.
    const double share = 1.0 / (range.high - range.low + 1);
    for (int f = range.low; f <= range.high; ++f) s.expected[static_cast<size_t>(f - 1)] += share;
}

}  // namespace classic_rules
