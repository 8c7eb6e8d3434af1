/*
 * Supplies a constant string; inline makes all including sources share one address.
 */
#pragma once
inline constexpr char kName[] = "Text1";
