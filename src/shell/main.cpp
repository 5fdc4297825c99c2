// The desktop application's entry.
#include "shell/startup.hpp"

int main(int argc, char** argv) {
  korvane::shell::run_application(std::vector<std::string>(argv, argv + argc));
  return 0;
}
