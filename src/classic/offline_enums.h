#pragma once
// The enumerations of the classic match; values are stored as integers.

enum class OfflineGamePlayWithLocalOrComputer {
    NOT_PLAYING = 0,
    WITH_LOCAL_PLAYER = 1,     // every seat is a person sharing the phone
    WITH_COMPUTER_PLAYER = 2,  // seat 0 is a person, the other seats are played by the computer
};

enum class OfflineGamePlayMode {
    CLASSIC_MODE = 0,
    QUICK_MODE = 1,   // the home path opens with the first capture; the first finished token wins
    MASTER_MODE = 2,  // never selected
};

enum class OfflineGamePlayTokenType {
    LOCATION_TYPE_TOKEN = 0,
    ROUND_TYPE_TOKEN = 1,
};

enum class OfflinePlayerMode {
    LOCAL_PLAYER = 0,
    COMPUTER_PLAYER = 1,
};
