// Texts that several subsystems show, written once.
#pragma once

namespace mimkelv::shared_texts {

// Opening a file with the desktop's program for its type, when there is none.
inline constexpr char kNoProgramToOpen1[] = "No program on this computer is set up to open ";
inline constexpr char kNoProgramToOpen2[] =
    ". Save it where you like and open it with a program of your choice.";

}  // namespace mimkelv::shared_texts
