// qpkelv: the quoted-printable decoder that the decode trouble assistant starts on a file.
#include <iostream>
#include <string>
#include <vector>

#include "qpkelv/qpkelv.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return mimkelv::qpkelv::RunQpkelv(args, std::cout, std::cerr);
}
