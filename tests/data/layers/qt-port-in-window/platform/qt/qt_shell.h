/*
 * Defines a complete but empty class, usable by value without Qt headers.
 */
#pragma once
class QtShell {};
