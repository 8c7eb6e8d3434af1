// Declares the call itself instead of including the header.
extern "C" struct zip* zip_open(const char*, int, int*);
