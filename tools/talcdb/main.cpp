// talcdb: makes and inspects TalcDB database files. See arguments.h.
#include <iostream>

#include "tools/talcdb/arguments.h"
#include "tools/talcdb/commands.h"
#include "tools/talcdb/tool_error.h"

int main(int argc, char** argv) {
  try {
    return talcdb::tool::RunCommand(talcdb::tool::ParseArguments(argc, argv), std::cout);
  } catch (const std::exception& e) {
    // Puts output already written before the message when both streams go to the same terminal.
    std::cout.flush();
    std::cerr << "talcdb: " << e.what() << "\n";
    // The cast gives null for errors other than a wrong command line.
    return dynamic_cast<const talcdb::tool::TUsageError*>(&e) != nullptr ? 2 : 1;
  }
}
