#pragma once

// The kind of a daily challenge. Only Accumulate challenges are created; Timed is reserved.
enum class ChallengeType { Accumulate = 0, Timed = 1 };
