/*
 * Gives every includer one shared compile-time array, seven bytes with its terminator.
 */
#pragma once
inline constexpr char kStatusLine[] = "Label5";
