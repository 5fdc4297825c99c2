// Calls every unit so that the linker keeps them.
#include <iostream>
#include <string>

#define KORVANE_DECLARE(n) std::string run_unit_##n(const std::string&);
#include "units.def"
#undef KORVANE_DECLARE

int main(int argc, char** argv) {
  std::string text = argc > 1 ? argv[1] : "alpha12 beta7 gamma";
#define KORVANE_DECLARE(n) std::cout << run_unit_##n(text).size() << "\n";
#include "units.def"
  return 0;
}
